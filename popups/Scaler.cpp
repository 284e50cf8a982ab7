/*
 * Sets one uniform scale at start: a 9.6-unit view over a 19.2-unit picture gives 0.5.
 */
#include "popups/Scaler.h"

#include "engine/core/GameObject.h"
#include "popups/ScreenSize.h"

void Scaler::Start() {
    const float factor = ScreenSize::GetScreenToWorldWidth() / bacgroundSpriteWidthInWorldUnits;
    gameObject()->SetLocalScale({factor, factor, factor});
}

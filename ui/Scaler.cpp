/*
 * Scales the object evenly, once, at Start: world width 10 over sprite width 5 gives 2.
 */
#include "ui/Scaler.h"

#include "engine/core/GameObject.h"
#include "ui/ScreenSize.h"

void Scaler::Start() {
    const float factor = ScreenSize::GetScreenToWorldWidth() / bacgroundSpriteWidthInWorldUnits;
    gameObject()->SetLocalScale({factor, factor, factor});
}

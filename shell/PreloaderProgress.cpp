/*
 * Adds up frame time and sets the fill's width to the elapsed share of the duration, keeping its
 * height.
 */
#include "shell/PreloaderProgress.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

float PreloaderProgress::Progress() const {
    if (duration <= 0.0f) {
        return 1.0f;
    }
    // With a duration of 4, 1 second gives 0.25; a late frame at 5 seconds stays at 1.
    return std::clamp(elapsed_ / duration, 0.0f, 1.0f);
}

void PreloaderProgress::Start() {
    Apply();
}

void PreloaderProgress::Update() {
    elapsed_ += engine::Time::DeltaTime();
    Apply();
}

void PreloaderProgress::Apply() {
    if (engine::RectTransform* rect = fill.Get()) {
        const engine::Vector2 size = rect->sizeDelta();
        rect->SetSizeDelta({fullWidth * Progress(), size.y});
    }
}

void PreloaderProgress::Describe(engine::StateWriter& out) const {
    out.Field("progress", Progress());
}

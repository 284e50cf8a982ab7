/*
 * Slides a settings panel between its designed position and a far off-screen one, and passes its
 * two toggles to the sound manager. Awake records the designed position, which both slides are
 * worked out from. The toggle listeners added there are removed in OnDestroy.
 */
#include "popups/DialogSettins.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "sound/SoundManager.h"

void DialogSettins::Awake() {
    rectTransform = gameObject()->GetComponent<engine::RectTransform>();
    if (!rectTransform)
        return;
    // Must be read before the panel is moved away below, or the slide would end off screen.
    startPosition = rectTransform->AnchoredPosition();
    if (toggleMusic)
        toggleMusic->onValueChanged.Add(this, &DialogSettins::OnMusicValueChanged);
    if (toggleSound)
        toggleSound->onValueChanged.Add(this, &DialogSettins::OnSoundValueChanged);
    // Jumps away without a tween, so that the slide starts from outside: (0, 3) becomes (0, -300),
    // while a coordinate of 0 stays 0.
    rectTransform->SetAnchoredPosition(startPosition * OFF_SCREEN_FACTOR);
    SlideTo(startPosition);
}

void DialogSettins::OnDestroy() {
    if (toggleMusic)
        toggleMusic->onValueChanged.Remove(this, &DialogSettins::OnMusicValueChanged);
    if (toggleSound)
        toggleSound->onValueChanged.Remove(this, &DialogSettins::OnSoundValueChanged);
    // Reset after the listeners are removed; the checks above would skip the removal on empty
    // references.
    toggleMusic.Reset();
    toggleSound.Reset();
}

void DialogSettins::OnCloseClick() {
    // Only moves the panel away; the object is neither deactivated nor destroyed here.
    SlideTo(startPosition * OFF_SCREEN_FACTOR);
}

void DialogSettins::OnMusicValueChanged(bool on) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->ToggleMusic(on);
}

void DialogSettins::OnSoundValueChanged(bool on) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->ToggleEffects(on);
}

void DialogSettins::SlideTo(engine::Vector2 target) {
    if (!rectTransform)
        return;
    engine::Tween::AnchorPos(rectTransform.Get(), target, SLIDE_DURATION);
}

void DialogSettins::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(toggleSound);
    map.Remap(toggleMusic);
    map.Remap(rectTransform);
}

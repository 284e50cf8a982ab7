#include "popups/Exit.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "shell/SceneNames.h"
#include "sound/SoundManager.h"

void Exit::OnClickExitButton() {
    if (popup)
        popup->Hide();
    if (SoundManager* sound = SoundManager::Instance())
        sound->StopPlayingVoice();
    // A game paused by its own button (time scale 0) would hand the map a stopped clock, and
    // the map's curtain would never finish: leave as the games' own exit buttons do.
    engine::Time::SetTimeScale(1.0f);
    engine::SceneManager::LoadScene(SceneNames::MAP);
}

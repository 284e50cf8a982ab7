/*
 * Passes task keys from the gamefield builder's ShowTask event to the localised label. The OK
 * button only deactivates the panel; the subscription lasts from Awake until OnDestroy.
 */
#include "m3view/TaskPanel.h"

#include "engine/core/GameObject.h"
#include "sound/SoundManager.h"

void TaskPanel::Awake() {
    if (gamefieldBuilder)
        gamefieldBuilder->ShowTask.Add(this, &TaskPanel::ShowTask);
}

void TaskPanel::OnDestroy() {
    if (gamefieldBuilder)
        gamefieldBuilder->ShowTask.Remove(this, &TaskPanel::ShowTask);
}

void TaskPanel::ShowTask(const std::string& key) {
    // Setting the key does not activate the panel.
    if (text)
        text->SetKey(key);
}

void TaskPanel::OnGoodButtonClick() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySound(buttonSound);
    gameObject()->SetActive(false);
}

void TaskPanel::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(text);
    map.Remap(gamefieldBuilder);
}

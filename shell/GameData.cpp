/*
 * Holds the balance behind a single setter, so rewards, costs and the loaded record all reach the
 * listeners the same way, and finds the live instance on demand.
 */
#include "shell/GameData.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/World.h"
#include "sound/GameSounds.h"
#include "sound/SoundManager.h"

engine::Ref<GameData> GameData::instance;

GameData* GameData::Instance() {
    // The search runs again once the cached object is gone, and on each call while none is found.
    if (!instance) {
        instance = engine::FindObjectOfType<GameData>();
    }
    return instance.Get();
}

void GameData::SetMoney(std::int32_t value) {
    money = value;
    OnChangeCountMoney.Raise(value);
}

void GameData::AddMoney(std::int64_t amount) {
    // Coins paid are heard as well as seen on the counter.
    if (amount > 0) {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySound(GameSounds::Clip("coin"));
    }
    // Adding in 64 bits lets the clamp see the true sum: 2147483647 plus 10 gives 2147483657 and
    // is stored as 2147483647. The lower limit is the type's minimum, not zero, so a cost can make
    // the balance negative.
    const std::int64_t sum = static_cast<std::int64_t>(money) + amount;
    SetMoney(static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
}

void GameData::Describe(engine::StateWriter& out) const {
    out.Field("Money", static_cast<int>(money));
    out.Field("LanguageIndex", static_cast<int>(LanguageIndex));
    std::string scenes;
    for (const std::string& s : *SavingScenes) {
        if (!scenes.empty())
            scenes += ",";
        scenes += s;
    }
    out.Field("SavingScenes", scenes);
}

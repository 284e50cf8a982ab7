#pragma once
// The one record the game keeps on the device: balance, language and completed scenes.

#include <cstdint>
#include <memory>

#include "shell/save/StringList.h"

class SaveData {
  public:
    /// The record of a new player: no coins, the new player's language, no completed scenes.
    SaveData() : SaveData(0, NewPlayerLanguage, std::make_shared<StringList>()) {}
    SaveData(std::int32_t money, std::int32_t languageIndex,
             std::shared_ptr<StringList> savingScenes)
        : Money(money), LanguageIndex(languageIndex), SavingScenes(std::move(savingScenes)) {}

    /// The language index a player without a record starts in: the first, unless the platform
    /// knows better before the game starts (a page follows the browser's language).
    static inline std::int32_t NewPlayerLanguage = 0;

    std::int32_t Money;
    std::int32_t LanguageIndex;
    // Shared, not copied: the game hands its live list to the record it saves.
    std::shared_ptr<StringList> SavingScenes;
};

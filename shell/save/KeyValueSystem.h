#pragma once
// An alternative store the game does not select: the balance alone, in the settings store.

#include "shell/save/ISaveSystem.h"

class KeyValueSystem : public ISaveSystem {
  public:
    static constexpr const char* MONEY = "Money";

    /// Sets "Money" and flushes the store. Throws SaveError (Io) when the flush fails.
    void Save(const SaveData& data) override;
    /// The default record with the stored balance, if any; language and scenes are not kept.
    SaveData Load() override;
};

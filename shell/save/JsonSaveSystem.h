#pragma once
// An alternative store the game does not select: "Save.json" in the data folder, the record
// as compact JSON and one line break.

#include <string>

#include "shell/save/ISaveSystem.h"

class JsonSaveSystem : public ISaveSystem {
  public:
    JsonSaveSystem();

    void Save(const SaveData& data) override;
    /// A missing file is an error; an empty file is the default record. Keys missing from
    /// the text keep the default record's values. Throws SaveError.
    SaveData Load() override;

    const std::string& FilePath() const { return _filePath; }

    /// {"Money":120,"LanguageIndex":1,"SavingScenes":["Match3Game_Level_4"]} (no line break)
    static std::string Encode(const SaveData& data);

  private:
    std::string _filePath;
};

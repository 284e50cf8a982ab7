#pragma once
// One language: keys to display texts and keys to voice clips. The game holds two of these
// (see MainController) and looks every text and voice up in the current one.
//
// The tables are JSON assets in assets/localization/<name>.json:
//   { "name": "russian", "voice": "ru",
//     "localizedTexts": [ { "Key": "button_play", "Text": "Играть" }, ... ],
//     "localizedAudio": [ { "Key": "greeting", "Speak": "Привет, друг!" }, ... ] }
// "Speak" is what the build speaks into the clip (cmake/Voices.cmake); the game loads the clip
// from <sound folder>/voices/<name>/<Key>.ogg.

#include <set>
#include <string>
#include <vector>

#include "localization/LocalizedAudio.h"
#include "localization/LocalizedText.h"

class Localization {
  public:
    std::vector<LocalizedText> localizedTexts;
    std::vector<LocalizedAudio> localizedAudio;

    /// The table's name ("russian", "tatar"), as its voice clips are filed.
    std::string name;

    /// The text of the first entry with exactly this key. A key the table lacks gives the key
    /// itself, so the screen shows what is missing; the first such lookup logs an error.
    std::string GetLocalization(const std::string& localizationKey) const;
    /// The clip of the first entry with exactly this key, or nullptr (logged once per key).
    engine::AudioClip* GetAudioClip(const std::string& localizationKey) const;

    /// The table assets/localization/<tableName>.json, read once and kept for the whole run.
    /// Throws engine::AssetError naming the file and the field.
    static const Localization* Load(const std::string& tableName);
    /// Reads a table from any file; its clips are looked for in `voiceFolder`.
    static Localization FromFile(const std::string& path, const std::string& voiceFolder);

  private:
    mutable std::set<std::string> missingTexts_;
    mutable std::set<std::string> missingClips_;
};

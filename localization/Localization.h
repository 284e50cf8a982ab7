#pragma once
// One language: keys to display texts and keys to voice clips. The game offers every language
// table it finds (Languages()) and looks every text and voice up in the current one.
//
// The tables are JSON assets in assets/localization/<name>.json:
//   { "name": "russian", "voice": "ru", "languageIndex": 0,
//     "localizedTexts": [ { "Key": "button_play", "Text": "Играть" }, ... ],
//     "localizedAudio": [ { "Key": "greeting", "Speak": "Привет, друг!" }, ... ] }
// "Speak" is what the build speaks into the clip (cmake/Voices.cmake); the game loads the clip
// from <sound folder>/voices/<name>/<Key>.ogg. "languageIndex" makes the table a language the
// player can choose: the saved language index that selects it, so the choices keep their
// numbers when a language is added. A table without it (the "map_<name>" companions) is no
// language of its own.

#include <set>
#include <string>
#include <vector>

#include "localization/LocalizedAudio.h"
#include "localization/LocalizedText.h"

namespace engine {
struct JsonFile;
}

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
    /// The languages: the tables of assets/localization/ that carry a "languageIndex", in its
    /// order, loaded. Read once per asset folder. Throws engine::AssetError naming the file when
    /// the indices do not run 0, 1, 2 ... or there is no language at all.
    static const std::vector<const Localization*>& Languages();
    /// The names of the language tables in `folder`, by their "languageIndex".
    static std::vector<std::string> LanguageNamesIn(const std::string& folder);
    /// Which of `count` languages saved index `languageIndex` selects: itself when there is such
    /// a language, else the last one (a save of two languages knew 0 and "any other").
    static int LanguagePosition(int languageIndex, std::size_t count);
    /// Each language's own name for itself ("language_name"), in the order of Languages().
    static std::vector<std::string> LanguageNames();

    /// Reads a table from any file; its clips are looked for in `voiceFolder`.
    static Localization FromFile(const std::string& path, const std::string& voiceFolder);
    /// The same from a table already parsed.
    static Localization FromJson(const engine::JsonFile& file, const std::string& voiceFolder);

  private:
    mutable std::set<std::string> missingTexts_;
    mutable std::set<std::string> missingClips_;
};

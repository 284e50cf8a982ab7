/*
 * Turns JSON language tables into lookups from key to text and from key to voice clip. A request
 * goes through LoadTable, which answers from a cache kept for the run or parses the table and its
 * companion and merges them into one. Languages() first lists the folder to learn which tables are
 * languages and in what order, then hands the JSON parsed on the way to LoadTable. Callers get
 * pointers into that cache, so they never own a table.
 */
#include "localization/Localization.h"

#include <filesystem>
#include <map>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/io/AssetError.h"
#include "engine/io/File.h"
#include "engine/io/Json.h"
#include "sound/GameSounds.h"

std::string Localization::GetLocalization(const std::string& localizationKey) const {
    for (const LocalizedText& entry : localizedTexts) {
        if (entry.Key == localizationKey) {
            return entry.Text;
        }
    }
    // insert().second is true only the first time a key is added, so a label that asks for the
    // same missing key again logs nothing more. The set is mutable, so even this const lookup can
    // change the table.
    if (missingTexts_.insert(localizationKey).second) {
        engine::Log::Error("Localization '" + name + "': no text for the key '" + localizationKey +
                           "'");
    }
    return localizationKey;
}

// An entry that is found is returned as it stands: if its Audio is null, the caller gets nullptr
// without a log line.
engine::AudioClip* Localization::GetAudioClip(const std::string& localizationKey) const {
    for (const LocalizedAudio& entry : localizedAudio) {
        if (entry.Key == localizationKey) {
            return entry.Audio;
        }
    }
    if (missingClips_.insert(localizationKey).second) {
        engine::Log::Error("Localization '" + name + "': no voice clip for the key '" +
                           localizationKey + "'");
    }
    return nullptr;
}

Localization Localization::FromFile(const std::string& path, const std::string& voiceFolder) {
    return FromJson(engine::LoadJsonFile(path), voiceFolder);
}

// Entries keep the file's order and duplicate keys are not rejected; the lookups stop at the first
// match, so a later duplicate is never seen.
Localization Localization::FromJson(const engine::JsonFile& file, const std::string& voiceFolder) {
    const engine::Json& root = file.root;
    Localization table;
    table.name = engine::RequireField<std::string>(root, "name", file.name);
    const engine::Json& texts = engine::RequireMember(root, "localizedTexts", file.name);
    if (!texts.is_array()) {
        engine::ThrowFieldError(file.name, "localizedTexts", "expected an array");
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string field = "localizedTexts[" + std::to_string(i) + "]";
        LocalizedText entry;
        // The element goes into the error context, so a fault in the second entry is reported
        // under "localizedTexts[1]".
        entry.Key = engine::RequireField<std::string>(texts[i], "Key", file.name + " " + field);
        entry.Text = engine::RequireField<std::string>(texts[i], "Text", file.name + " " + field);
        table.localizedTexts.push_back(std::move(entry));
    }
    const engine::Json& clips = engine::RequireMember(root, "localizedAudio", file.name);
    if (!clips.is_array()) {
        engine::ThrowFieldError(file.name, "localizedAudio", "expected an array");
    }
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const std::string field = "localizedAudio[" + std::to_string(i) + "]";
        LocalizedAudio entry;
        entry.Key = engine::RequireField<std::string>(clips[i], "Key", file.name + " " + field);
        // The clip's path is built from Key, so Key has to be read first.
        entry.Audio =
            engine::AudioClip::Load(voiceFolder + "/" + entry.Key + GameSounds::kExtension);
        table.localizedAudio.push_back(std::move(entry));
    }
    return table;
}

namespace {

std::string TablePath(const std::string& folder, const std::string& tableName) {
    return folder + "/" + tableName + ".json";
}

// The tables read so far, by name, for the whole run.
std::map<std::string, std::unique_ptr<Localization>>& LoadedTables() {
    static std::map<std::string, std::unique_ptr<Localization>> loaded;
    return loaded;
}

// Reads the table `tableName` of `folder` and its "map_" companion, taking either from `parsed`
// when the folder's listing has read it already: at the start the listing has parsed every
// table, and parsing them again would be as long again.
const Localization* LoadTable(const std::string& folder, const std::string& tableName,
                              std::map<std::string, engine::JsonFile>* parsed) {
    auto it = LoadedTables().find(tableName);
    if (it != LoadedTables().end())
        return it->second.get();
    // `parsed` is keyed by file stem, so a companion is found there under its full "map_" name.
    // Each table takes its voices from a folder of its own name, the companion included.
    const auto read = [&](const std::string& name) {
        const std::string voices = GameSounds::Path("voices/" + name);
        if (parsed != nullptr) {
            const auto found = parsed->find(name);
            if (found != parsed->end())
                return Localization::FromJson(found->second, voices);
        }
        return Localization::FromFile(TablePath(folder, name), voices);
    };
    auto table = std::make_unique<Localization>(read(tableName));
    // The map's and the dialogs' lines are kept in a companion table of the same language;
    // its entries follow the table's own, so on a shared key the main table wins.
    const std::string extraName = "map_" + tableName;
    // The companion is optional: with neither a parsed copy nor a file, the main table stands
    // alone.
    if ((parsed != nullptr && parsed->count(extraName) != 0) ||
        engine::File::Exists(TablePath(folder, extraName))) {
        Localization extra = read(extraName);
        table->localizedTexts.insert(table->localizedTexts.end(), extra.localizedTexts.begin(),
                                     extra.localizedTexts.end());
        table->localizedAudio.insert(table->localizedAudio.end(), extra.localizedAudio.begin(),
                                     extra.localizedAudio.end());
    }
    // The table enters the cache only after both reads succeeded, so an exception leaves no
    // half-merged table behind and a later call tries again.
    return LoadedTables().emplace(tableName, std::move(table)).first->second.get();
}

// The language names of `folder` by their "languageIndex"; every table it parses on the way is
// left in `parsed`, by name, when that is given.
std::vector<std::string> ListLanguages(const std::string& folder,
                                       std::map<std::string, engine::JsonFile>* parsed) {
    // Sorted by index, so the order in which the directory lists its files does not matter.
    std::map<int, std::pair<std::string, std::string>> byIndex;  // index -> name, file
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json")
            continue;
        engine::JsonFile file = engine::LoadJsonFile(entry.path().string());
        const auto index = file.root.find("languageIndex");
        if (index != file.root.end()) {
            if (!index->is_number_integer())
                engine::ThrowFieldError(file.name, "languageIndex", "expected a whole number");
            const int at = index->get<int>();
            const std::string name =
                engine::RequireField<std::string>(file.root, "name", file.name);
            // emplace refuses an index already taken and keeps the earlier entry, which is why
            // byIndex[at] can still name the other file in the message.
            if (!byIndex.emplace(at, std::make_pair(name, file.name)).second)
                engine::ThrowFieldError(
                    file.name, "languageIndex",
                    std::to_string(at) + " is also " + byIndex[at].second + "'s");
        }
        // Moves `file` away, so it must stay after every use of `file` and `index`. Tables without
        // an index are kept too, since companions are among them.
        if (parsed != nullptr)
            parsed->emplace(entry.path().stem().string(), std::move(file));
    }
    // A folder that cannot be opened yields an end iterator, so the loop is skipped and the
    // failure shows up here.
    if (error)
        throw engine::AssetError(folder, "", "cannot list the language tables: " + error.message());
    std::vector<std::string> names;
    for (const auto& [at, table] : byIndex) {
        // names.size() is the next index expected. With indices 0 and 2, the second pass expects
        // 1, finds 2 and throws; a negative index sorts first and fails against 0.
        if (at != static_cast<int>(names.size()))
            throw engine::AssetError(folder, "",
                                     "no language table has the languageIndex " +
                                         std::to_string(names.size()) + " (" + table.second +
                                         " has " + std::to_string(at) + ")");
        names.push_back(table.first);
    }
    if (names.empty())
        throw engine::AssetError(folder, "", "no language table (one with a \"languageIndex\")");
    return names;
}

}  // namespace

const Localization* Localization::Load(const std::string& tableName) {
    return LoadTable(engine::AssetFolder::Path() + "/localization", tableName, nullptr);
}

// Parses the folder's tables anew on each call, but loads no clips and caches nothing.
std::vector<std::string> Localization::LanguageNamesIn(const std::string& folder) {
    return ListLanguages(folder, nullptr);
}

const std::vector<const Localization*>& Localization::Languages() {
    static std::map<std::string, std::vector<const Localization*>> byFolder;
    const std::string folder = engine::AssetFolder::Path() + "/localization";
    auto it = byFolder.find(folder);
    if (it == byFolder.end()) {
        std::map<std::string, engine::JsonFile> parsed;
        std::vector<const Localization*> tables;
        // The name comes from the table's "name" field while `parsed` and the file path go by file
        // stem, so the two must agree for the table to be found.
        for (const std::string& name : ListLanguages(folder, &parsed))
            tables.push_back(LoadTable(folder, name, &parsed));
        it = byFolder.emplace(folder, std::move(tables)).first;
    }
    return it->second;
}

int Localization::LanguagePosition(int languageIndex, std::size_t count) {
    const int n = static_cast<int>(count);
    // With three languages, 1 stays 1, while 7 and -1 both give 2. A count of 0 gives -1, so the
    // caller needs at least one language, which Languages() ensures by throwing when there is
    // none.
    return languageIndex >= 0 && languageIndex < n ? languageIndex : n - 1;
}

std::vector<std::string> Localization::LanguageNames() {
    std::vector<std::string> names;
    for (const Localization* table : Languages())
        names.push_back(table->GetLocalization("language_name"));
    return names;
}

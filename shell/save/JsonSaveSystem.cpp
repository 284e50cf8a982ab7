/*
 * Stores the record as a JSON object with one key per field. Load starts from the default record
 * and replaces the fields whose keys are present, so a partial object still gives a usable record.
 * Failures to read the file become SaveError Io, while text that does not parse or has the wrong
 * shape becomes SaveFileCorrupt.
 */
#include "shell/save/JsonSaveSystem.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/DataFolder.h"
#include "engine/io/File.h"

namespace {

// A missing key gives the fallback; a key that is present with a wrong value, null included, is an
// error.
std::int32_t ReadInt32(const nlohmann::json& root, const char* key, std::int32_t fallback,
                       const std::string& path) {
    const auto it = root.find(key);
    if (it == root.end()) {
        return fallback;
    }
    // The type is tested first because get would throw its own error for a string. The range is
    // checked in 64 bits before narrowing, so 2147483648 is refused rather than wrapped, and 3.0
    // is refused as a floating-point number.
    if (!it->is_number_integer() ||
        it->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
        it->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        throw SaveFileCorrupt(SaveError::Kind::Format, path,
                              std::string("'") + key + "' is not a 32-bit integer");
    }
    return it->get<std::int32_t>();
}

}  // namespace

JsonSaveSystem::JsonSaveSystem() : _filePath(engine::DataFolder::Location() + "/Save.json") {}

std::string JsonSaveSystem::Encode(const SaveData& data) {
    // The ordered variant keeps the keys as inserted; the plain json type would sort them and put
    // LanguageIndex before Money.
    nlohmann::ordered_json root;
    root["Money"] = data.Money;
    root["LanguageIndex"] = data.LanguageIndex;
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    if (data.SavingScenes) {
        for (const std::string& name : *data.SavingScenes) {
            scenes.push_back(name);
        }
    }
    root["SavingScenes"] = std::move(scenes);
    return root.dump();
}

void JsonSaveSystem::Save(const SaveData& data) {
    std::string text;
    try {
        // dump throws when a name is not valid UTF-8. Encoding finishes before the file is opened,
        // so that failure leaves the stored file alone.
        text = Encode(data) + "\n";
    } catch (const nlohmann::json::exception& e) {
        throw SaveError(SaveError::Kind::Format, _filePath,
                        std::string("cannot encode the record: ") + e.what());
    }
    try {
        engine::File::CreateFolders(engine::File::FolderOf(_filePath));
        engine::File::WriteText(_filePath, text);
    } catch (const engine::FileError& e) {
        throw SaveError(SaveError::Kind::Io, _filePath, e.reason());
    }
}

SaveData JsonSaveSystem::Load() {
    std::string content;
    try {
        content = engine::File::ReadAll(_filePath);
    } catch (const engine::FileError& e) {
        throw SaveError(SaveError::Kind::Io, _filePath, e.reason());
    }
    // The text is read line by line and the lines joined without separators.
    std::string joined;
    joined.reserve(content.size());
    // Dropping raw line breaks does not alter saved names, since the encoder writes a line break
    // inside a string as an escape.
    for (const char c : content) {
        if (c != '\n' && c != '\r') {
            joined.push_back(c);
        }
    }
    SaveData record;
    // Also reached by a file that holds nothing but line breaks.
    if (joined.empty()) {
        return record;
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(joined);
    } catch (const nlohmann::json::parse_error& e) {
        throw SaveFileCorrupt(SaveError::Kind::Format, _filePath,
                              std::string("invalid JSON: ") + e.what());
    }
    if (!root.is_object()) {
        throw SaveFileCorrupt(SaveError::Kind::Format, _filePath, "expected a JSON object");
    }
    record.Money = ReadInt32(root, "Money", record.Money, _filePath);
    record.LanguageIndex = ReadInt32(root, "LanguageIndex", record.LanguageIndex, _filePath);
    const auto scenes = root.find("SavingScenes");
    if (scenes != root.end() && !scenes->is_null()) {
        if (!scenes->is_array()) {
            throw SaveFileCorrupt(SaveError::Kind::Format, _filePath,
                                  "'SavingScenes' is not an array of strings");
        }
        for (const nlohmann::json& name : *scenes) {
            if (!name.is_string()) {
                throw SaveFileCorrupt(SaveError::Kind::Format, _filePath,
                                      "'SavingScenes' is not an array of strings");
            }
            // The JSON has no capacity or counter, so Add builds them anew: five names give
            // capacity 8 and counter 5, whatever the saved list had.
            record.SavingScenes->Add(name.get<std::string>());
        }
    }
    return record;
}

#include "engine/io/KeyValueStore.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"

namespace engine {
namespace {

constexpr const char* kFileName = "settings.json";

struct Store {
    std::optional<std::string> loadedFrom;  // the file the entries belong to
    // The file is there but could not be read: its entries are unknown, so it is never written
    // over in this run (a later run may read it again).
    bool unreadable = false;
    std::map<std::string, int, std::less<>> entries;
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string SettingsPath() {
    return DataFolder::Path() + "/" + kFileName;
}

std::map<std::string, int, std::less<>> Parse(const std::string& text) {
    const nlohmann::json root = nlohmann::json::parse(text);
    if (!root.is_object()) {
        throw std::runtime_error("expected an object of integers");
    }
    std::map<std::string, int, std::less<>> entries;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (!v.is_number_integer() || v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
            v.get<std::int64_t>() > std::numeric_limits<int>::max()) {
            throw std::runtime_error("entry '" + it.key() + "' is not a 32-bit integer");
        }
        entries.emplace(it.key(), v.get<int>());
    }
    return entries;
}

// The entries of the current data folder, read from its file the first time they are needed.
Store& Loaded() {
    Store& store = TheStore();
    const std::string path = SettingsPath();
    if (store.loadedFrom == path) {
        return store;
    }
    store.entries.clear();
    store.loadedFrom = path;
    store.unreadable = false;
    // Writes killed part-way leave their temporary files; the one copy of the game that owns
    // the data folder clears them, as it does for the saved game's.
    File::RemoveTemporaries(path);
    if (!File::Exists(path)) {
        return store;
    }
    std::string text;
    try {
        text = File::ReadAll(path);
    } catch (const FileError& e) {
        // Unreadable for now (permissions, a device error): keep the file for a later run.
        Log::Error(std::string("Settings could not be read, starting empty without writing over "
                               "the file in this run: ") +
                   e.what());
        store.unreadable = true;
        return store;
    }
    try {
        store.entries = Parse(text);
    } catch (const std::exception& e) {
        // Keep the damaged file for inspection instead of overwriting it at the next flush.
        std::string moved;
        try {
            moved = File::MoveAside(path);
        } catch (const FileError& m) {
            moved = std::string("(could not move it: ") + m.what() + ")";
        }
        Log::Error("Settings file " + path + " is damaged (" + e.what() +
                   "); starting empty, the file is now " + moved);
    }
    return store;
}

}  // namespace

int KeyValueStore::GetInt(std::string_view key, int defaultValue) {
    const auto& entries = Loaded().entries;
    const auto it = entries.find(key);
    return it == entries.end() ? defaultValue : it->second;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    auto& entries = Loaded().entries;
    const auto it = entries.find(key);
    if (it == entries.end()) {
        entries.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

bool KeyValueStore::HasKey(std::string_view key) {
    const auto& entries = Loaded().entries;
    return entries.find(key) != entries.end();
}

void KeyValueStore::Flush() {
    const Store& store = Loaded();
    if (store.unreadable) {
        throw FileError(*store.loadedFrom,
                        "not written: the file could not be read at start, and writing now "
                        "would lose its entries");
    }
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : store.entries) {
        root[key] = value;
    }
    std::string text;
    try {
        text = root.dump() + "\n";
    } catch (const nlohmann::json::exception& e) {
        // A key that is not UTF-8 cannot be written as JSON.
        throw FileError(*store.loadedFrom, std::string("cannot encode settings: ") + e.what());
    }
    File::WriteAtomic(*store.loadedFrom, text);
}

void KeyValueStore::Unload() {
    Store& store = TheStore();
    store.entries.clear();
    store.loadedFrom.reset();
    store.unreadable = false;
}

std::string KeyValueStore::FilePath() {
    return SettingsPath();
}

}  // namespace engine

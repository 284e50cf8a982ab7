/*
 * Keeps the balance under one key in the settings store and turns the engine's file errors into
 * SaveError Io.
 */
#include "shell/save/KeyValueSystem.h"

#include "engine/io/File.h"
#include "engine/io/KeyValueStore.h"

void KeyValueSystem::Save(const SaveData& data) {
    try {
        engine::KeyValueStore::SetInt(MONEY, data.Money);
        engine::KeyValueStore::Flush();
    } catch (const engine::FileError& e) {
        throw SaveError(SaveError::Kind::Io, e.path(), e.reason());
    }
}

SaveData KeyValueSystem::Load() {
    SaveData record;
    try {
        // Without the key the record keeps the new player's balance of 0.
        if (engine::KeyValueStore::HasKey(MONEY)) {
            record.Money = engine::KeyValueStore::GetInt(MONEY);
        }
    } catch (const engine::FileError& e) {
        throw SaveError(SaveError::Kind::Io, e.path(), e.reason());
    }
    return record;
}

/*
 * Shows that KeyValueSystem carries only Money from Save to Load: the language returns as 0 and
 * the scenes as empty, before and after the store is unloaded.
 */
#include <gtest/gtest.h>

#include "engine/io/KeyValueStore.h"
#include "saves/SaveFixture.h"
#include "shell/save/KeyValueSystem.h"

using KeyValueSave = SaveTest;

TEST_F(KeyValueSave, KeepsTheBalanceOnlyAcrossARestart) {
    ExpectSameRecord(KeyValueSystem().Load(), Record(0, 0, {}));
    KeyValueSystem().Save(Record(5, 1, {"Match3Game_Level_4"}));
    ExpectSameRecord(KeyValueSystem().Load(), Record(5, 0, {}));
    engine::KeyValueStore::Unload();  // a new run reads the flushed file
    EXPECT_EQ(engine::KeyValueStore::GetInt(KeyValueSystem::MONEY), 5);
    ExpectSameRecord(KeyValueSystem().Load(), Record(5, 0, {}));
}

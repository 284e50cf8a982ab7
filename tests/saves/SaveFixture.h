/*
 * A gtest fixture points the process-wide data folder, key-value store and log at a clean state
 * before each test and puts them back afterwards. Tests build expected records with the fixture's
 * helper and compare loaded ones field by field, scene lists by content rather than by pointer.
 */
#pragma once
// Every save test runs in a data folder of its own, with the log kept quiet and empty.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/KeyValueStore.h"
#include "io/TempFolder.h"
#include "shell/save/SaveData.h"

class SaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::DataFolder::SetOverride(dir.Path());
        engine::KeyValueStore::Unload();
        engine::Log::SetEcho(false);
        engine::Log::Clear();
    }
    void TearDown() override {
        engine::KeyValueStore::Unload();
        engine::DataFolder::Reset();
        engine::Log::SetEcho(true);
    }

    static SaveData Record(std::int32_t money, std::int32_t language,
                           std::initializer_list<const char*> scenes) {
        auto list = std::make_shared<StringList>();
        for (const char* s : scenes) {
            list->Add(s);
        }
        return SaveData(money, language, list);
    }

    // Built before SetUp and destroyed after TearDown, so the folder outlives the override that
    // points at it.
    TempFolder dir;
};

inline void ExpectSameRecord(const SaveData& got, const SaveData& want) {
    EXPECT_EQ(got.Money, want.Money);
    EXPECT_EQ(got.LanguageIndex, want.LanguageIndex);
    // A failed ASSERT leaves this helper before the dereference below, but the calling test
    // carries on.
    ASSERT_NE(got.SavingScenes, nullptr);
    EXPECT_EQ(got.SavingScenes->Items(), want.SavingScenes->Items());
}

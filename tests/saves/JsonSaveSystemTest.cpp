/*
 * Checks the exact text JsonSaveSystem writes and how Load treats complete, partial and damaged
 * text. Some tests let Save write Save.json in the fixture's folder, others plant the text by hand
 * before calling Load. Failures must arrive as SaveError, with SaveFileCorrupt for text that
 * cannot become a record.
 */
#include <gtest/gtest.h>

#include "engine/io/File.h"
#include "saves/SaveFixture.h"
#include "shell/save/JsonSaveSystem.h"

namespace File = engine::File;
using JsonSave = SaveTest;

TEST_F(JsonSave, WritesCompactJsonInDeclarationOrderAndALineBreak) {
    JsonSaveSystem save;
    EXPECT_EQ(save.FilePath(), dir / "Save.json");
    save.Save(Record(120, 1, {"Match3Game_Level_4"}));
    EXPECT_EQ(File::ReadAll(save.FilePath()),
              "{\"Money\":120,\"LanguageIndex\":1,\"SavingScenes\":[\"Match3Game_Level_4\"]}\n");
    save.Save(Record(0, 0, {}));
    EXPECT_EQ(File::ReadAll(save.FilePath()),
              "{\"Money\":0,\"LanguageIndex\":0,\"SavingScenes\":[]}\n")
        << "a shorter record replaces the file's whole content";
}

TEST_F(JsonSave, RoundTrips) {
    // The second record holds both ends of a 32-bit int, plus quotes, a backslash and non-ASCII
    // letters that must survive escaping.
    const SaveData cases[] = {
        Record(120, 1, {"Match3Game_Level_4", "ArcanoidScene"}),
        Record(-2147483647 - 1, 2147483647, {"кош \"канаты\"", "a\\b"}),
        Record(0, 0, {}),
    };
    for (const SaveData& data : cases) {
        JsonSaveSystem().Save(data);
        ExpectSameRecord(JsonSaveSystem().Load(), data);
    }
}

TEST_F(JsonSave, WhatLoadMakesOfTheText) {
    struct Case {
        const char* text;
        SaveData expected;
    };
    // Blank text and absent or null fields give zeros and an empty list, not an error. The raw
    // line break inside "Map\n" would be invalid JSON, so the name loads as "Map" only because
    // lines are joined before parsing.
    const Case cases[] = {
        {"\n", Record(0, 0, {})},
        {"", Record(0, 0, {})},
        {"\r\n\r\n", Record(0, 0, {})},
        {"{\"Money\":5}", Record(5, 0, {})},
        {"{}", Record(0, 0, {})},
        {"{\"SavingScenes\":null,\"LanguageIndex\":3}", Record(0, 3, {})},
        // Lines are joined without separators.
        {"{\"Money\":1,\n\"SavingScenes\":[\"Map\n\",\"X\"]}\n", Record(1, 0, {"Map", "X"})},
        {"{\"Money\":7,\"Unknown\":true}", Record(7, 0, {})},
    };
    for (const Case& c : cases) {
        File::WriteText(dir / "Save.json", c.text);
        ExpectSameRecord(JsonSaveSystem().Load(), c.expected);
    }
}

TEST_F(JsonSave, ErrorsAreReported) {
    JsonSaveSystem save;
    try {
        // Has to come before the loop below, which creates the file.
        save.Load();
        FAIL() << "a missing file loaded";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::Io);
    }
    // 2147483648 is one past the largest int and must be refused, not wrapped.
    const char* damaged[] = {"{\"Money\":",
                             "[1]",
                             "{\"Money\":\"5\"}",
                             "{\"Money\":2147483648}",
                             "{\"SavingScenes\":[1]}",
                             "{\"SavingScenes\":\"A\"}"};
    for (const char* text : damaged) {
        File::WriteText(save.FilePath(), text);
        EXPECT_THROW(save.Load(), SaveFileCorrupt) << text;
    }
    // A record that JSON cannot hold (a name that is not UTF-8).
    EXPECT_THROW(save.Save(Record(1, 0, {"\xFF"})), SaveError);
}

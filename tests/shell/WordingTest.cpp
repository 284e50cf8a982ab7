// The shipped texts call one thing by one name: the pieces of the match-3 field, the cones of
// the catch game.

#include <gtest/gtest.h>

#include <string>

#include "localization/Localization.h"

namespace {

TEST(WordingTest, TheHelpNamesThingsAsTheGameDoes) {
    struct Case {
        const char* table;
        const char* key;
        const char* word;        // the name the game's own texts use
        const char* notWord;     // a name that must not stand in for it
        const char* sameWordIn;  // a key of the same table that uses `word`
    };
    const Case cases[] = {
        {"russian", "help_match3_1", "фишк", "камн", "match3_task_level_1"},
        {"russian", "help_match3_2", "фишк", "камн", "match3_booster_mix_tip"},
        {"tatar", "help_match3_1", "фишка", "таш", "match3_task_level_1"},
        {"tatar", "help_match3_2", "фишка", "таш", "match3_booster_mix_tip"},
        {"tatar", "help_arcanoid_2", "күркәләрне", "күрекләр", "catch_hint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.key);
        const Localization* table = Localization::Load(c.table);
        ASSERT_NE(table, nullptr);
        const std::string text = table->GetLocalization(c.key);
        const std::string reference = table->GetLocalization(c.sameWordIn);
        ASSERT_NE(reference.find(c.word), std::string::npos) << reference;
        EXPECT_NE(text.find(c.word), std::string::npos) << text;
        EXPECT_EQ(text.find(c.notWord), std::string::npos) << text;
    }
}

}  // namespace

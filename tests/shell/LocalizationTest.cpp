// Language tables and the labels that keep themselves localised.

#include <gmock/gmock.h>

#include <set>

#include "ShellFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/File.h"
#include "engine/ui/Label.h"
#include "localization/Localization.h"
#include "popups/GlyphLocalization.h"
#include "shell/MainController.h"
#include "sound/GameSounds.h"

namespace {

// Repeats one key and adds another that differs only in case, so tests can tell a first exact
// match from a last or case-blind one. The clips have no "Hello" entry, which keeps their keys
// distinct from those of the texts.
Localization MakeTable() {
    Localization table;
    table.name = "test";
    table.localizedTexts = {{"hello", "first"}, {"hello", "second"}, {"Hello", "capital"}};
    table.localizedAudio = {{"hello", engine::AudioClip::Load("/nowhere/a.wav")},
                            {"hello", engine::AudioClip::Load("/nowhere/b.wav")}};
    return table;
}

}  // namespace

TEST(LocalizationTest, TextLookupTakesTheFirstExactMatchAndShowsMissingKeysAsThemselves) {
    engine::Log::SetEcho(false);
    // The log is shared between tests, so it is emptied first; otherwise reports from an earlier
    // test could add to the counts below.
    engine::Log::Clear();
    const Localization table = MakeTable();
    const struct {
        const char* key;
        const char* text;
    } cases[] = {{"hello", "first"},
                 {"Hello", "capital"},
                 {"HELLO", "HELLO"},
                 {"", ""},
                 {"greeting", "greeting"}};
    // "hello" gives "first" although a second entry has the same key, and "HELLO" comes back
    // unchanged because the comparison respects case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(table.GetLocalization(c.key), c.text);
    }
    // Each missing key is reported once, however often it is asked for.
    table.GetLocalization("greeting");
    int reports = 0;
    for (const engine::LogLine& line : engine::Log::Lines()) {
        if (line.level == engine::LogLevel::Error &&
            line.text.find("'greeting'") != std::string::npos)
            ++reports;
    }
    EXPECT_EQ(reports, 1);
    // A key that differs only in case counts as missing and is reported like any other.
    EXPECT_TRUE(engine::Log::ContainsError("'HELLO'"));
}

TEST(LocalizationTest, ClipLookupUsesItsOwnKeysAndGivesNoClipForAMissingOne) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    const Localization table = MakeTable();
    ASSERT_NE(table.GetAudioClip("hello"), nullptr);
    // The clip's name is its file name without folder and extension, so "a" shows that the first
    // of the two entries was returned.
    EXPECT_EQ(table.GetAudioClip("hello")->name(), "a");
    EXPECT_EQ(table.GetAudioClip("Hello"), nullptr) << "texts and clips have separate keys";
    // Repeats the request for the missing clip, so the single report counted below proves that
    // clip lookups also report each key once.
    EXPECT_EQ(table.GetAudioClip("Hello"), nullptr);
    int reports = 0;
    for (const engine::LogLine& line : engine::Log::Lines()) {
        if (line.level == engine::LogLevel::Error && line.text.find("'Hello'") != std::string::npos)
            ++reports;
    }
    EXPECT_EQ(reports, 1);
}

TEST(LocalizationTest, BothShippedTablesHaveTheSameKeysTextsAndSpokenClips) {
    const Localization* russian = Localization::Load("russian");
    const Localization* tatar = Localization::Load("tatar");
    ASSERT_NE(russian, nullptr);
    ASSERT_NE(tatar, nullptr);
    EXPECT_EQ(Localization::Load("russian"), russian) << "a table is read once";
    // Generic so that it serves both the text and the clip entries, which have a Key in common.
    // Comparing sets ignores the order of entries, so the two tables may list their keys
    // differently.
    auto keys = [](const auto& entries) {
        std::set<std::string> out;
        for (const auto& e : entries)
            out.insert(e.Key);
        return out;
    };
    EXPECT_EQ(keys(russian->localizedTexts), keys(tatar->localizedTexts));
    EXPECT_EQ(keys(russian->localizedAudio), keys(tatar->localizedAudio));
    // A set drops repeated keys, so equal sizes mean that the Russian text list has no duplicates.
    // A repeated key would leave its later entry unreachable, since lookup takes the first match.
    EXPECT_EQ(keys(russian->localizedTexts).size(), russian->localizedTexts.size())
        << "no key twice";
    for (const Localization* table : {russian, tatar}) {
        for (const LocalizedText& t : table->localizedTexts) {
            EXPECT_FALSE(t.Text.empty()) << table->name << " " << t.Key;
        }
        for (const LocalizedAudio& a : table->localizedAudio) {
            // Stops the test on a null clip, because the next checks read through the pointer.
            ASSERT_NE(a.Audio, nullptr) << table->name << " " << a.Key;
            EXPECT_TRUE(engine::File::Exists(a.Audio->Path())) << a.Audio->Path();
            EXPECT_GT(a.Audio->length(), 0.5f) << "a spoken line, not silence: " << a.Key;
        }
    }
    // The two languages really differ on screen.
    EXPECT_NE(russian->GetLocalization("button_play"), tatar->GetLocalization("button_play"));
    EXPECT_EQ(tatar->GetLocalization("language_name"), "Татарча");
}

TEST_F(ShellTest, LabelsFollowTheLanguageAndLetGoWhenDestroyed) {
    Launch();
    MainController* controller = MainController::Instance();
    // Start-up may already have listeners on the event, so later counts are compared with this
    // baseline and not with fixed numbers.
    const std::size_t listenersBefore = controller->OnChangeLanguage.Count();

    // The key is set directly on the field, not through SetKey, so the label's text does not
    // change until the component starts in its first frame.
    auto makeLabel = [](const std::string& name, const std::string& key, const std::string& text) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* label = go->AddComponent<engine::Label>();
        label->SetText(text);
        go->AddComponent<GlyphLocalization>()->LocalizationKey = key;
        return label;
    };
    engine::Label* play = makeLabel("Play", "button_play", "");
    // An empty key means that the label is not translated: the text set here must survive both the
    // first frame and a language change.
    engine::Label* plain = makeLabel("Plain", "", "set in the scene");
    engine::Label* early = makeLabel("Early", "", "");
    early->gameObject()->GetComponent<GlyphLocalization>()->SetKey("loading");
    EXPECT_EQ(early->text(), "Загрузка…") << "SetKey before the first frame fetches the label";

    Frames(1);
    EXPECT_EQ(play->text(), "Играть");
    EXPECT_EQ(plain->text(), "set in the scene");
    EXPECT_EQ(early->text(), "Загрузка…");
    // All three components have subscribed, including the one with no key. This is what lets it
    // follow the language once it is given a key later.
    EXPECT_EQ(controller->OnChangeLanguage.Count(), listenersBefore + 3);

    // Labels change within this call; no frame is run before the checks.
    controller->SelectLocalization(1);
    EXPECT_EQ(play->text(), "Уйнарга");
    EXPECT_EQ(plain->text(), "set in the scene");
    EXPECT_EQ(early->text(), "Йөкләнә…");

    // On a component that is already running, SetKey relabels at once in the current language, so
    // the Tatar text is expected.
    plain->gameObject()->GetComponent<GlyphLocalization>()->SetKey("button_next");
    EXPECT_EQ(plain->text(), "Алга");

    // Destroying a label must remove its subscription, taking the count from baseline + 3 to + 2.
    // The language change that follows would otherwise call into a destroyed component.
    engine::DestroyImmediate(play->gameObject());
    EXPECT_EQ(controller->OnChangeLanguage.Count(), listenersBefore + 2);
    controller->SelectLocalization(0);
    EXPECT_EQ(early->text(), "Загрузка…");
    EXPECT_EQ(plain->text(), "Дальше");
}

TEST_F(ShellTest, TheLanguageScreenIsRelabelledWhenTheLanguageChanges) {
    Launch();
    // Looks the object up by name on each call and returns a marker if it is absent, so a renamed
    // object fails with a readable mismatch.
    auto textOf = [](const char* name) {
        engine::GameObject* go = engine::FindGameObject(name);
        return go ? go->GetComponent<engine::Label>()->text() : std::string("<missing>");
    };
    EXPECT_EQ(textOf("ChooseLanguage"), "Выбери язык");
    EXPECT_EQ(textOf("PlayButton Label"), "Играть");
    // Changes the language through the controller, bypassing the dropdown, so its caption keeps
    // showing the entry selected before.
    MainController::Instance()->SelectLocalization(1);
    EXPECT_EQ(textOf("ChooseLanguage"), "Телне сайла");
    EXPECT_EQ(textOf("PlayButton Label"), "Уйнарга");
    EXPECT_EQ(textOf("Caption"), "Русский") << "the dropdown itself did not move";
}

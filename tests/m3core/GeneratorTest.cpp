/*
 * Builds element templates in a fresh engine world and checks two ways of using them: by a
 * generator that is set up in code, and by generators, matchers and matcher lists read from JSON.
 * The first fixture makes the templates and the generator; the second extends it with a registry
 * of named templates and a private asset folder, so a test can write a file, load it and look at
 * the result or at the error text. The engine world, the random source and the asset folder are
 * shared by the whole process, which is why the fixtures reset the world and the folder around a
 * test. A template has to be registered before an asset that names it is loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "M3TestSupport.h"
#include "engine/io/AssetError.h"
#include "m3core/generators/SimpleGamefieldGenerator.h"

namespace m3test {
namespace {

using M3::Generators::SimpleGamefieldGenerator;
using M3::Models::GamefieldElement;

class M3GeneratorTest : public M3Test {
  protected:
    // The returned pointer is the component, while its game object is reached through
    // gameObject(). The engine world holds the object, so tests keep plain pointers and delete
    // nothing.
    GamefieldElement* MakeTemplate(const std::string& name, int type) {
        engine::GameObject* go = engine::GameObject::CreateTemplate(name);
        // A position away from the origin lets a test tell a copied transform from a default one.
        go->SetLocalPosition({1.5f, -2.0f, 0.0f});
        auto* e = go->AddComponent<GamefieldElement>();
        e->elementType = type;
        return e;
    }
    // The size and the list are set independently, so a test can build a generator with a size but
    // no templates, or with templates but no cells.
    SimpleGamefieldGenerator Generator(int cols, int rows, std::vector<GamefieldElement*> t) {
        SimpleGamefieldGenerator g;
        g.cols = cols;
        g.rows = rows;
        g.SetElementsForGeneration(t);
        return g;
    }
};

// With one template in the list the random draw has a single outcome, so each of the 3 × 2 = 6
// results must have type 1 whatever the seed is.
TEST_F(M3GeneratorTest, EveryElementIsANewInstanceOfAConfiguredTemplate) {
    GamefieldElement* red = MakeTemplate("red", 1);
    auto g = Generator(3, 2, {red});
    std::vector<IGamefieldElement*> made;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col)
            made.push_back(g.GenerateElement(col, row));
    }
    for (auto* e : made) {
        auto* element = dynamic_cast<GamefieldElement*>(e);
        ASSERT_NE(element, nullptr);
        // A generator that handed out the template itself would pass the type check, so identity
        // is compared as well.
        EXPECT_NE(element, red);
        EXPECT_EQ(element->ElementGamefieldType(), 1);
        EXPECT_FALSE(element->gameObject()->IsTemplate());
        EXPECT_EQ(element->gameObject()->Parent(), nullptr);
        EXPECT_FLOAT_EQ(element->gameObject()->LocalPosition().x, 1.5f);  // the template's own
    }
    // A set drops repeated pointers, so its size stays at 6 only if no instance was handed out
    // twice.
    EXPECT_EQ(std::set<IGamefieldElement*>(made.begin(), made.end()).size(), made.size());
}

TEST_F(M3GeneratorTest, TheChoiceIsAUniformDrawFromTheSharedSource) {
    auto g = Generator(4, 4, {MakeTemplate("a", 1), MakeTemplate("b", 2), MakeTemplate("c", 3)});
    // One scripted value is used per call as an index into the list: 2 picks the third template
    // (type 3), 0 the first (type 1) and 1 the second (type 2). The cells differ from call to call
    // to show that the position has no part in the choice.
    engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>(std::vector<int>{2, 0, 1}));
    EXPECT_EQ(g.GenerateElement(0, 0)->ElementGamefieldType(), 3);
    EXPECT_EQ(g.GenerateElement(3, 3)->ElementGamefieldType(), 1);
    EXPECT_EQ(g.GenerateElement(1, 2)->ElementGamefieldType(), 2);
}

// Two checks can fail for one call, and this fixes their order: the cell is tested against the
// size first, the empty list after it.
TEST_F(M3GeneratorTest, CellOutsideTheSizeFailsBeforeTheTemplateListIsLookedAt) {
    const char* noTemplates =
        "Tried to generate gamefield elements without elements for generation preconfigured.";
    struct Case {
        int col, row;
        bool withTemplates;
        const char* message;  // nullptr: out-of-range
    };
    // The size is 3 × 2, so columns 0 to 2 and rows 0 to 1 are valid. In {3, 0, false} both
    // conditions are broken and out-of-range must win; {2, 1, false} is the last valid cell, so
    // there the empty list is what gets reported.
    const Case cases[] = {
        {3, 0, true, nullptr},      {-1, 0, true, nullptr},     {0, 2, true, nullptr},
        {0, -1, true, nullptr},     {3, 0, false, nullptr},     {-1, 5, false, nullptr},
        {0, 0, false, noTemplates}, {2, 1, false, noTemplates},
    };
    GamefieldElement* t = MakeTemplate("t", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        auto g = Generator(
            3, 2,
            c.withTemplates ? std::vector<GamefieldElement*>{t} : std::vector<GamefieldElement*>{});
        // The out-of-range handler stands before the general one so that it gets the first chance
        // at the exception. FAIL does not throw: it records the failure and returns from the test,
        // so the remaining cases are skipped.
        try {
            g.GenerateElement(c.col, c.row);
            FAIL() << "expected a failure";
        } catch (const M3::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(c.message, nullptr) << "got out-of-range";
            EXPECT_EQ(e.ParamName(), "");
        } catch (const M3::Exception& e) {
            ASSERT_NE(c.message, nullptr) << "got " << e.what();
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(M3GeneratorTest, TemplateOverloadIgnoresSizeAndListAndRefusesAMissingTemplate) {
    // With a size of 0 × 0 and no templates the cell overload would refuse every call, so a
    // success here proves that neither is consulted.
    auto g = Generator(0, 0, {});
    GamefieldElement* special = MakeTemplate("special", 8);
    IGamefieldElement* e = g.GenerateElement(special);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ElementGamefieldType(), 8);
    EXPECT_NE(e, special);
    try {
        g.GenerateElement(nullptr);
        FAIL();
    } catch (const M3::Exception& ex) {
        EXPECT_STREQ(ex.what(), "Element prefab for generate is null.");
    }
}

// The list is filled while the template is alive, so a check made when the list is set would not
// catch this. The generator has to notice it at the moment of generation, and reports it with the
// same text as a null template.
TEST_F(M3GeneratorTest, DestroyedTemplateCountsAsMissing) {
    GamefieldElement* t = MakeTemplate("gone", 1);
    auto g = Generator(1, 1, {t});
    engine::DestroyImmediate(t->gameObject());
    try {
        g.GenerateElement(0, 0);
        FAIL();
    } catch (const M3::Exception& ex) {
        EXPECT_STREQ(ex.what(), "Element prefab for generate is null.");
    }
}

// --- assets -------------------------------------------------------------------------------

class M3AssetsTest : public M3GeneratorTest {
  protected:
    // The base set-up goes first because it resets the world; templates made before that would be
    // lost. Type and name agree: element_4 has type 4.
    void SetUp() override {
        M3GeneratorTest::SetUp();
        for (int i = 1; i <= 5; ++i) {
            registry.Register("element_" + std::to_string(i),
                              MakeTemplate("element_" + std::to_string(i), i)->gameObject());
        }
    }
    // The folder override is lifted before the directory is deleted, so the engine is not left
    // pointing at a removed path. An empty dir means the test wrote no asset and there is nothing
    // to delete.
    void TearDown() override {
        engine::AssetFolder::Reset();
        if (!dir.empty())
            std::filesystem::remove_all(dir);
        M3GeneratorTest::TearDown();
    }
    // A private asset folder holding one file.
    void WriteAsset(const std::string& relative, const std::string& text) {
        // The folder is made on the first write. Tests that write nothing therefore keep reading
        // the regular assets, while after a write loads go to the private folder. The test name in
        // the path keeps two tests with the same seed apart.
        if (dir.empty()) {
            dir = std::filesystem::temp_directory_path() /
                  ("m3core-assets-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(dir);
            engine::AssetFolder::SetOverride(dir.string());
        }
        std::filesystem::create_directories((dir / relative).parent_path());
        // Opening the stream truncates the file, so a second write to the same path replaces the
        // text. The temporary stream is closed at the end of the statement, which puts the text on
        // disk before a load follows.
        std::ofstream(dir / relative) << text;
    }
    // An exception of another type passes through and fails the test. The text for a load that
    // succeeds matches none of the expected messages, so a missing error is noticed too.
    std::string ErrorOf(const std::function<void()>& load) {
        try {
            load();
        } catch (const engine::AssetError& e) {
            return e.what();
        }
        return "(no error)";
    }
    M3::Models::ElementTemplateRegistry registry;
    std::filesystem::path dir;
};

TEST_F(M3AssetsTest, StandardGeneratorsAndMatchersLoadWithTheirPatternsAndP) {
    auto g = SimpleGamefieldGenerator::Load("m3/generators/field9x9.json", registry);
    EXPECT_EQ(g->Cols(), 9);
    EXPECT_EQ(g->Rows(), 9);
    ASSERT_EQ(g->ElementsForGeneration().size(), 5u);
    // The order of the JSON list is kept: index 3 is the fourth name, and it resolves to the very
    // template in the registry, not to a copy.
    EXPECT_EQ(g->ElementsForGeneration()[3], registry.FindElement("element_4"));

    auto list = GamefieldMatchersList::Load("m3/standard_matchers.json", registry);
    ASSERT_EQ(list->matchers.size(), 15u);
    const auto& first = *list->matchers.front();  // the line of five goes first
    EXPECT_EQ(first.Width(), 5);
    EXPECT_EQ(first.P, 62);
    const auto& square = *list->matchers[12];
    EXPECT_EQ(square.Width() * square.Height(), 4);
    EXPECT_EQ(square.P, 30);
    const auto& last = *list->matchers.back();
    EXPECT_EQ(last.Height(), 3);
    EXPECT_EQ(last.P, 14);
    // Rules for the whole list: the major cell must be one of the cells the pattern asks for, and
    // the cells must add up to at least 3. The sum is a count of ones as long as a pattern holds
    // just 0 and 1.
    for (const auto& m : list->matchers) {
        int ones = 0;
        for (int v : m->Pattern())
            ones += v;
        EXPECT_EQ(m->Pattern()[static_cast<std::size_t>(m->MajorCellIndex())], 1);
        EXPECT_GE(ones, 3);
    }
}

TEST_F(M3AssetsTest, MatcherNamesItsResultTemplate) {
    // Names are resolved during the load, so line_h has to be in the registry by then.
    registry.Register("line_h", MakeTemplate("line_h", 3)->gameObject());
    WriteAsset("m3/m.json",
               R"({"width": 4, "height": 1, "pattern": [1, 1, 1, 1], "majorCellIndex": 1,
                   "notMatchElementTypes": [7], "matchResultElementPrefab": "line_h"})");
    auto m = M3::Matchers::CustomComboMatcher::Load("m3/m.json", registry);
    EXPECT_EQ(m->MatchResultElementPrefab(), registry.FindElement("line_h"));
    EXPECT_EQ(m->notMatchElementTypes, std::vector<int>{7});
    // The JSON above has no entry for P, yet the loaded matcher has 30.
    EXPECT_EQ(m->P, 30);
}

TEST_F(M3AssetsTest, ErrorsNameTheFileAndTheField) {
    struct Case {
        const char* what;
        const char* file;  // "generator", "matcher" or "list"
        std::string json;
        std::string expected;  // a part of the message
    };
    // The braces are left off so that a case can append one more field to an otherwise valid
    // matcher.
    const std::string ok = R"("width": 3, "height": 1, "pattern": [1, 1, 1], "majorCellIndex": 0)";
    // Each case breaks one rule, and some also fix which check comes first. 8 × 4 gives 32 cells,
    // over the limit of 30, and its empty pattern must not be reported instead. A width of 0 needs
    // its own check, since 0 × 1 = 0 would agree with an empty pattern. Major index 3 is one past
    // the last of three cells.
    const Case cases[] = {
        {"missing pattern", "matcher", R"({"width": 3, "height": 1, "majorCellIndex": 0})",
         "assets/m3/bad.json: field 'pattern': missing"},
        {"pattern of strings", "matcher",
         R"({"width": 3, "height": 1, "pattern": ["a"], "majorCellIndex": 0})",
         "assets/m3/bad.json: field 'pattern': expected an array of integers"},
        {"pattern too short", "matcher",
         R"({"width": 3, "height": 1, "pattern": [1, 1], "majorCellIndex": 0})",
         "assets/m3/bad.json: field 'pattern': expected width × height = 3 values, found 2"},
        {"zero width", "matcher",
         R"({"width": 0, "height": 1, "pattern": [], "majorCellIndex": 0})",
         "assets/m3/bad.json: field 'width': expected a positive integer"},
        {"more than 30 cells", "matcher",
         R"({"width": 8, "height": 4, "pattern": [], "majorCellIndex": 0})",
         "assets/m3/bad.json: field 'height': a pattern has at most 30 cells"},
        {"major outside", "matcher",
         R"({"width": 3, "height": 1, "pattern": [1, 1, 1], "majorCellIndex": 3})",
         "assets/m3/bad.json: field 'majorCellIndex': expected a cell of the pattern"},
        {"unknown template", "matcher", "{" + ok + R"(, "matchResultElementPrefab": "nope"})",
         "assets/m3/bad.json: field 'matchResultElementPrefab': no element template named 'nope'"},
        {"excluded not integers", "matcher", "{" + ok + R"(, "notMatchElementTypes": 3})",
         "assets/m3/bad.json: field 'notMatchElementTypes'"},
        {"generator without rows", "generator", R"({"cols": 3, "elementsForGeneration": []})",
         "assets/m3/bad.json: field 'rows': missing"},
        {"generator unknown template", "generator",
         R"({"cols": 3, "rows": 3, "elementsForGeneration": ["element_1", "purple"]})",
         "assets/m3/bad.json: field 'elementsForGeneration[1]': no element template named "
         "'purple'"},
        {"list of numbers", "list", R"({"matchers": [1]})", "assets/m3/bad.json: field 'matchers'"},
        {"list names a broken matcher", "list", R"({"matchers": ["m3/inner.json"]})",
         "assets/m3/inner.json: field 'majorCellIndex': missing"},
        {"not JSON", "matcher", "{width: 3", "assets/m3/bad.json: invalid JSON"},
    };
    // Written once and left in place for the list case that names it. The error must then carry
    // the name of this inner file, not of the list that led to it.
    WriteAsset("m3/inner.json", R"({"width": 3, "height": 1, "pattern": [1, 1, 1]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAsset("m3/bad.json", c.json);
        const std::string message = ErrorOf([&] {
            if (std::string(c.file) == "generator") {
                SimpleGamefieldGenerator::Load("m3/bad.json", registry);
            } else if (std::string(c.file) == "matcher") {
                M3::Matchers::CustomComboMatcher::Load("m3/bad.json", registry);
            } else {
                GamefieldMatchersList::Load("m3/bad.json", registry);
            }
        });
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    // A file that does not exist has no field to name, so the path alone is expected in the
    // message.
    const std::string missing =
        ErrorOf([&] { GamefieldMatchersList::Load("m3/absent.json", registry); });
    EXPECT_NE(missing.find("m3/absent.json"), std::string::npos) << missing;
}

}  // namespace
}  // namespace m3test

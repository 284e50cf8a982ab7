// The match-3 configuration data: kind assets, the template set, the level generator and
// matchers, the start configurations, and the loaders' errors.

#include <filesystem>
#include <fstream>
#include <set>

#include "M3GameFixture.h"
#include "engine/io/AssetError.h"
#include "m3core/models/ElementTemplateRegistry.h"
#include "m3game/SupertileElement.h"
#include "m3game/SupertileTemplates.h"

namespace m3gametest {
namespace {

using M3::Models::ElementTemplateRegistry;

// The template set is loaded first, and the generator and matcher loaders are then given the same
// registry. The tests that need supertiles call LoadTemplates themselves, so those that only parse
// text do without it.
class M3GameAssetsTest : public M3GameTest {
  protected:
    ElementTemplateRegistry registry;
    std::vector<GamefieldElement*> supertiles;
    void LoadTemplates() {
        supertiles = Game::SupertileTemplates::Load("m3game/templates.json", registry);
    }
};

// Lists the folder instead of naming files, so a new configuration is tested as soon as it is
// added. The paths are given relative to the asset folder, as the loader expects, and sorted
// because directory iteration has no fixed order.
std::vector<std::string> StartConfigs() {
    std::vector<std::string> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::AssetFolder::Path() + "/m3game/levels")) {
        paths.push_back("m3game/levels/" + entry.path().filename().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST_F(M3GameAssetsTest, TemplateSetHasEverySupertileForEveryPlainType) {
    LoadTemplates();
    auto generator =
        Game::Match3GamefieldGenerator::Load("m3game/generators/level_8x8.json", registry);
    ASSERT_GE(generator->Types(), 1);
    for (int type = 1; type <= generator->Types(); ++type) {
        SCOPED_TRACE(type);
        ASSERT_NE(generator->GetElementPrefabByType(type), nullptr);
        for (auto kind : {TypeDestroyElements::HORIZONTAL_LINE, TypeDestroyElements::VERTICAL_LINE,
                          TypeDestroyElements::CROSS, TypeDestroyElements::TRANSPARENT_BLOCKER}) {
            // KindOf returns an optional, and an empty one compares unequal to any kind, so
            // elements without a kind are not counted. Exactly one is required: zero means a
            // missing template and two an ambiguous choice.
            const auto count = std::count_if(supertiles.begin(), supertiles.end(), [&](auto* s) {
                return Match3GamefieldModel::KindOf(s) == kind && s->elementType == type;
            });
            EXPECT_EQ(count, 1) << Game::ToString(kind);
        }
    }
    // The complications and the type supertile carry types outside the plain range, so they
    // never join a plain match; the opaque blocker takes at least one hit.
    auto* opaque = generator->opaqueBlockerPrefab.Get();
    auto* below = generator->belowDestroyPrefab.Get();
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(Match3GamefieldModel::KindOf(opaque), TypeDestroyElements::OPAQUE_BLOCKER);
    EXPECT_GE(Match3GamefieldModel::AsSupertile(opaque)->data(), 1);
    EXPECT_EQ(Match3GamefieldModel::KindOf(below), TypeDestroyElements::BELOW_DESTROY);
    GamefieldElement* typeSupertile = registry.FindElement("type_supertile");
    ASSERT_NE(typeSupertile, nullptr);
    EXPECT_EQ(Match3GamefieldModel::KindOf(typeSupertile), TypeDestroyElements::ELEMENTS_OF_TYPE);
    for (auto* special : {opaque, below, typeSupertile}) {
        EXPECT_GT(special->elementType, generator->Types());
    }
    // Kinds are shared assets: one descriptor per kind file.
    auto* h1 = dynamic_cast<Game::ElementWithBooster*>(registry.FindElement("line_h_1"));
    auto* h2 = dynamic_cast<Game::ElementWithBooster*>(registry.FindElement("line_h_2"));
    ASSERT_TRUE(h1 && h2);
    EXPECT_EQ(h1->booster, h2->booster);
}

TEST_F(M3GameAssetsTest, LevelMatchersExcludeTheSpecialTypesAndNameTheirResults) {
    LoadTemplates();
    auto list = GamefieldMatchersList::Load("m3game/matchers.json", registry);
    ASSERT_FALSE(list->matchers.empty());
    std::set<TypeDestroyElements> results;
    for (const auto& m : list->matchers) {
        // A matcher that lacks one of these exclusions could accept a blocker or a type supertile
        // as part of a line, so the three types are looked for in each matcher, including those
        // that leave no result element.
        for (int special : {kTypeSupertileType, kOpaqueType, kBelowDestroyType}) {
            EXPECT_NE(
                std::find(m->notMatchElementTypes.begin(), m->notMatchElementTypes.end(), special),
                m->notMatchElementTypes.end());
        }
        if (auto* r = m->MatchResultElementPrefab()) {
            const auto kind = Match3GamefieldModel::KindOf(r);
            ASSERT_TRUE(kind.has_value());
            results.insert(*kind);
        }
        // The result goes into a matched cell, never over an element outside the match.
        EXPECT_EQ(m->Pattern().at(static_cast<std::size_t>(m->MajorCellIndex())), 1);
    }
    // Comparing whole sets catches a missing kind as well as an unexpected one. Transparent
    // blockers exist in the template set but are not among the kinds a match may leave behind.
    EXPECT_EQ(results, (std::set<TypeDestroyElements>{
                           TypeDestroyElements::HORIZONTAL_LINE, TypeDestroyElements::VERTICAL_LINE,
                           TypeDestroyElements::CROSS, TypeDestroyElements::ELEMENTS_OF_TYPE}));
}

TEST_F(M3GameAssetsTest, EveryStartConfigurationLoadsAndStarts) {
    const auto paths = StartConfigs();
    ASSERT_GE(paths.size(), 5u);
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        Fresh();
        // Cleared before the templates are loaded again, so that an element left from the previous
        // configuration cannot stand in for one that this round fails to load. In the opposite
        // order the new templates would be lost.
        registry.Clear();
        LoadTemplates();
        auto generator =
            Game::Match3GamefieldGenerator::Load("m3game/generators/level_8x8.json", registry);
        auto config = Match3GamefieldStartConfig::Load(path);
        EXPECT_FALSE(config->startTextKey.empty());
        EXPECT_FALSE(config->targets.empty());
        EXPECT_LE(config->elements.size(), 64u);
        for (const auto& target : config->targets) {
            EXPECT_GT(target.count, 0);
            // For an element target, data is the plain type to collect, so it must be one the
            // generator has. Other targets are not held to that range.
            if (target.targetType == TargetType::Element) {
                EXPECT_GE(target.data, 1);
                EXPECT_LE(target.data, generator->Types());
            }
        }
        Match3GamefieldModel model(generator, config,
                                   GamefieldMatchersList::Load("m3game/matchers.json", registry),
                                   supertiles, 2, 1, 2);
        Trace t(model);
        model.Start();
        EXPECT_EQ(t.lastState, GamefieldStateType::UserInput);
        for (int i = 0; i < 64; ++i) {
            EXPECT_NE(model.GetGamefieldElement(i), nullptr);
        }
        // A failed lookup that is only logged would let the model start all the same, so the log
        // is searched in addition to the checks on the field.
        EXPECT_FALSE(engine::Log::ContainsError("Can't find"));
    }
}

// A target type may be written as a name or as a number, and both forms appear here: 0 stands for
// Element. The first target leaves out data, which must not be an error. The name has to be
// spelled as in the enumeration, with two l's in "Bellow".
TEST_F(M3GameAssetsTest, StartConfigurationFields) {
    auto config = Match3GamefieldStartConfig::Parse(
        R"({"elements": [[2, 0], [0, 1], [4, 3]],
            "targets": [{"targetType": "SupertileBellowDestroy", "count": 2},
                        {"targetType": 0, "data": 3, "count": 20}],
            "startTextKey": "task"})",
        "test.json");
    EXPECT_EQ(config->elements, (std::vector<std::pair<int, int>>{{2, 0}, {0, 1}, {4, 3}}));
    ASSERT_EQ(config->targets.size(), 2u);
    EXPECT_EQ(config->targets[0].targetType, TargetType::SupertileBellowDestroy);
    EXPECT_EQ(config->targets[0].count, 2);
    EXPECT_EQ(config->targets[1].targetType, TargetType::Element);
    EXPECT_EQ(config->targets[1].data, 3);
    EXPECT_EQ(config->startTextKey, "task");

    // The kind of a supertile accepts a number too. 6 is accepted here, while the error cases
    // below use 7, the first value past it.
    auto kind = Game::SupertileElement::Parse(R"({"typeDestroyElements": 6})", "k.json");
    EXPECT_EQ(kind->TypeDestroyElements(), TypeDestroyElements::BELOW_DESTROY);
}

TEST_F(M3GameAssetsTest, LoaderErrorsNameTheFileAndTheField) {
    struct Case {
        const char* name;
        std::function<void()> load;
        std::vector<std::string> fragments;
    };
    // Each case breaks one thing, and the fragments are the parts of the message that lead to it:
    // the file, the field with its index and, for an unknown name, the value as written. The rest
    // of the wording is left open.
    const std::vector<Case> cases = {
        {"pair of three",
         [] { Match3GamefieldStartConfig::Parse(R"({"elements": [[1, 2, 3]]})", "a.json"); },
         {"a.json", "elements[0]"}},
        {"unknown target",
         [] {
             Match3GamefieldStartConfig::Parse(
                 R"({"targets": [{"targetType": "Coin", "count": 1}]})", "b.json");
         },
         {"b.json", "targets[0].targetType", "Coin"}},
        {"target without count",
         [] { Match3GamefieldStartConfig::Parse(R"({"targets": [{"targetType": 1}]})", "c.json"); },
         {"c.json", "count"}},
        {"unknown kind",
         [] { Game::SupertileElement::Parse(R"({"typeDestroyElements": "ROUND"})", "d.json"); },
         {"d.json", "typeDestroyElements", "ROUND"}},
        {"kind out of range",
         [] { Game::SupertileElement::Parse(R"({"typeDestroyElements": 7})", "e.json"); },
         {"e.json", "typeDestroyElements"}},
        {"missing kind",
         [] { Game::SupertileElement::Parse(R"({})", "f.json"); },
         {"f.json", "typeDestroyElements"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A load that succeeds is recorded as a failure and the loop goes on to the next case. An
        // exception of another type is not caught here and fails the test.
        try {
            c.load();
            ADD_FAILURE() << "loaded";
        } catch (const engine::AssetError& e) {
            for (const auto& fragment : c.fragments) {
                EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
            }
        }
    }
}

TEST_F(M3GameAssetsTest, TemplateSetErrors) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("m3game-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of the statement, which closes the file, so its
    // text is complete before a loader opens it.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    // A valid kind, so that the repeated name is the only thing wrong with the first template set.
    write("cross.json", R"({"typeDestroyElements": "CROSS"})");
    write("repeated.json", R"({"plain": [{"name": "a", "elementType": 1}],
                              "supertiles": [{"name": "a", "kind": "cross.json", "elementType": 1}]})");
    write("nokind.json",
          R"({"supertiles": [{"name": "b", "kind": "missing.json", "elementType": 1}]})");
    write("notype.json", R"({"plain": [{"name": "c"}]})");
    // From here on asset paths are looked up in the temporary folder. The override is global, so
    // it is reset before the folder is deleted, and later tests find the real assets again.
    engine::AssetFolder::SetOverride(dir.string());
    // Messages give the path under "assets/" and not the temporary folder. For a missing kind file
    // they name that file. The three sets use the names a, b and c, so an element left in the
    // shared registry by one cannot clash with the next.
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"repeated.json", {"assets/repeated.json", "supertiles[0].name", "'a'"}},
        {"nokind.json", {"missing.json"}},
        {"notype.json", {"assets/notype.json", "elementType"}},
    };
    for (const auto& [file, fragments] : cases) {
        SCOPED_TRACE(file);
        try {
            Game::SupertileTemplates::Load(file, registry);
            ADD_FAILURE() << "loaded";
        } catch (const engine::AssetError& e) {
            for (const auto& fragment : fragments) {
                EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
            }
        }
    }
    engine::AssetFolder::Reset();
    std::filesystem::remove_all(dir);
}

TEST_F(M3GameAssetsTest, KindNamesAsWritten) {
    const std::vector<std::pair<TypeDestroyElements, std::string>> names = {
        {TypeDestroyElements::HORIZONTAL_LINE, "HORIZONTAL_LINE"},
        {TypeDestroyElements::VERTICAL_LINE, "VERTICAL_LINE"},
        {TypeDestroyElements::CROSS, "CROSS"},
        {TypeDestroyElements::ELEMENTS_OF_TYPE, "ELEMENTS_OF_TYPE"},
        {TypeDestroyElements::OPAQUE_BLOCKER, "OPAQUE_BLOCKER"},
        {TypeDestroyElements::TRANSPARENT_BLOCKER, "TRANSPARENT_BLOCKER"},
        {TypeDestroyElements::BELOW_DESTROY, "BELOW_DESTROY"},
    };
    // Checks both directions, so a name that is written can also be read back as the same kind.
    for (const auto& [kind, name] : names) {
        EXPECT_EQ(Game::ToString(kind), name);
        EXPECT_EQ(Game::TypeDestroyElementsFromName(name), kind);
    }
    // A value without a name is written as its number, which keeps a message readable even for a
    // kind outside the enumeration.
    EXPECT_EQ(std::string(Game::ToString(static_cast<TypeDestroyElements>(9))), "9");
}

}  // namespace
}  // namespace m3gametest

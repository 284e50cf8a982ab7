/*
 * Covers loading JSON with LoadJsonAsset and reading typed values from it with RequireField and
 * OptionalField. The fixture points AssetFolder at a TempFolder, so a test writes a file below
 * matchers and loads it by its relative name, while messages show that name with assets/ in front.
 * ErrorOf turns an AssetError into text, which lets the tests compare whole messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "engine/io/File.h"
#include "engine/io/Json.h"
#include "io/TempFolder.h"

using engine::AssetError;
using engine::Json;

namespace {

class JsonAssetTest : public ::testing::Test {
  protected:
    // The folder has to exist before a test writes into it, and the override has to be set before
    // the first load looks for a file.
    void SetUp() override {
        std::filesystem::create_directories(dir / "matchers");
        engine::AssetFolder::SetOverride(dir.Path());
    }
    // The override is shared by the whole process, so it is dropped before the temporary folder
    // goes away with the fixture.
    void TearDown() override { engine::AssetFolder::Reset(); }

    void Write(const std::string& rel, const std::string& text) {
        engine::File::WriteText(dir / rel, text);
    }

    TempFolder dir;
};

// Only AssetError is turned into text. An exception of another type passes through and fails the
// test, and "(no error)" cannot be mistaken for a real message.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST_F(JsonAssetTest, ReadsRequiredAndOptionalFields) {
    Write("matchers/line3.json",
          R"({"width": 3, "scale": 0.5, "name": "line", "pattern": [1, 2, 3],
              "names": {"a": "x"}, "ratio": 2, "nothing": null})");
    const engine::JsonFile f = engine::LoadJsonAsset("matchers/line3.json");
    EXPECT_EQ(f.name, "assets/matchers/line3.json");
    EXPECT_EQ(engine::RequireField<int>(f.root, "width", f.name), 3);
    EXPECT_FLOAT_EQ(engine::RequireField<float>(f.root, "scale", f.name), 0.5f);
    EXPECT_FLOAT_EQ(engine::RequireField<float>(f.root, "ratio", f.name), 2.0f)
        << "an integer is a number too";
    EXPECT_EQ(engine::RequireField<std::string>(f.root, "name", f.name), "line");
    EXPECT_EQ(engine::RequireField<std::vector<int>>(f.root, "pattern", f.name),
              (std::vector<int>{1, 2, 3}));
    EXPECT_EQ((engine::RequireField<std::map<std::string, std::string>>(f.root, "names", f.name)),
              (std::map<std::string, std::string>{{"a", "x"}}));
    // The fallback is used for a field that is absent (height gives 9) and for one that is null
    // (nothing gives 4). A field with a value wins over it: width gives 3, not 9.
    EXPECT_EQ(engine::OptionalField<int>(f.root, "height", f.name, 9), 9);
    EXPECT_EQ(engine::OptionalField<int>(f.root, "nothing", f.name, 4), 4);
    EXPECT_EQ(engine::OptionalField<int>(f.root, "width", f.name, 9), 3);
}

TEST_F(JsonAssetTest, ErrorsNameTheFileAndTheField) {
    Write("matchers/line3.json",
          R"({"width": "3", "pattern": [1, "x"], "big": 3000000000, "neg": -1, "flag": 1})");
    const engine::JsonFile f = engine::LoadJsonAsset("matchers/line3.json");
    const std::string file = "assets/matchers/line3.json: field ";
    struct Case {
        std::function<void()> read;
        std::string message;
    };
    // The lambdas capture f by reference and run in the loop below, while f is still alive. Array
    // elements count from 0, so "x" in [1, "x"] is element 1. 3000000000 is an integer but lies
    // above the int limit of 2147483647, hence "out of range" and not a wrong type. The last case
    // shows that OptionalField does not hide a value of the wrong type behind its fallback.
    const Case cases[] = {
        {[&] { engine::RequireField<int>(f.root, "width", f.name); },
         file + "'width': expected an integer (found a string)"},
        {[&] { engine::RequireField<int>(f.root, "height", f.name); }, file + "'height': missing"},
        {[&] { engine::RequireField<std::vector<int>>(f.root, "pattern", f.name); },
         file + "'pattern': expected an array of integers (element 1: found a string)"},
        {[&] { engine::RequireField<int>(f.root, "big", f.name); },
         file + "'big': expected an integer (found 3000000000, out of range)"},
        {[&] { engine::RequireField<unsigned>(f.root, "neg", f.name); },
         file + "'neg': expected a non-negative integer (found -1, out of range)"},
        {[&] { engine::RequireField<bool>(f.root, "flag", f.name); },
         file + "'flag': expected a boolean (found an integer)"},
        {[&] { engine::OptionalField<float>(f.root, "width", f.name, 0.0f); },
         file + "'width': expected a number (found a string)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.read), c.message);
    }
    // The same error also carries the file and the field separately, so callers need not parse the
    // message.
    try {
        engine::RequireField<int>(f.root, "width", f.name);
    } catch (const AssetError& e) {
        EXPECT_EQ(e.file(), "assets/matchers/line3.json");
        EXPECT_EQ(e.field(), "width");
    }
}

TEST_F(JsonAssetTest, MissingAndMalformedFiles) {
    Write("matchers/broken.json", "{\"width\": 3,");
    const std::string missing = ErrorOf([] { engine::LoadJsonAsset("matchers/none.json"); });
    // rfind with position 0 tests for a prefix, which leaves the rest of the message, the detail
    // of the failure, open.
    EXPECT_EQ(missing.rfind("assets/matchers/none.json: cannot open", 0), 0u) << missing;
    const std::string broken = ErrorOf([] { engine::LoadJsonAsset("matchers/broken.json"); });
    EXPECT_EQ(broken.rfind("assets/matchers/broken.json: invalid JSON at byte", 0), 0u) << broken;
    const std::string notObject =
        ErrorOf([] { engine::RequireField<int>(Json::array(), "width", "a.json"); });
    EXPECT_EQ(notObject, "a.json: field 'width': expected to be inside an object, found an array");
}

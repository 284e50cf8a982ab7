// Numbers too large for what reads them: the error is the loaders' own, naming the file (and
// the field, where one is at fault), never a library's error without the file's name.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/File.h"
#include "engine/io/Json.h"
#include "io/TempFolder.h"

namespace {

// Points AssetFolder at a temporary folder with a levels directory for the tests that load from
// disk, and restores it afterwards.
class JsonRangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "levels");
        engine::AssetFolder::SetOverride(dir.Path());
    }
    void TearDown() override { engine::AssetFolder::Reset(); }
    TempFolder dir;
};

// The error a load gives, whatever its type: "(no error)" when there is none.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const engine::AssetError& e) {
        return std::string("AssetError: ") + e.what();
    } catch (const std::exception& e) {
        // The prefix shows which kind of exception arrived, so a library error that slips through
        // the loader fails the comparison even if its text mentions the range.
        return std::string("other error: ") + e.what();
    }
    return "(no error)";
}

TEST_F(JsonRangeTest, ANumberBeyondADoubleIsAnAssetErrorNamingTheFile) {
    // A double ends near 1.8e308, so 1e400 and 2E+999 do not fit. The last text has an array as
    // its root, so the error has no field to name and must still name the file.
    for (const char* text : {R"({"speed": 1e400})", R"({"speed": -1e400})", R"([0, 2E+999])"}) {
        SCOPED_TRACE(text);
        engine::File::WriteText(dir / "levels/huge.json", text);
        const std::string error = ErrorOf([] { engine::LoadJsonAsset("levels/huge.json"); });
        EXPECT_EQ(error.rfind("AssetError: assets/levels/huge.json: ", 0), 0u) << error;
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
        // The same text given straight to ParseJson must fail alike, under the name the caller
        // passes.
        const std::string parsed = ErrorOf([&] { engine::ParseJson(text, "inline.json"); });
        EXPECT_EQ(parsed.rfind("AssetError: inline.json: ", 0), 0u) << parsed;
    }
}

TEST_F(JsonRangeTest, ADoubleBeyondAFloatIsOutOfRangeForAFloatField) {
    // These numbers all fit a double, so parsing succeeds and the range is checked when a field is
    // read. A float ends near 3.4e38: 3.0e38 passes and 1e39 does not. In "wide", element 0
    // converts and element 1 is the one reported.
    const engine::Json root = engine::ParseJson(
        R"({"far": 1e39, "near": -1e39, "fine": 3.0e38, "wide": [1, 1e300]})", "a.json");
    EXPECT_EQ(ErrorOf([&] { engine::RequireField<float>(root, "far", "a.json"); }),
              "AssetError: a.json: field 'far': expected a number (found 1e+39, out of range)");
    EXPECT_EQ(ErrorOf([&] { engine::RequireField<float>(root, "near", "a.json"); }),
              "AssetError: a.json: field 'near': expected a number (found -1e+39, out of range)");
    EXPECT_EQ(ErrorOf([&] { engine::RequireField<std::vector<float>>(root, "wide", "a.json"); }),
              "AssetError: a.json: field 'wide': expected an array of numbers (element 1: found "
              "1e+300, out of range)");
    EXPECT_FLOAT_EQ(engine::RequireField<float>(root, "fine", "a.json"), 3.0e38f);
    // The field refused as a float is valid as a double, so the limit belongs to the requested
    // type.
    EXPECT_DOUBLE_EQ(engine::RequireField<double>(root, "far", "a.json"), 1e39);
}

}  // namespace

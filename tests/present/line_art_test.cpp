// Our SVG art: a stroked path that gives no fill is filled black by the rasteriser, so a line
// drawing meant as strokes only (an easel's legs, an arrow) must say fill="none" as soon as
// one of its pieces can enclose an area.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace {

// Whether a path's outline can enclose an area: a piece (from one M to the next) with a curve,
// an arc or a closing Z, or one with three or more points.
bool EnclosesArea(const std::string& d) {
    if (d.find_first_of("CcSsQqTtAaZz") != std::string::npos)
        return true;
    int points = 0;
    int numbers = 0;  // of the current command
    char command = 0;
    std::istringstream in(d);
    while (in >> std::ws && in.peek() != EOF) {
        const char c = static_cast<char>(in.peek());
        if (std::isalpha(static_cast<unsigned char>(c))) {
            in.get();
            command = c;
            numbers = 0;
            if (c == 'M' || c == 'm')
                points = 0;
            continue;
        }
        double value = 0;
        if (c == ',' || !(in >> value)) {
            in.clear();
            in.get();
            continue;
        }
        ++numbers;
        const bool onePerPoint = std::strchr("HhVv", command) != nullptr;
        if (onePerPoint || numbers % 2 == 0)
            ++points;
        if (points >= 3)
            return true;
    }
    return false;
}

std::vector<std::string> UnfilledShapes(const std::string& svg) {
    std::vector<std::string> found;
    static const std::regex element(R"(<(path|polyline)\b[^>]*>)");
    static const std::regex pathData(R"re(\b(d|points)="([^"]*)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
         it != std::sregex_iterator(); ++it) {
        const std::string tag = it->str();
        if (tag.find("stroke=") == std::string::npos || tag.find("fill=") != std::string::npos ||
            tag.find("class=") != std::string::npos)
            continue;
        std::smatch data;
        if (!std::regex_search(tag, data, pathData))
            continue;
        const bool polyline = tag.rfind("<polyline", 0) == 0;
        if (polyline || EnclosesArea(data[2].str()))
            found.push_back(tag);
    }
    return found;
}

TEST(LineArtTest, TheCheckTellsALineFromAShape) {
    EXPECT_FALSE(EnclosesArea("M220 190 L380 180"));
    EXPECT_FALSE(EnclosesArea("M40 4 V76 M4 40 H76"));
    EXPECT_FALSE(EnclosesArea("M260 390 L260 230 M260 230 L200 130"));
    EXPECT_TRUE(EnclosesArea("M450 380 L520 120 L590 380 M470 300 L570 300"));
    EXPECT_TRUE(EnclosesArea("M480 180 Q 520 140 560 190"));
}

TEST(LineArtTest, NoStrokedArtIsFilledBlackByAccident) {
    const std::filesystem::path root = engine::Sprite::ArtRoot();
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".svg")
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& tag : UnfilledShapes(text.str()))
            ADD_FAILURE() << entry.path().lexically_relative(root).string() << ": " << tag;
    }
    EXPECT_GT(files, 50);
}

}  // namespace

/*
 * Reads a level layout from JSON and checks it before a config object exists. Both loaders differ
 * only in where they find the file and hand the result to Parse. Parse checks the bottle count
 * first, then the list against that count, then each bottle's coins, and the first failure ends
 * the read with an error.
 */
#include "colorsort/WaterColorSortPuzzleConfig.h"

#include "colorsort/Bottle.h"
#include "engine/io/AssetError.h"
#include "engine/io/Json.h"

namespace {

WaterColorSortPuzzleConfig Parse(const engine::JsonFile& file) {
    const int amount = engine::RequireField<int>(file.root, "amountBottles", file.name);
    if (amount < 0)
        engine::ThrowFieldError(file.name, "amountBottles",
                                "expected a count of bottles, found " + std::to_string(amount));
    const engine::Json& list = engine::RequireMember(file.root, "bottles", file.name);
    if (!list.is_array())
        engine::ThrowFieldError(
            file.name, "bottles",
            "expected an array (found " + engine::DescribeJsonValue(list) + ")");
    // The list may be longer than amountBottles: with 5 and seven entries, all seven are checked
    // and kept, while AmountBottles() still gives 5.
    if (static_cast<int>(list.size()) < amount)
        engine::ThrowFieldError(file.name, "bottles",
                                "expected at least " + std::to_string(amount) +
                                    " bottles (amountBottles), found " +
                                    std::to_string(list.size()));
    std::vector<BottleConfig> bottles;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Built for error messages, so that a bad entry can be found in the file; the second coin
        // of the third bottle reads bottles[2].coins[1].
        const std::string field = "bottles[" + std::to_string(i) + "].coins";
        const engine::Json& coins = engine::RequireMember(list[i], "coins", file.name);
        const auto names = engine::JsonAs<std::vector<std::string>>(coins, field, file.name);
        if (static_cast<int>(names.size()) > Bottle::MAX_COLORS_IN_BOTTLE)
            engine::ThrowFieldError(file.name, field,
                                    "a bottle holds at most " +
                                        std::to_string(Bottle::MAX_COLORS_IN_BOTTLE) +
                                        " coins, found " + std::to_string(names.size()));
        // An empty coin list is valid and gives an empty bottle. Colours keep the order of the
        // file, bottom first.
        BottleConfig bottle;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::optional<CoinColor> color = CoinColorFromName(names[k]);
            if (!color)
                engine::ThrowFieldError(
                    file.name, field + "[" + std::to_string(k) + "]",
                    "expected brown, silver, yellow or gold, found '" + names[k] + "'");
            bottle.coins.push_back(*color);
        }
        bottles.push_back(std::move(bottle));
    }
    return WaterColorSortPuzzleConfig(amount, std::move(bottles));
}

}  // namespace

WaterColorSortPuzzleConfig WaterColorSortPuzzleConfig::FromFile(const std::string& path) {
    return Parse(engine::LoadJsonFile(path));
}

WaterColorSortPuzzleConfig WaterColorSortPuzzleConfig::LoadAsset(std::string_view relativePath) {
    return Parse(engine::LoadJsonAsset(relativePath));
}

/*
 * Builds a supertile kind descriptor from JSON, taken from an asset or from text, with both routes
 * ending in the same FromJson so that they accept the same input and raise the same errors.
 */
#include "m3game/SupertileElement.h"

#include "engine/io/Json.h"

namespace Tovrel::VantleMatch3Game {

namespace {

std::shared_ptr<SupertileElement> FromJson(const engine::Json& root, const std::string& file) {
    // The field is required: the HORIZONTAL_LINE default of the class does not stand in for a
    // missing one.
    const engine::Json& value = engine::RequireMember(root, "typeDestroyElements", file);
    if (value.is_string()) {
        const auto name = value.get<std::string>();
        const auto kind = TypeDestroyElementsFromName(name);
        if (!kind) {
            engine::ThrowFieldError(file, "typeDestroyElements",
                                    "unknown supertile kind '" + name + "'");
        }
        return std::make_shared<SupertileElement>(*kind);
    }
    const int number = engine::JsonAs<int>(value, "typeDestroyElements", file);
    // BELOW_DESTROY serves as the highest valid number, so 6 passes and 7 is refused. A kind added
    // after it needs this bound moved.
    if (number < 0 || number > static_cast<int>(TypeDestroyElements::BELOW_DESTROY)) {
        engine::ThrowFieldError(file, "typeDestroyElements",
                                "unknown supertile kind " + std::to_string(number));
    }
    return std::make_shared<SupertileElement>(static_cast<TypeDestroyElements>(number));
}

}  // namespace

std::shared_ptr<SupertileElement> SupertileElement::Load(const std::string& assetPath) {
    const engine::JsonFile file = engine::LoadJsonAsset(assetPath);
    return FromJson(file.root, file.name);
}

std::shared_ptr<SupertileElement> SupertileElement::Parse(const std::string& jsonText,
                                                          const std::string& fileLabel) {
    return FromJson(engine::ParseJson(jsonText, fileLabel), fileLabel);
}

}  // namespace Tovrel::VantleMatch3Game

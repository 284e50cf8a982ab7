#pragma once
// The kind descriptor of a supertile: a small configuration asset that supertile templates
// refer to. One asset per kind is enough; templates of the same kind share it.

#include <memory>
#include <string>

#include "m3game/TypeDestroyElements.h"

namespace Tovrel::VantleMatch3Game {

class SupertileElement {
  public:
    SupertileElement() = default;
    explicit SupertileElement(Tovrel::VantleMatch3Game::TypeDestroyElements kind)
        : typeDestroyElements(kind) {}

    Tovrel::VantleMatch3Game::TypeDestroyElements TypeDestroyElements() const {
        return typeDestroyElements;
    }

    /// Loads a kind asset (JSON): {"typeDestroyElements": "CROSS"} (the enumeration name, or
    /// its number). `assetPath` is relative to the assets folder. Errors name the file and the
    /// field (engine::AssetError).
    static std::shared_ptr<SupertileElement> Load(const std::string& assetPath);
    /// The same from JSON text; `fileLabel` names the source in errors.
    static std::shared_ptr<SupertileElement> Parse(const std::string& jsonText,
                                                   const std::string& fileLabel);

  private:
    Tovrel::VantleMatch3Game::TypeDestroyElements typeDestroyElements =
        Tovrel::VantleMatch3Game::TypeDestroyElements::HORIZONTAL_LINE;
};

}  // namespace Tovrel::VantleMatch3Game

#pragma once
// Sprite: a picture file in the art folder (SVG or PNG) with its size in world units. Sprites
// are loaded once per (path, pixels per unit) and live for the whole run, so a Sprite* can be
// stored and compared freely; nullptr means "no sprite".

#include <string>

#include "engine/core/Math.h"

namespace engine {

class Sprite {
  public:
    /// The art folder sprite paths are relative to: "art" in the asset folder unless set.
    static std::string ArtRoot();
    static void SetArtRoot(std::string dir);

    /// A sprite whose world size is its intrinsic pixel size / pixelsPerUnit. The intrinsic size
    /// is read from the file's header (SVG width/height or viewBox, PNG IHDR); a file that cannot
    /// be read logs an error once and gets a 100x100 pixel size, so a typo shows as a square.
    static Sprite* Load(const std::string& path, float pixelsPerUnit = 100.0f);
    /// A sprite with an explicit size in world units.
    static Sprite* Create(const std::string& path, Vector2 worldSize);

    const std::string& Path() const { return path_; }
    /// File name without folder and extension, as shown in dumps ("bottle" for "cs/bottle.svg").
    const std::string& Name() const { return name_; }
    Vector2 PixelSize() const { return pixelSize_; }
    /// Size in world units when drawn at scale 1.
    Vector2 WorldSize() const { return worldSize_; }

    /// Intrinsic size of a picture file in pixels, or {0, 0} when it cannot be read.
    static Vector2 ReadPixelSize(const std::string& fullPath);

    Sprite(std::string path, Vector2 pixelSize, Vector2 worldSize);

  private:
    std::string path_;
    std::string name_;
    Vector2 pixelSize_;
    Vector2 worldSize_;
};

}  // namespace engine

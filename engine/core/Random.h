#pragma once
// The game's one shared random source. Unseeded by default; `--seed` and tests seed it or
// install a scripted source.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class IRandomSource {
  public:
    virtual ~IRandomSource() = default;
    /// Integer in [minInclusive, maxExclusive); returns minInclusive when max <= min.
    virtual int Range(int minInclusive, int maxExclusive) = 0;
    /// Float in [minInclusive, maxInclusive].
    virtual float Range(float minInclusive, float maxInclusive) = 0;
};

/// A source that hands out a written-down list of draws, so a test can script a reshuffle
/// or a placement exactly. Each integer draw must lie within its requested range; running
/// out or a draw out of range throws std::logic_error naming the draw.
class ScriptedRandom final : public IRandomSource {
  public:
    explicit ScriptedRandom(std::vector<int> ints, std::vector<float> floats = {});
    int Range(int minInclusive, int maxExclusive) override;
    float Range(float minInclusive, float maxInclusive) override;

  private:
    std::vector<int> ints_;
    std::vector<float> floats_;
    std::size_t nextInt_ = 0;
    std::size_t nextFloat_ = 0;
};

class Random {
  public:
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    static float Value();
    /// Replaces the source by a seeded standard generator.
    static void Seed(std::uint64_t seed);
    /// Installs another source (a scripted one in tests).
    static void SetSource(std::unique_ptr<IRandomSource> source);
    /// Back to a fresh unseeded source.
    static void Reset();
};

}  // namespace engine

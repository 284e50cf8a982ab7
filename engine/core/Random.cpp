/*
 * Every draw goes through the static Random functions, which forward to the one IRandomSource
 * owned by Source(). That source is either a generator started from a seed or a list of
 * written-down draws, and callers cannot tell which. Seed, SetSource and Reset replace the owning
 * pointer, so the previous source and its position in the sequence are destroyed. Integer and
 * float draws share one generator in the seeded source but have separate lists and positions in
 * the scripted one.
 */
#include "engine/core/Random.h"

#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// The draws are computed here rather than with the standard distributions, whose results
// differ between standard libraries: a seed gives the same game on every build.
class SeededRandom final : public IRandomSource {
  public:
    explicit SeededRandom(std::uint64_t seed) : gen_(seed) {}

    int Range(int minInclusive, int maxExclusive) override {
        if (maxExclusive <= minInclusive)
            return minInclusive;
        // Widened before subtracting, since the full int range spans 4294967295, which would
        // overflow an int.
        const std::uint64_t span = static_cast<std::uint64_t>(
            static_cast<std::int64_t>(maxExclusive) - static_cast<std::int64_t>(minInclusive));
        // Rejection keeps every value equally likely.
        const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                    std::numeric_limits<std::uint64_t>::max() % span;
        // The limit is a multiple of span, so v % span is even below it. With span 10 it is the
        // largest 64-bit value minus 5, and the six outputs from there up are drawn again.
        std::uint64_t v;
        do {
            v = gen_();
        } while (v >= limit);
        return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                                static_cast<std::int64_t>(v % span));
    }

    float Range(float minInclusive, float maxInclusive) override {
        // 2^24 + 1 equally spaced steps from 0 to 1, both ends reachable.
        constexpr std::uint64_t kSteps = std::uint64_t{1} << 24;
        // Consumes one output even when both bounds are equal, unlike the integer overload.
        const std::uint64_t k = gen_() % (kSteps + 1);
        // Returned directly because the sum below could round to a neighbour of the upper bound.
        if (k == kSteps)
            return maxInclusive;
        const float t = static_cast<float>(static_cast<double>(k) / static_cast<double>(kSteps));
        const float v = minInclusive + (maxInclusive - minInclusive) * t;
        // The bounds may come in either order; sorting them lets the clamp catch results rounded
        // past an end.
        const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
        const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
        return v < lo ? lo : (v > hi ? hi : v);
    }

  private:
    std::mt19937_64 gen_;
};

std::uint64_t FreshSeed() {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

std::unique_ptr<IRandomSource>& Source() {
    // Built on first use and returned by reference, so that assigning to the result swaps the
    // source for everyone.
    static std::unique_ptr<IRandomSource> source = std::make_unique<SeededRandom>(FreshSeed());
    return source;
}

// Gives six decimals, so a value just outside a bound can print the same as the bound.
std::string FloatText(float v) {
    std::string s = std::to_string(v);
    return s;
}

}  // namespace

ScriptedRandom::ScriptedRandom(std::vector<int> ints, std::vector<float> floats)
    : ints_(std::move(ints)), floats_(std::move(floats)) {}

// A draw whose range holds one value only (max <= min) is not taken from the script: the
// answer is fixed, exactly as with the seeded source, which consumes nothing for it either.
int ScriptedRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Built before the checks because both errors use it; the draw number counts from 1.
    const std::string what = "ScriptedRandom: int draw #" + std::to_string(nextInt_ + 1) + " in [" +
                             std::to_string(minInclusive) + ", " + std::to_string(maxExclusive) +
                             ")";
    if (nextInt_ >= ints_.size()) {
        throw std::logic_error(what + ": the script has run out (" + std::to_string(ints_.size()) +
                               " int draws written)");
    }
    const int v = ints_[nextInt_];
    if (v < minInclusive || v >= maxExclusive) {
        throw std::logic_error(what + ": scripted value " + std::to_string(v) + " is out of range");
    }
    // Advanced only after both checks pass, so a failed draw stays next in the script.
    ++nextInt_;
    return v;
}

float ScriptedRandom::Range(float minInclusive, float maxInclusive) {
    // Equal bounds still take an entry here, just as the seeded source spends an output on them.
    const std::string what = "ScriptedRandom: float draw #" + std::to_string(nextFloat_ + 1) +
                             " in [" + FloatText(minInclusive) + ", " + FloatText(maxInclusive) +
                             "]";
    if (nextFloat_ >= floats_.size()) {
        throw std::logic_error(what + ": the script has run out (" +
                               std::to_string(floats_.size()) + " float draws written)");
    }
    const float v = floats_[nextFloat_];
    const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    // Written as a negation so that a scripted NaN, which fails both comparisons, is rejected too.
    if (!(v >= lo && v <= hi)) {
        throw std::logic_error(what + ": scripted value " + FloatText(v) + " is out of range");
    }
    ++nextFloat_;
    return v;
}

int Random::Range(int minInclusive, int maxExclusive) {
    return Source()->Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
    return Source()->Range(minInclusive, maxInclusive);
}
float Random::Value() {
    return Range(0.0f, 1.0f);
}
void Random::Seed(std::uint64_t seed) {
    Source() = std::make_unique<SeededRandom>(seed);
}
void Random::SetSource(std::unique_ptr<IRandomSource> source) {
    // A null argument installs a freshly seeded generator, which keeps Source() non-null for the
    // forwarding calls.
    Source() = source ? std::move(source) : std::make_unique<SeededRandom>(FreshSeed());
}
void Random::Reset() {
    Source() = std::make_unique<SeededRandom>(FreshSeed());
}

}  // namespace engine

// The piecewise curves point by point (one check inside every piece) and every curve sampled
// densely: a wrong constant in one piece shows as a wrong point, a jump, or an overshoot that
// makes a falling piece pop past its cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/tween/Ease.h"
#include "support/EaseName.h"

using engine::Ease;
using engine::Evaluate;

namespace {

constexpr Ease kLast = Ease::InOutFlash;

struct Point {
    Ease ease;
    float t;
    float expected;  // the textbook value
    const char* piece;
};

// The bounce is four parabolas meeting at 1/2.75, 2/2.75 and 2.5/2.75; the in and in-out
// bounces reuse them mirrored and halved. The elastics are checked on several lobes, the
// in-out one on both halves.
const Point kPoints[] = {
    {Ease::OutBounce, 0.2f, 0.3025f, "first fall"},
    {Ease::OutBounce, 0.5f, 0.765625f, "first bounce"},
    {Ease::OutBounce, 0.8f, 0.94f, "second bounce"},
    {Ease::OutBounce, 0.95f, 0.98453125f, "last bounce"},
    {Ease::InBounce, 0.8f, 0.6975f, "last rise"},
    {Ease::InBounce, 0.5f, 0.234375f, "first bounce"},
    {Ease::InBounce, 0.2f, 0.06f, "second bounce"},
    {Ease::InBounce, 0.05f, 0.01546875f, "last bounce"},
    {Ease::InOutBounce, 0.4f, 0.34875f, "first half, first fall"},
    {Ease::InOutBounce, 0.25f, 0.1171875f, "first half, first bounce"},
    {Ease::InOutBounce, 0.1f, 0.03f, "first half, second bounce"},
    {Ease::InOutBounce, 0.025f, 0.007734375f, "first half, last bounce"},
    {Ease::InOutBounce, 0.6f, 0.65125f, "second half, first fall"},
    {Ease::InOutBounce, 0.75f, 0.8828125f, "second half, first bounce"},
    {Ease::InOutBounce, 0.9f, 0.97f, "second half, second bounce"},
    {Ease::InOutBounce, 0.975f, 0.992265625f, "second half, last bounce"},
    {Ease::OutElastic, 0.1f, 1.25f, "first swing"},
    {Ease::OutElastic, 0.3f, 0.875f, "second swing"},
    {Ease::OutElastic, 0.6f, 0.984375f, "fourth swing"},
    {Ease::OutElastic, 0.9f, 0.998046875f, "last swing"},
    {Ease::InElastic, 0.9f, -0.25f, "last swing"},
    {Ease::InElastic, 0.7f, 0.125f, "second to last swing"},
    {Ease::InElastic, 0.4f, 0.015625f, "a middle swing"},
    {Ease::InElastic, 0.1f, 0.001953125f, "first swing"},
    {Ease::InOutElastic, 0.1f, 0.0003391566f, "first half, early"},
    {Ease::InOutElastic, 0.3f, 0.0239388888f, "first half"},
    {Ease::InOutElastic, 0.45f, 0.0434120444f, "first half, late"},
    {Ease::InOutElastic, 0.55f, 0.9565879556f, "second half, early"},
    {Ease::InOutElastic, 0.7f, 0.9760611112f, "second half"},
    {Ease::InOutElastic, 0.9f, 0.9996608434f, "second half, late"},
};

TEST(EasePieces, EveryPieceOfTheBouncesAndElasticsHitsItsTextbookValue) {
    for (const Point& p : kPoints) {
        SCOPED_TRACE(std::string(EaseName(p.ease)) + " " + p.piece +
                     " at t=" + std::to_string(p.t));
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 2e-6f);
    }
}

bool MayOvershoot(Ease e) {
    return e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack ||
           e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic;
}

bool Rises(Ease e) {
    // Everything but the curves that overshoot, bounce or blink only ever moves forward.
    const std::string name = EaseName(e);
    return !MayOvershoot(e) && name.find("Bounce") == std::string::npos &&
           name.find("Flash") == std::string::npos;
}

// The largest change between neighbouring samples of [from, to] taken `n` apart.
float LargestMove(Ease ease, float from, float to, int n) {
    float largest = 0.0f;
    float previous = Evaluate(ease, from);
    for (int i = 1; i <= n; ++i) {
        const float v = Evaluate(ease, from + (to - from) * static_cast<float>(i) / n);
        largest = std::max(largest, std::fabs(v - previous));
        previous = v;
    }
    return largest;
}

TEST(EasePieces, DenseSamplingFindsNoJumpAndNoOvershootWhereNoneBelongs) {
    // Where neighbouring samples differ by more than a slope of 16 allows (the elastics' first
    // swings come near it; a change under 0.2% of the way, like the textbook expo curves'
    // 1/1024 step at their ends, cannot be seen), the stretch between them is sampled 256
    // times more finely: a jump stays as large however closely it is sampled, a steep but
    // unbroken stretch (the circular curves' vertical ends) falls apart into small steps.
    constexpr int kSamples = 8192;
    constexpr float kStep = 1.0f / kSamples;
    constexpr float kGentle = 16.0f * kStep;
    for (int e = 0; e <= static_cast<int>(kLast); ++e) {
        const Ease ease = static_cast<Ease>(e);
        SCOPED_TRACE(EaseName(ease));
        float previous = Evaluate(ease, 0.0f);
        float lowest = previous;
        float highest = previous;
        bool rising = true;
        int steepStretches = 0;
        for (int i = 1; i <= kSamples; ++i) {
            const float t = static_cast<float>(i) * kStep;
            const float v = Evaluate(ease, t);
            ASSERT_TRUE(std::isfinite(v)) << "t=" << t;
            const float move = std::fabs(v - previous);
            if (move > kGentle) {
                ++steepStretches;
                const float finest = LargestMove(ease, t - kStep, t, 256);
                EXPECT_LT(finest, 0.5f * move) << "a jump of " << move << " just before t=" << t;
            }
            rising = rising && v >= previous - 1e-6f;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            previous = v;
        }
        EXPECT_LT(steepStretches, kSamples / 8) << "most of the curve should be gentle";
        if (!MayOvershoot(ease)) {
            EXPECT_GE(lowest, -1e-6f);
            EXPECT_LE(highest, 1.0f + 1e-6f);
        }
        if (Rises(ease)) {
            EXPECT_TRUE(rising);
        }
    }
}

TEST(EasePieces, InOutCurvesAreSymmetricAndOutCurvesMirrorTheirInCurves) {
    // in-out(1 - t) = 1 - in-out(t) checks the second half of every in-out curve, and
    // out(t) = 1 - in(1 - t) checks each out curve against its in curve.
    for (int e = 0; e <= static_cast<int>(kLast); ++e) {
        const Ease ease = static_cast<Ease>(e);
        const std::string name = EaseName(ease);
        for (float t : {0.05f, 0.2f, 0.37f, 0.45f}) {
            SCOPED_TRACE(name + " at t=" + std::to_string(t));
            if (name.rfind("InOut", 0) == 0) {
                EXPECT_NEAR(Evaluate(ease, 1.0f - t), 1.0f - Evaluate(ease, t), 2e-5f);
            } else if (name.rfind("Out", 0) == 0) {
                const Ease in = static_cast<Ease>(e - 1);
                ASSERT_EQ(std::string(EaseName(in)), "In" + name.substr(3));
                EXPECT_NEAR(Evaluate(ease, t), 1.0f - Evaluate(in, 1.0f - t), 2e-5f);
            }
        }
    }
}

}  // namespace

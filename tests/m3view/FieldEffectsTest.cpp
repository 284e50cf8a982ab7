// What the field shows beside the pieces: beams along a line supertile's line, sparks from a
// type supertile, a crate cracking, the boosters' flashes, the hint's glow and the landing cue;
// each inside the field's sequence, so that input stays locked until the last one has ended.

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "m3view/BoosterEffect.h"

namespace m3viewtest {
namespace {

using engine::Vector3;
using Game::TypeDestroyElements;

class FieldEffectsTest : public ViewTest {
  protected:
    engine::Sprite* beam = engine::Sprite::Create("test/beam.svg", {1.0f, 0.5f});
    engine::Sprite* spark = engine::Sprite::Create("test/spark.svg", {0.5f, 0.5f});
    engine::Sprite* glow = engine::Sprite::Create("test/glow.svg", {1.1f, 1.1f});
    engine::Sprite* cracked = engine::Sprite::Create("test/cracked.svg", {1.0f, 1.0f});

    /// Starts the level with the effects' pictures given to the view.
    void Start(const std::vector<std::string>& picture) {
        model = MakeModel(picture);
        MakeView();
        field->effectArt = {beam, spark, glow, cracked};
        Frames(1);
        field->StartMatch3Game(model, {MakeTarget(TargetType::Element, 1, 50)});
        PlayOut();
        sounds.clear();
    }
    std::vector<engine::GameObject*> Children(const engine::GameObject* parent,
                                              const std::string& name) const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* child : parent->Children()) {
            if (child->Name() == name)
                out.push_back(child);
        }
        return out;
    }
    /// The two ends of a beam (local to the field): it lies along its turn, as long as its
    /// x scale (the test picture is one unit long).
    static std::pair<Vector3, Vector3> Ends(const engine::GameObject* go) {
        const float turn = go->LocalEulerAngles().z * engine::math::kDeg2Rad;
        const Vector3 half =
            Vector3{std::cos(turn), std::sin(turn), 0.0f} * (go->LocalScale().x * 0.5f);
        return {go->LocalPosition() - half, go->LocalPosition() + half};
    }
    static bool Near(Vector3 a, Vector3 b) {
        return std::fabs(a.x - b.x) < 0.02f && std::fabs(a.y - b.y) < 0.02f;
    }
};

// The booster's hammer fires a supertile standing at (2, 2) of a 4 × 4 field whose cells are
// one unit apart, so the field's edges are at x −0.5 and 3.5, y 0.5 and −3.5.
TEST_F(FieldEffectsTest, LineSupertilesShootBeamsToTheFieldEdgesWithinTheirRemoval) {
    struct Case {
        TypeDestroyElements kind;
        std::vector<std::pair<Vector3, Vector3>> beams;  // from the supertile to an edge
    };
    const Vector3 at{2.0f, -2.0f, 0.0f};
    const Vector3 left{-0.5f, -2.0f, 0.0f};
    const Vector3 right{3.5f, -2.0f, 0.0f};
    const Vector3 top{2.0f, 0.5f, 0.0f};
    const Vector3 bottom{2.0f, -3.5f, 0.0f};
    const Case cases[] = {
        {TypeDestroyElements::HORIZONTAL_LINE, {{at, left}, {at, right}}},
        {TypeDestroyElements::VERTICAL_LINE, {{at, top}, {at, bottom}}},
        {TypeDestroyElements::CROSS, {{at, left}, {at, right}, {at, top}, {at, bottom}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Fresh();
        AddSupertile(c.kind, 6);
        Start({"1 2 1 4", "2 1 3 5", "3 4 6 2", "4 5 2 3"});
        generator->refills = {3, 4, 5, 2, 3, 4, 5};

        field->OnBoosterClick(static_cast<int>(BoosterType::OneElement));
        Tap(2, 2);
        const std::vector<engine::GameObject*> beams = Children(field->gameObject(), "Beam");
        ASSERT_EQ(beams.size(), c.beams.size());
        for (engine::GameObject* b : beams)
            EXPECT_EQ(b->GetComponent<engine::SpriteRenderer>()->sprite(), beam);

        // The removal run starts at once (the queue begins with it); the beams have shot out
        // after half their life.
        Seconds(0.25f);
        std::vector<std::pair<Vector3, Vector3>> seen;
        for (engine::GameObject* b : beams) {
            ASSERT_TRUE(b);
            EXPECT_TRUE(b->ActiveSelf());
            seen.push_back(Ends(b));
        }
        for (const auto& [from, to] : c.beams) {
            const bool found = std::any_of(seen.begin(), seen.end(), [&](const auto& s) {
                return (Near(s.first, from) && Near(s.second, to)) ||
                       (Near(s.first, to) && Near(s.second, from));
            });
            EXPECT_TRUE(found) << "no beam from (" << from.x << ", " << from.y << ") to (" << to.x
                               << ", " << to.y << ")";
        }

        // Gone before the removal they belong to has ended: they add nothing to its length.
        Seconds(0.22f);
        EXPECT_TRUE(Children(field->gameObject(), "Beam").empty());
        EXPECT_TRUE(field->sequence.IsPlaying());
        PlayOut();
    }
}

TEST_F(FieldEffectsTest, ASameLengthSequenceWithOrWithoutBeams) {
    float durations[2] = {};
    for (int withArt = 0; withArt < 2; ++withArt) {
        Fresh();
        AddSupertile(TypeDestroyElements::CROSS, 6);
        Start({"1 2 1 4", "2 1 3 5", "3 4 6 2", "4 5 2 3"});
        if (withArt == 0)
            field->effectArt.beam = nullptr;
        generator->refills = {3, 4, 5, 2, 3, 4, 5};
        field->OnBoosterClick(static_cast<int>(BoosterType::OneElement));
        Tap(2, 2);
        durations[withArt] = field->sequence.Duration();
        EXPECT_EQ(Children(field->gameObject(), "Beam").size(), withArt == 0 ? 0u : 4u);
        PlayOut();
    }
    EXPECT_NEAR(durations[0], durations[1], 1e-4f);
}

// A type supertile sends one spark to every piece it removes: when it fires from its place,
// and when a line removed it first and it fires from where it stood.
TEST_F(FieldEffectsTest, TypeSupertileSendsASparkToEveryPieceOfItsType) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        int data;                                 // the type the supertile starts set to
        std::vector<std::pair<int, int>> taps;    // booster first when the list starts with -1
        std::vector<std::pair<int, int>> pieces;  // cells of the pieces it removes
    };
    const Case cases[] = {
        {"swapped with a 1",
         {"1 2 1 4", "2 1 3 5", "3 4 5 2", "4 5 2 9"},
         0,
         {{3, 3}, {0, 0}},
         {{0, 0}, {2, 0}, {1, 1}}},
        // The hammer fires the line at (0, 3); it reaches the supertile, set to 2, on its way.
        {"reached by a line",
         {"1 2 1 4", "2 1 3 5", "3 4 5 2", "6 5 1 9"},
         2,
         {{-1, -1}, {0, 3}},
         {{1, 0}, {0, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddSupertile(TypeDestroyElements::HORIZONTAL_LINE, 6);
        AddSupertile(TypeDestroyElements::ELEMENTS_OF_TYPE, 9, c.data);
        Start(c.picture);
        generator->refills = {3, 4, 5, 3, 4, 5, 3, 4, 5, 3};
        for (const auto& [col, row] : c.taps) {
            if (col < 0)
                field->OnBoosterClick(static_cast<int>(BoosterType::OneElement));
            else
                Tap(col, row);
        }
        const std::vector<engine::GameObject*> bursts = Children(field->gameObject(), "Burst");
        ASSERT_EQ(bursts.size(), 1u);
        engine::GameObject* burst = bursts.front();
        const std::vector<engine::GameObject*> sparks = Children(burst, "Spark");
        ASSERT_EQ(sparks.size(), c.pieces.size());
        // They start on the supertile (3, 3) ...
        for (engine::GameObject* s : sparks)
            EXPECT_TRUE(Near(s->LocalPosition(), {3.0f, -3.0f, 0.0f}));
        // ... and have landed on the pieces when three quarters of their life are over.
        Seconds(0.31f);
        ASSERT_TRUE(burst);
        EXPECT_TRUE(burst->ActiveSelf());
        for (const auto& [col, row] : c.pieces) {
            const Vector3 cell{static_cast<float>(col), -static_cast<float>(row), 0.0f};
            const bool found = std::any_of(sparks.begin(), sparks.end(),
                                           [&](auto* s) { return Near(s->LocalPosition(), cell); });
            EXPECT_TRUE(found) << "no spark on (" << col << ", " << row << ")";
        }
        PlayOut();
        EXPECT_TRUE(Children(field->gameObject(), "Burst").empty());
    }
}

TEST_F(FieldEffectsTest, ACrateCracksWhenTheMatchBesideItPlays) {
    // Swapping (1, 1) with (1, 2) lines up three 4s in the third row, right above the crate.
    Start({"1 2 3 4", "2 4 5 1", "4 1 4 2", "3 C 5 3"});
    generator->refills = {5, 3, 1};
    engine::Ref<GamefieldElement> box = Cell(1, 3)->Element();
    ASSERT_NE(box, nullptr);
    auto* picture = box->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_EQ(picture->sprite(), crateSprite);

    Tap(1, 1);
    Tap(1, 2);
    ASSERT_EQ(crate->data(), 2) << "the template keeps its hits";
    EXPECT_EQ(Match3GamefieldModel::AsSupertile(box.Get())->data(), 1);
    // The model has hit it, but the player sees it happen with the removal, after the swap.
    EXPECT_EQ(picture->sprite(), crateSprite);
    Seconds(0.05f);
    EXPECT_EQ(picture->sprite(), crateSprite);
    Seconds(0.15f);
    EXPECT_EQ(picture->sprite(), cracked);
    EXPECT_GT(std::fabs(box->gameObject()->LocalEulerAngles().z), 0.5f) << "it shakes";
    PlayOut();
    ASSERT_TRUE(box) << "one hit left";
    EXPECT_EQ(picture->sprite(), cracked);
    EXPECT_FLOAT_EQ(box->gameObject()->LocalEulerAngles().z, 0.0f);
}

// A flash longer than anything else the booster makes: the sequence, and the lock on the
// field's input, last until it has ended, and it removes itself then.
TEST_F(FieldEffectsTest, BoosterFlashesPlayInsideTheSequence) {
    const char* names[] = {"HitEffect", "LightEffect", "TornadoEffect"};
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE(names[type]);
        Fresh();
        Start({"1 2 1 4", "2 1 3 5", "3 4 5 2", "4 5 2 3"});
        generator->refills = {5, 3, 1, 4};
        auto* flash = engine::GameObject::CreateTemplate(names[type]);
        flash->AddComponent<Game::BoosterEffect>()->lifetime = 1.5f;
        (type == 0   ? field->hitEffect
         : type == 1 ? field->lightEffect
                     : field->tornadoEffect) = flash;

        field->OnBoosterClick(type);
        Tap(3, 3);
        engine::GameObject* spawned = engine::FindGameObject(names[type]);
        ASSERT_NE(spawned, nullptr);
        EXPECT_GE(field->sequence.Duration(), 1.5f - 1e-4f);
        Seconds(1.3f);
        ASSERT_TRUE(field->sequence.IsPlaying());
        EXPECT_NE(engine::FindGameObject(names[type]), nullptr);
        Tap(0, 0);
        EXPECT_FALSE(field->firstSelectedCell) << "the field takes no tap while it flashes";
        PlayOut();
        Frames(1);
        EXPECT_EQ(engine::FindGameObject(names[type]), nullptr);
    }
}

// The model cascades inside one call, and every tween the field makes on the way (pieces,
// beams, a crack, the booster's flash that stands outside the field) must wait in the queue:
// one that started by itself would run ahead of the sequence.
TEST_F(FieldEffectsTest, EveryTweenQueuedDuringACascadeWaitsForTheQueue) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        std::deque<int> refills;
        bool hammer;        // the booster on (2, 2), else a swap of (1, 1) with (1, 2)
        const char* shown;  // an effect the case must have made
    };
    const Case cases[] = {
        {"hammer on a cross supertile",
         {"1 2 1 4", "2 1 3 5", "3 4 6 2", "4 5 2 3"},
         {3, 4, 5, 2, 3, 4, 5},
         true,
         "Beam"},
        {"match beside a crate",
         {"1 2 3 4", "2 4 5 1", "4 1 4 2", "3 C 5 3"},
         {5, 3, 1},
         false,
         nullptr},
    };
    std::size_t queued = 0;
    std::size_t playing = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddSupertile(TypeDestroyElements::CROSS, 6);
        Start(c.picture);
        generator->refills = c.refills;
        auto* flash = engine::GameObject::CreateTemplate("HitEffect");
        flash->AddComponent<Game::BoosterEffect>();
        field->hitEffect = flash;
        queued = 0;
        playing = 0;
        const engine::EventToken spy =
            model->OnGamefieldUpdated.Add([&](const Tovrel::VantleM3::Events::GamefieldEvent&) {
                for (const auto& entry : field->elementTweens) {
                    ++queued;
                    if (entry.Tween.IsPlaying())
                        ++playing;
                }
            });
        if (c.hammer) {
            field->OnBoosterClick(static_cast<int>(BoosterType::OneElement));
            Tap(2, 2);
            EXPECT_NE(engine::FindGameObject("HitEffect"), nullptr);
        } else {
            Tap(1, 1);
            Tap(1, 2);
        }
        model->OnGamefieldUpdated.Remove(spy);
        EXPECT_GT(queued, 10u);
        EXPECT_EQ(playing, 0u) << "of " << queued << " queued tweens seen at the model's events";
        if (c.shown != nullptr) {
            EXPECT_FALSE(Children(field->gameObject(), c.shown).empty());
        }
        ASSERT_TRUE(field->sequence.IsPlaying());
        PlayOut();
    }
}

// The hammer of a spawned flash is the copy's own: it comes down over the first part of the
// flash's life and rests on the cell, while the template's hammer stays raised.
TEST_F(FieldEffectsTest, AFlashSwingsItsOwnHammerDown) {
    Start({"1 2 1 4", "2 1 3 5", "3 4 5 2", "4 5 2 3"});
    generator->refills = {5};
    auto* flash = engine::GameObject::CreateTemplate("HitEffect");
    auto* pivot = engine::GameObject::Create("HammerPivot", flash);
    auto* effect = flash->AddComponent<Game::BoosterEffect>();
    effect->lifetime = 1.0f;
    effect->swinging = pivot;
    effect->swingFrom = -70.0f;
    pivot->SetLocalEulerAngles({0.0f, 0.0f, -70.0f});
    field->hitEffect = flash;

    field->OnBoosterClick(static_cast<int>(BoosterType::OneElement));
    Tap(3, 3);
    engine::GameObject* spawned = engine::FindGameObject("HitEffect");
    ASSERT_NE(spawned, nullptr);
    engine::GameObject* hammer = spawned->Children().at(0);
    ASSERT_EQ(spawned->GetComponent<Game::BoosterEffect>()->swinging.Get(), hammer);
    Seconds(0.2f);
    const float midway = hammer->LocalEulerAngles().z;
    EXPECT_LT(midway, -20.0f);
    EXPECT_GT(midway, -70.0f);
    Seconds(0.3f);
    EXPECT_NEAR(hammer->LocalEulerAngles().z, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pivot->LocalEulerAngles().z, -70.0f);
    PlayOut();
}

TEST_F(FieldEffectsTest, HintGlowsAndRocksBothPiecesAndLeavesThemAtRest) {
    Start({"1 2 1 4", "2 1 3 5", "3 4 5 2", "4 5 2 3"});
    GamefieldElement* pieces[] = {Cell(1, 0)->Element(), Cell(1, 1)->Element()};
    Vector3 homes[2];
    for (int i = 0; i < 2; ++i)
        homes[i] = pieces[i]->gameObject()->LocalPosition();

    Seconds(10.05f);
    ASSERT_TRUE(field->sequence.IsPlaying());
    EXPECT_NEAR(field->sequence.Duration(), 1.2f, 1e-4f) << "the hint keeps its timing";
    Seconds(0.3f);
    for (GamefieldElement* piece : pieces) {
        const std::vector<engine::GameObject*> rings = Children(piece->gameObject(), "HintGlow");
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_TRUE(rings.front()->ActiveSelf());
        EXPECT_GT(rings.front()->GetComponent<engine::SpriteRenderer>()->color().a, 0.5f);
        EXPECT_GT(std::fabs(piece->gameObject()->LocalEulerAngles().z), 3.0f);
    }
    // They nudge towards each other without swapping places.
    const float gap = homes[0].y - homes[1].y;
    EXPECT_LT(pieces[0]->gameObject()->LocalPosition().y, homes[0].y - 0.1f * gap);
    EXPECT_GT(pieces[0]->gameObject()->LocalPosition().y, homes[0].y - 0.5f * gap);

    PlayOut();
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* go = pieces[i]->gameObject();
        Frames(1);
        EXPECT_TRUE(Children(go, "HintGlow").empty());
        EXPECT_FLOAT_EQ(go->LocalEulerAngles().z, 0.0f);
        EXPECT_NEAR(go->LocalPosition().x, homes[i].x, 1e-4f);
        EXPECT_NEAR(go->LocalPosition().y, homes[i].y, 1e-4f);
    }
}

// One landing at the end of each run of downward moves: three in the first fill (four rows
// arrive one by one), one for the fall after a match, none for a swap, a swap back or a hint.
TEST_F(FieldEffectsTest, OneLandingAtTheEndOfEachFall) {
    engine::AudioClip* land = engine::AudioClip::Load("test/land.wav");
    const auto lands = [&] { return std::count(sounds.begin(), sounds.end(), land); };
    model = MakeModel({"2 3 4 5", "3 4 5 2", "1 2 1 4", "2 1 3 5"});
    MakeView();
    field->landSound = land;
    Frames(1);
    field->StartMatch3Game(model, {MakeTarget(TargetType::Element, 1, 10)});
    EXPECT_NEAR(field->sequence.Duration(), 1.0f, 1e-4f) << "the landings take no time";
    PlayOut();
    EXPECT_EQ(lands(), 3);

    // A swap (one piece up, one down), the removal, the fall of two rows, the new pieces.
    sounds.clear();
    generator->refills = {4, 5, 1};
    Tap(1, 2);
    Tap(1, 3);
    EXPECT_NEAR(field->sequence.Duration(), 0.8f, 1e-4f);
    Seconds(0.65f);
    EXPECT_EQ(lands(), 0) << "the fall runs from 0.6 s to 0.7 s";
    Seconds(0.1f);
    EXPECT_EQ(lands(), 1);
    const auto at = std::find(sounds.begin(), sounds.end(), land);
    EXPECT_EQ(std::find(at, sounds.end(), fallSound), sounds.end()) << "after every fall sound";
    PlayOut();
    EXPECT_EQ(lands(), 1);

    sounds.clear();
    Tap(0, 0);
    Tap(1, 0);  // no match: the two bounce back
    PlayOut();
    Seconds(10.5f);  // the hint
    PlayOut();
    EXPECT_EQ(lands(), 0);
}

}  // namespace
}  // namespace m3viewtest

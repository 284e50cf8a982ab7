#pragma once
// What the field shows beside the pieces themselves: beams along the lines a line or cross
// supertile clears, sparks from a type supertile to every piece of its type, a crate cracking,
// the glow of the hinted pieces. Every effect is made as a tween that the field queues with the
// removal (or hint) it belongs to, so it plays inside the field's sequence: input stays locked
// and the idle hint waits until the last effect has ended. The effect's objects appear when
// the sequence reaches the tween and are removed when it ends.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"

namespace Tovrel::VantleMatch3Game {

/// The pictures the effects are drawn with; an effect without its picture is not made.
struct FieldEffectArt {
    /// A bar of light one world unit long along x (stretched along the line it clears).
    engine::Sprite* beam = nullptr;
    /// A small star that flies from a type supertile to a piece.
    engine::Sprite* spark = nullptr;
    /// A ring around a hinted piece.
    engine::Sprite* glow = nullptr;
    /// A crate with one hit left.
    engine::Sprite* crackedCrate = nullptr;
};

namespace FieldEffects {

/// A beam shoots out from its supertile to the edge of the field, then fades; shorter than the
/// removal it joins (0.5 s) so that it never lengthens the sequence.
constexpr float kBeamSeconds = 0.45f;
/// Sparks fly from the type supertile to the pieces, then shrink away.
constexpr float kBurstSeconds = 0.4f;
/// A crate shakes as its picture turns to the cracked one.
constexpr float kCrackSeconds = 0.3f;
/// Drawn over the pieces (1), their marks (2) and the selection frame (3).
constexpr int kEffectOrder = 4;

/// A beam under `parent` from `from` to `to` (both local to `parent`), as thick as its
/// picture is high.
engine::Tween Beam(engine::GameObject* parent, engine::Sprite* sprite, engine::Vector3 from,
                   engine::Vector3 to);
/// One spark under `parent` from `from` to each of `targets` (local to `parent`).
engine::Tween Burst(engine::GameObject* parent, engine::Sprite* sprite, engine::Vector3 from,
                    const std::vector<engine::Vector3>& targets);
/// `crate` shows `cracked` from the moment the sequence reaches the tween, with a short shake.
engine::Tween Crack(engine::GameObject* crate, engine::Sprite* cracked);
/// A ring on `piece` that glows up twice over `seconds` while the piece rocks (the ring moves
/// with the piece; both are at rest again at the end).
engine::Tween Glow(engine::GameObject* piece, engine::Sprite* sprite, float seconds);

}  // namespace FieldEffects

}  // namespace Tovrel::VantleMatch3Game

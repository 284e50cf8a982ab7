#pragma once

#include "engine/tween/Tween.h"
#include "m3core/events/GamefieldEvent.h"

/// One queued animation of the playing field: the tween, held back until the queue is played,
/// and the kind of model event it shows (runs of equal kinds play together). `Falls` marks a
/// move downwards: a run made only of those is a fall that lands at its end.
struct TweenData {
    TweenData() = default;
    TweenData(Tovrel::VantleM3::Events::GamefieldEventType type, engine::Tween tween,
              bool falls = false)
        : GamefieldEventType(type), Tween(std::move(tween)), Falls(falls) {}

    Tovrel::VantleM3::Events::GamefieldEventType GamefieldEventType =
        Tovrel::VantleM3::Events::GamefieldEventType::ElementCreated;
    engine::Tween Tween;
    bool Falls = false;
};

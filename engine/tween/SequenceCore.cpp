/*
 * Runs a timeline of tweens, intervals and callbacks kept in one list sorted by start time.
 * ApplyAt turns progress into seconds and calls Seek, which cuts a forward move at the items'
 * boundaries and passes each piece to SeekStep; a move back is a single SeekStep. SeekStep drives
 * the child tweens through Goto and fires callbacks. User code run on the way may kill the
 * sequence, so SeekStep returns false to stop the run.
 */
#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/TweenCore.h"

namespace engine::detail {
namespace {

// As in TweenCore::Goto: an item whose start the summed frame times miss by a hair starts.
float Tolerance(float t) {
    // Absolute up to 1 s, relative beyond: the slack is 0.00001 at t = 0.5 and 0.001 at t = 100.
    return 1e-5f * std::max(1.0f, t);
}

float ItemLength(const SequenceCore::Item& it) {
    return it.tween ? it.tween->TotalDuration() : it.length;
}

}  // namespace

// The latest end of all items, which need not be the last item's: starts 0 and 1 with lengths 3
// and 1 give 3. It is worked out on each call, so a child whose length changes later moves the end
// but not the starts already stored.
float SequenceCore::PassDuration() const {
    float end = 0.0f;
    for (const Item& it : items_)
        end = std::max(end, it.start + ItemLength(it));
    return end;
}

ObjectId SequenceCore::FirstTarget() const {
    for (const Item& it : items_) {
        if (!it.tween)
            continue;
        if (!it.tween->target.IsNull())
            return it.tween->target;
        if (it.tween->IsSequence()) {
            const ObjectId inner = static_cast<const SequenceCore&>(*it.tween).FirstTarget();
            if (!inner.IsNull())
                return inner;
        }
    }
    return {};
}

// Searches nested sequences too and counts the sequence itself. AddTween relies on this to refuse
// cycles: if B holds A, A cannot take B.
bool SequenceCore::Contains(const TweenCore* t) const {
    if (t == this)
        return true;
    for (const Item& it : items_) {
        if (!it.tween)
            continue;
        if (it.tween.get() == t)
            return true;
        if (it.tween->IsSequence() && static_cast<const SequenceCore&>(*it.tween).Contains(t)) {
            return true;
        }
    }
    return false;
}

bool SequenceCore::AddTween(float start, const std::shared_ptr<TweenCore>& tween) {
    if (killed || !tween || tween->killed || tween->parent)
        return false;
    if (tween->IsSequence() && static_cast<const SequenceCore&>(*tween).Contains(this)) {
        return false;
    }
    if (tween.get() == this)
        return false;
    if (tween->loops < 0) {
        // An endless item would keep the sequence from ever ending.
        Log::Warning("Tween: an endless tween put into a sequence plays one loop there");
        tween->loops = 1;
    }
    // The parent marks the child as nested, so TopLevel in Tween.cpp no longer hands it out and a
    // second AddTween refuses it. Its own play state is cleared because SeekStep moves it from now
    // on.
    tween->parent = this;
    tween->playing = false;
    tween->playPending = false;
    Item item;
    item.start = std::max(0.0f, start);
    item.tween = tween;
    Insert(std::move(item));
    lastStart_ = std::max(0.0f, start);
    TweenManager::Get().MarkDirty();
    return true;
}

void SequenceCore::AddInterval(float start, float length) {
    if (killed)
        return;
    Item item;
    item.start = std::max(0.0f, start);
    item.length = std::max(0.0f, length);
    lastStart_ = item.start;
    Insert(std::move(item));
}

// Leaves lastStart_ alone, so a Join after a callback starts with the tween or interval added
// before it.
void SequenceCore::AddCallback(float start, std::function<void()> fn) {
    if (killed)
        return;
    Item item;
    item.start = std::max(0.0f, start);
    item.callback = std::move(fn);
    Insert(std::move(item));
}

void SequenceCore::Insert(Item item) {
    // upper_bound places a new item behind those with the same start, so equal starts run in the
    // order they were added. The early exits in NextBoundary and SeekStep need this sorting.
    auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                               [](float s, const Item& it) { return s < it.start; });
    items_.insert(at, std::move(item));
}

void SequenceCore::MarkKilled() {
    killed = true;
    for (Item& it : items_) {
        if (it.tween)
            it.tween->MarkKilled();
    }
}

void SequenceCore::ApplyAt(float local, int loop) {
    const float t = Evaluate(ease, local) * PassDuration();
    // The step back to 0 also clears the reached flags, so callbacks and OnPlay fire again in the
    // new pass.
    if (lastLoop >= 0 && loop != lastLoop && loopType == LoopType::Restart) {
        // A new pass starts from the beginning: put every item back first.
        if (!SeekStep(0.0f, false))
            return;
    }
    Seek(t);
}

void SequenceCore::RewindChildren() {
    for (Item& it : items_)
        it.reached = false;
    time_ = 0.0f;
}

// The nearest item start, delay end or item end strictly between the two times, else `to`. An item
// at 0.4 with a delay of 0.2 stops a move from 0 to 1 at 0.4 and then at 0.6. Leaving out `from`
// itself is what lets Seek's loop advance.
float SequenceCore::NextBoundary(float from, float to) const {
    float next = to;
    auto consider = [&](float b) {
        if (b > from && b < next)
            next = b;
    };
    for (const Item& it : items_) {
        if (it.start >= next)
            break;  // sorted: nothing later can be nearer
        consider(it.start);
        if (it.tween) {
            consider(it.start + it.tween->delay);
            consider(it.start + it.tween->TotalDuration());
        }
    }
    return next;
}

bool SequenceCore::Seek(float t) {
    if (t < time_)
        return SeekStep(t, false);
    // Without the cuts a long frame could start a tween before the one ahead of it has reached its
    // end. The boundary is looked up again after each step because callbacks may have added items.
    for (;;) {
        const float b = NextBoundary(time_, t);
        if (b >= t)
            break;
        if (!SeekStep(b, true))
            return false;
    }
    return SeekStep(t, true);
}

bool SequenceCore::SeekStep(float t, bool forward) {
    time_ = t;
    if (forward) {
        // Items may be added by callbacks on the way: index, and hold each tween while it runs.
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].start > t + Tolerance(t))
                break;
            const float start = items_[i].start;
            std::shared_ptr<TweenCore> tw = items_[i].tween;
            if (!items_[i].reached) {
                // Set before any user code runs, so a nested pass over the items does not fire
                // this one again.
                items_[i].reached = true;
                if (!tw) {
                    if (items_[i].callback) {
                        // A copy, because the callback may add items and so move the stored
                        // function in memory while it runs.
                        auto fn = items_[i].callback;
                        CallBack(fn, "Sequence callback", target);
                        if (killed)
                            return false;
                    }
                    continue;
                }
                if (!tw->killed && tw->onPlay) {
                    auto fn = tw->onPlay;
                    CallBack(fn, "Tween OnPlay", tw->target);
                    if (killed)
                        return false;
                }
            }
            if (!tw || tw->killed)
                continue;
            // The tolerance lets an item begin slightly early, which would make its local time
            // negative.
            const float local = std::max(0.0f, t - start);
            if (!tw->started && local < tw->delay - Tolerance(tw->delay)) {
                tw->position = local;  // waiting out its delay
                continue;
            }
            // A finished item is left alone, so that whoever moves its object next is not
            // overridden by it frame after frame.
            if (tw->completed && local >= tw->TotalDuration())
                continue;
            tw->Goto(local);
            if (killed)
                return false;
        }
        return true;
    }
    // Items are undone last first: where two tweens move the same object, the earlier one writes
    // last and its value stands.
    for (std::size_t k = items_.size(); k-- > 0;) {
        if (k >= items_.size())
            continue;
        const float start = items_[k].start;
        std::shared_ptr<TweenCore> tw = items_[k].tween;
        const bool wasReached = items_[k].reached;
        // Back at the very start everything is to be reached again (OnPlay, callbacks).
        if (start > t || t <= 0.0f)
            items_[k].reached = false;
        if (start > t && !wasReached)
            continue;
        // Items ahead of the playhead return to 0, the others to their own time: start 2 and t = 3
        // give Goto(1).
        if (tw && !tw->killed && tw->started)
            tw->Goto(start > t ? 0.0f : t - start);
        if (killed)
            return false;
    }
    return true;
}

}  // namespace engine::detail

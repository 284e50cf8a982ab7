/*
 * Implements the handles for tweens, sequences and holds. A factory builds a core, fills it in and
 * registers it with TweenManager, then returns a weak handle, so a handle alone keeps no tween
 * alive. Each control locks that handle first and does nothing, or returns a default, when the
 * core is gone. Sequence's builders work out a start time and leave the placing to SequenceCore.
 * Calls that kill a tween also mark the manager dirty.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace detail {
namespace {

// A nested tween follows its sequence: the controls that belong to the timeline are the
// sequence's.
std::shared_ptr<TweenCore> TopLevel(const TweenPtr& p) {
    auto t = p.lock();
    if (!t || t->killed || t->parent)
        return nullptr;
    return t;
}

// `bound` is the object the tween is made for (null: none); it decides, with the default,
// whether the tween plays by itself.
void Register(const std::shared_ptr<TweenCore>& t, const Object* bound) {
    TweenManager& m = TweenManager::Get();
    m.Add(t);
    if (m.AutoPlays(bound))
        MarkPlayed(*t);
}

}  // namespace

void TweenSetEase(const TweenPtr& p, Ease ease) {
    if (auto t = p.lock())
        t->ease = ease;
}

// Negative delays become 0.
void TweenSetDelay(const TweenPtr& p, float seconds) {
    if (auto t = p.lock())
        t->delay = std::max(0.0f, seconds);
}

// Stores 1 for 0 and -1 for any negative count. A nested tween cannot be endless; AddTween applies
// the same limit to one made endless before it was added, so the order of the two calls does not
// matter.
void TweenSetLoops(const TweenPtr& p, int loops, LoopType type) {
    auto t = p.lock();
    if (!t)
        return;
    if (loops == 0)
        loops = 1;
    if (loops < 0)
        loops = -1;
    if (loops < 0 && t->parent) {
        Log::Warning("Tween: an endless tween put into a sequence plays one loop there");
        loops = 1;
    }
    t->loops = loops;
    t->loopType = type;
}

// One function is kept per event: a second call replaces the first. The same goes for OnStart and
// OnComplete.
void TweenOnPlay(const TweenPtr& p, std::function<void()> fn) {
    if (auto t = p.lock())
        t->onPlay = std::move(fn);
}
void TweenOnStart(const TweenPtr& p, std::function<void()> fn) {
    if (auto t = p.lock())
        t->onStart = std::move(fn);
}
void TweenOnComplete(const TweenPtr& p, std::function<void()> fn) {
    if (auto t = p.lock())
        t->onComplete = std::move(fn);
}

void TweenPlay(const TweenPtr& p) {
    auto t = TopLevel(p);
    // A tween that plays already must not go through MarkPlayed again, and a completed one cannot
    // be restarted this way.
    if (!t || t->playing || t->completed)
        return;
    MarkPlayed(*t);
}

void TweenPause(const TweenPtr& p) {
    if (auto t = TopLevel(p)) {
        t->playing = false;
        t->playPending = false;
    }
}

void TweenRewind(const TweenPtr& p) {
    auto t = TopLevel(p);
    if (!t)
        return;
    t->RewindTimeline();
    t->playing = false;
    t->playPending = false;
}

void TweenComplete(const TweenPtr& p) {
    auto t = TopLevel(p);
    if (!t)
        return;
    // Finish comes before the kill, so the end values and OnComplete still happen. The lock held
    // in t keeps the core alive even if a callback lets go of the last other reference.
    t->Finish();
    t->MarkKilled();
    TweenManager::Get().MarkDirty();
}

// Unlike Complete, this also reaches nested tweens. A nested one is never finished first, so even
// with `complete` set it stops where it stands.
void TweenKill(const TweenPtr& p, bool complete) {
    auto t = p.lock();
    if (!t || t->killed)
        return;
    if (complete && !t->parent)
        t->Finish();
    t->MarkKilled();
    TweenManager::Get().MarkDirty();
}

// Asking can change state: a tween whose target is gone is killed here. The last test looks at the
// root, so a nested tween that has run its course stays active until its whole sequence completes.
bool TweenIsActive(const TweenPtr& p) {
    auto t = p.lock();
    if (!t || t->killed)
        return false;
    if (!t->TargetAlive()) {
        t->MarkKilled();
        TweenManager::Get().MarkDirty();
        return false;
    }
    return !t->Root().completed && !t->Root().killed;
}

// Pausing is read from the root, completion from the tween itself: a finished item of a running
// sequence is active but not playing.
bool TweenIsPlaying(const TweenPtr& p) {
    if (!TweenIsActive(p))
        return false;
    auto t = p.lock();
    const TweenCore& root = t->Root();
    if (!root.playing)
        return false;
    return !t->completed;
}

// Three loops of 0.5 s give 1.5, an endless tween gives -1 and a dead handle 0. With includeLoops
// off, an endless tween reports one pass.
float TweenDuration(const TweenPtr& p, bool includeLoops) {
    auto t = p.lock();
    if (!t)
        return 0.0f;
    if (!includeLoops)
        return t->PassDuration();
    if (t->Infinite())
        return -1.0f;
    return static_cast<float>(std::max(1, t->loops)) * t->PassDuration();
}

Ease TweenGetEase(const TweenPtr& p) {
    auto t = p.lock();
    return t ? t->ease : kDefaultEase;
}

// Returns the core rather than a handle, so a caller can still set fields on it, as Rotate does. A
// negative duration becomes 0.
template <class T>
std::shared_ptr<ValueTween<T>> MakeValue(std::function<T()> get, std::function<void(T)> set, T end,
                                         float duration, const Object* owner) {
    auto t = std::make_shared<ValueTween<T>>();
    t->get = std::move(get);
    t->set = std::move(set);
    t->end = end;
    t->to = end;
    t->duration = std::max(0.0f, duration);
    if (owner)
        t->target = owner->GetInstanceId();
    Register(t, owner);
    return t;
}

}  // namespace detail

// type_identity_t keeps get and set out of type deduction; a lambda could not be matched against
// std::function<T()>, so T is taken from `end` alone. A missing getter or setter gives an empty
// handle.
template <TweenableValue T>
Tween Tween::To(Getter<std::type_identity_t<T>> get, Setter<std::type_identity_t<T>> set, T end,
                float duration, const Object* owner) {
    if (!get || !set)
        return Tween();
    return Tween(detail::MakeValue<T>(std::move(get), std::move(set), end, duration, owner));
}

// The template's body is in this source file, so other files link against these four
// instantiations. A new value type needs a line here, an extern declaration in the header and a
// place in TweenableValue.
template Tween Tween::To<float>(Getter<float>, Setter<float>, float, float, const Object*);
template Tween Tween::To<Vector2>(Getter<Vector2>, Setter<Vector2>, Vector2, float, const Object*);
template Tween Tween::To<Vector3>(Getter<Vector3>, Setter<Vector3>, Vector3, float, const Object*);
template Tween Tween::To<Color>(Getter<Color>, Setter<Color>, Color, float, const Object*);

Tween Tween::MoveLocal(GameObject* go, Vector3 end, float duration) {
    if (!go)
        return Tween();
    // The lambdas capture a raw pointer, so go must also be passed as the owner: its destruction
    // kills the tween before they could use the pointer again. The other shortcuts depend on the
    // same pairing.
    return To<Vector3>([go] { return go->LocalPosition(); },
                       [go](Vector3 v) { go->SetLocalPosition(v); }, end, duration, go);
}

Tween Tween::MoveY(GameObject* go, float endY, float duration) {
    if (!go)
        return Tween();
    return To<float>([go] { return go->Position().y; },
                     [go](float y) {
                         // The position is read anew at each step, so changes others make to x and
                         // z survive.
                         Vector3 p = go->Position();
                         p.y = y;
                         go->SetPosition(p);
                     },
                     endY, duration, go);
}

Tween Tween::Scale(GameObject* go, Vector3 end, float duration) {
    if (!go)
        return Tween();
    return To<Vector3>([go] { return go->LocalScale(); }, [go](Vector3 v) { go->SetLocalScale(v); },
                       end, duration, go);
}

Tween Tween::Scale(GameObject* go, float end, float duration) {
    return Scale(go, Vector3{end, end, end}, duration);
}

Tween Tween::Rotate(GameObject* go, Vector3 endEuler, float duration) {
    if (!go)
        return Tween();
    auto t = detail::MakeValue<Vector3>([go] { return go->EulerAngles(); },
                                        [go](Vector3 v) { go->SetEulerAngles(v); }, endEuler,
                                        duration, go);
    // Set on the core after registration, which is early enough because the start value is read
    // only when the tween starts.
    t->shortestAngles = true;
    return Tween(t);
}

Tween Tween::JumpLocal(GameObject* go, Vector3 endLocal, float jumpPower, int numJumps,
                       float duration) {
    if (!go)
        return Tween();
    auto t = std::make_shared<detail::JumpTween>();
    t->go = go;
    t->target = go->GetInstanceId();
    t->to = endLocal;
    t->power = jumpPower;
    // Zero or a negative count becomes one jump.
    t->jumps = std::max(1, numJumps);
    t->duration = std::max(0.0f, duration);
    detail::Register(t, go);
    return Tween(t);
}

// --- sequences ---

Sequence Sequence::Create() {
    auto s = std::make_shared<detail::SequenceCore>();
    // A sequence has no object of its own, so a TweenHold on its children's objects does not keep
    // it waiting.
    detail::Register(s, nullptr);
    return Sequence(s);
}

namespace {

// Also null for a live handle that is a plain tween, which makes the cast below valid.
std::shared_ptr<detail::SequenceCore> Lock(const detail::TweenPtr& p) {
    auto t = p.lock();
    if (!t || t->killed || !t->IsSequence())
        return nullptr;
    return std::static_pointer_cast<detail::SequenceCore>(t);
}

// A null `at` means the sequence's current end. Dead or empty handles are ignored silently, while
// a tween that AddTween refuses is logged.
void Add(const detail::TweenPtr& seq, float* at, const Tween& tween) {
    auto s = Lock(seq);
    auto child = tween.Core().lock();
    if (!s || !child)
        return;
    const float start = at ? *at : s->PassDuration();
    if (!s->AddTween(start, child)) {
        Log::Warning("Tween: a killed, nested or enclosing tween cannot go into a sequence");
    }
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    Add(core_, nullptr, tween);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto s = Lock(core_)) {
        // After Append(a) and Append(b), each 1 s long, a joined tween starts at 1, together with
        // b.
        float at = s->LastStart();
        Add(core_, &at, tween);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // The interval becomes the item added last: after a 0.5 s tween and a 0.1 s interval, Join
    // places its tween at 0.5 and Append at 0.6.
    if (auto s = Lock(core_))
        s->AddInterval(s->PassDuration(), seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto s = Lock(core_))
        s->AddCallback(s->PassDuration(), std::move(fn));
    return *this;
}

// --- the library ---

int Tweens::PlayingCount() {
    return detail::TweenManager::Get().PlayingCount();
}
int Tweens::ActiveCount() {
    return detail::TweenManager::Get().ActiveCount();
}
void Tweens::SetDefaultAutoPlay(bool autoPlay) {
    detail::TweenManager::Get().autoPlay = autoPlay;
}
bool Tweens::DefaultAutoPlay() {
    return detail::TweenManager::Get().autoPlay;
}
bool Tweens::AutoPlays(const Object* target) {
    return detail::TweenManager::Get().AutoPlays(target);
}

// --- holds ---

TweenHold::TweenHold(const GameObject* owner) {
    if (owner == nullptr)
        return;
    owner_ = owner->GetInstanceId();
    detail::TweenManager::Get().AddHold(owner_);
}

// Assigning ends the hold this handle had and takes nothing from `other`; assigning a handle to
// itself keeps its hold.
TweenHold& TweenHold::operator=(const TweenHold& other) {
    if (this != &other)
        Release();
    return *this;
}

// The id changes hands without a call to the manager, so the one AddHold is still matched by one
// RemoveHold.
TweenHold::TweenHold(TweenHold&& other) noexcept : owner_(other.owner_) {
    other.owner_ = ObjectId{};
}

TweenHold& TweenHold::operator=(TweenHold&& other) noexcept {
    // Without this check a self-move would release the hold and then copy the cleared id.
    if (this != &other) {
        Release();
        owner_ = other.owner_;
        other.owner_ = ObjectId{};
    }
    return *this;
}

// Clearing the id makes a second call do nothing, so the destructor may follow an explicit Release
// without removing another handle's hold on the same owner.
void TweenHold::Release() {
    if (owner_.IsNull())
        return;
    detail::TweenManager::Get().RemoveHold(owner_);
    owner_ = ObjectId{};
}

}  // namespace engine

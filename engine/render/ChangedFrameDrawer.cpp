#include "engine/render/ChangedFrameDrawer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

enum Kind : std::uint32_t { kSprite = 1, kFill, kPolyline, kText, kClip, kClearClip };
enum Flag : std::uint32_t { kFlipX = 1, kFlipY = 2, kBold = 4, kItalic = 8, kUnderline = 16 };
constexpr std::size_t kNowhere = std::numeric_limits<std::size_t>::max();

void Put(float (&out)[4], const Rect& r) {
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.width;
    out[3] = r.height;
}
void Put(float (&out)[4], const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}
Rect RectOf(const float (&v)[4]) {
    return {v[0], v[1], v[2], v[3]};
}
Color ColorOf(const float (&v)[4]) {
    return {v[0], v[1], v[2], v[3]};
}

// Pixels around a command's own bounds that drawing may still touch: smoothing at a picture's
// edges, a turned picture's rounding, a clip's edges rounded out to whole pixels.
constexpr float kPad = 3.0f;

// A part of the screen worth drawing alone: past this, drawing the whole frame costs little more.
constexpr float kMostOfTheScreen = 0.5f;

Rect Padded(const Rect& r, float pad) {
    return {r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
}

// Only when surely apart: bounds that are not numbers overlap everything.
bool Apart(const Rect& r, const PixelRect& p) {
    return r.x >= static_cast<float>(p.x + p.width) || r.x + r.width <= static_cast<float>(p.x) ||
           r.y >= static_cast<float>(p.y + p.height) || r.y + r.height <= static_cast<float>(p.y);
}

// The smallest box holding every rectangle added; one that is not a number makes it unbounded.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    bool unbounded = false;
    void Add(const Rect& r) {
        const float x1 = r.x + r.width;
        const float y1 = r.y + r.height;
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(x1) ||
            !std::isfinite(y1)) {
            unbounded = true;
            return;
        }
        if (empty) {
            left = r.x, top = r.y, right = x1, bottom = y1;
            empty = false;
            return;
        }
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, x1);
        bottom = std::max(bottom, y1);
    }
    // Rounded out to whole pixels and cut to the screen.
    PixelRect Pixels(Vector2 screen) const {
        if (empty)
            return {};
        const float x0 = std::clamp(std::floor(left), 0.0f, screen.x);
        const float y0 = std::clamp(std::floor(top), 0.0f, screen.y);
        const float x1 = std::clamp(std::ceil(right), x0, screen.x);
        const float y1 = std::clamp(std::ceil(bottom), y0, screen.y);
        return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                static_cast<int>(y1 - y0)};
    }
};

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

// Takes the draw pass's calls; questions about text go to the real device, which knows fonts.
class ChangedFrameDrawer::Recorder final : public RenderDevice {
  public:
    Recorder(RenderDevice& real, Recording& out) : real_(real), out_(out) {}

    Vector2 ScreenSize() const override { return real_.ScreenSize(); }
    void BeginFrame(Color clear) override {
        out_.Clear();
        out_.begun = true;
        Put(out_.clear, clear);
    }
    void EndFrame() override { out_.ended = true; }
    void DrawSprite(const SpriteDraw& s) override {
        Command c = Add(kSprite, s.path);
        Put(c.rect, s.dest);
        Put(c.color, s.tint);
        c.rotation = s.rotationDegrees;
        c.pivot[0] = s.pivot.x;
        c.pivot[1] = s.pivot.y;
        c.flags = (s.flipX ? kFlipX : 0u) | (s.flipY ? kFlipY : 0u);
        out_.commands.push_back(c);
    }
    void FillRect(const Rect& rect, Color color) override {
        Command c = Add(kFill, {});
        Put(c.rect, rect);
        Put(c.color, color);
        out_.commands.push_back(c);
    }
    void DrawPolyline(std::span<const Vector2> points, float width, Color color) override {
        Command c = Add(kPolyline, {});
        c.pointBegin = static_cast<std::uint32_t>(out_.points.size());
        c.pointCount = static_cast<std::uint32_t>(points.size());
        out_.points.insert(out_.points.end(), points.begin(), points.end());
        c.width = width;
        Put(c.color, color);
        out_.commands.push_back(c);
    }
    Vector2 MeasureText(std::string_view utf8, const TextStyle& style) override {
        return real_.MeasureText(utf8, style);
    }
    float LineHeight(const TextStyle& style) override { return real_.LineHeight(style); }
    void DrawText(std::string_view utf8, Vector2 topLeft, const TextStyle& style) override {
        Command c = Add(kText, utf8);
        c.rect[0] = topLeft.x;
        c.rect[1] = topLeft.y;
        c.pixelSize = style.pixelSize;
        c.flags = (style.bold ? kBold : 0u) | (style.italic ? kItalic : 0u) |
                  (style.underline ? kUnderline : 0u);
        Put(c.color, style.color);
        out_.commands.push_back(c);
    }
    void SetClip(const Rect& rect) override {
        Command c = Add(kClip, {});
        Put(c.rect, rect);
        out_.commands.push_back(c);
    }
    void ClearClip() override { out_.commands.push_back(Add(kClearClip, {})); }
    bool Screenshot(const std::string& pngPath) override { return real_.Screenshot(pngPath); }

  private:
    Command Add(Kind kind, std::string_view text) {
        Command c;
        c.kind = kind;
        c.textBegin = static_cast<std::uint32_t>(out_.text.size());
        c.textSize = static_cast<std::uint32_t>(text.size());
        out_.text.append(text);
        return c;
    }

    RenderDevice& real_;
    Recording& out_;
};

namespace {

using Command = ChangedFrameDrawer::Command;
using Recording = ChangedFrameDrawer::Recording;

std::string_view TextOf(const Recording& r, const Command& c) {
    return std::string_view(r.text).substr(c.textBegin, c.textSize);
}

std::span<const Vector2> PointsOf(const Recording& r, const Command& c) {
    return {r.points.data() + c.pointBegin, c.pointCount};
}

TextStyle StyleOf(const Command& c) {
    TextStyle style;
    style.pixelSize = c.pixelSize;
    style.bold = (c.flags & kBold) != 0;
    style.italic = (c.flags & kItalic) != 0;
    style.underline = (c.flags & kUnderline) != 0;
    style.color = ColorOf(c.color);
    return style;
}

// The same call with the same arguments, wherever earlier calls left its text and points.
bool SameCommand(const Recording& ra, const Command& a, const Recording& rb, const Command& b) {
    Command x = a;
    Command y = b;
    x.textBegin = y.textBegin = 0;
    x.pointBegin = y.pointBegin = 0;
    if (std::memcmp(&x, &y, sizeof x) != 0 || TextOf(ra, a) != TextOf(rb, b))
        return false;
    const auto pa = PointsOf(ra, a);
    const auto pb = PointsOf(rb, b);
    return pa.empty() || std::memcmp(pa.data(), pb.data(), pa.size_bytes()) == 0;
}

Rect Unbounded() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan, nan, nan};
}

// A rectangle turned about `pivot` (a point on screen) both ways: what is drawn lies inside
// whichever way the device turns.
Rect TurnedBounds(const Rect& r, Vector2 pivot, float degrees) {
    const float rad = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    Box box;
    const Vector2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
    for (float sign : {1.0f, -1.0f}) {
        for (Vector2 p : corners) {
            const float dx = p.x - pivot.x;
            const float dy = p.y - pivot.y;
            box.Add({pivot.x + dx * c - sign * dy * s, pivot.y + sign * dx * s + dy * c, 0, 0});
        }
    }
    if (box.unbounded)
        return Unbounded();
    return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

// What the command can touch on the screen, padded. A clip bounds what the calls under it draw.
Rect Reach(RenderDevice& device, const Recording& r, const Command& c) {
    switch (c.kind) {
        case kSprite: {
            const Rect dest = RectOf(c.rect);
            if (c.rotation == 0.0f)
                return Padded(dest, kPad);
            const Vector2 pivot{dest.x + c.pivot[0] * dest.width,
                                dest.y + c.pivot[1] * dest.height};
            return Padded(TurnedBounds(dest, pivot, c.rotation), 2 * kPad);
        }
        case kFill:
        case kClip:
            return Padded(RectOf(c.rect), kPad);
        case kPolyline: {
            Box box;
            for (Vector2 p : PointsOf(r, c))
                box.Add({p.x, p.y, 0, 0});
            if (box.empty)
                return {};
            if (box.unbounded)
                return Unbounded();
            // A mitred join reaches out up to twice the line's width.
            const float out = 2.0f * std::max(c.width, 1.0f) + kPad;
            return Padded({box.left, box.top, box.right - box.left, box.bottom - box.top}, out);
        }
        case kText:
            return Padded(device.TextBounds(TextOf(r, c), {c.rect[0], c.rect[1]}, StyleOf(c)),
                          kPad);
        default:
            return {};
    }
}

SpriteDraw SpriteOf(const Recording& r, const Command& c) {
    SpriteDraw s;
    s.path = std::string(TextOf(r, c));
    s.dest = RectOf(c.rect);
    s.rotationDegrees = c.rotation;
    s.pivot = {c.pivot[0], c.pivot[1]};
    s.tint = ColorOf(c.color);
    s.flipX = (c.flags & kFlipX) != 0;
    s.flipY = (c.flags & kFlipY) != 0;
    return s;
}

void PlayCommand(RenderDevice& device, const Recording& r, const Command& c) {
    switch (c.kind) {
        case kSprite:
            device.DrawSprite(SpriteOf(r, c));
            break;
        case kFill:
            device.FillRect(RectOf(c.rect), ColorOf(c.color));
            break;
        case kPolyline:
            device.DrawPolyline(PointsOf(r, c), c.width, ColorOf(c.color));
            break;
        case kText:
            device.DrawText(TextOf(r, c), {c.rect[0], c.rect[1]}, StyleOf(c));
            break;
        case kClip:
            device.SetClip(RectOf(c.rect));
            break;
        case kClearClip:
            device.ClearClip();
            break;
        default:
            break;
    }
}

}  // namespace

void ChangedFrameDrawer::Recording::Clear() {
    begun = false;
    ended = false;
    commands.clear();
    text.clear();
    points.clear();
}

bool ChangedFrameDrawer::Recording::SameAs(const Recording& other) const {
    return begun == other.begun && ended == other.ended &&
           std::memcmp(clear, other.clear, sizeof clear) == 0 && text == other.text &&
           SameBits(commands, other.commands) && SameBits(points, other.points);
}

namespace {

// Whether a drawer shows frames, and what waits for the pictures a curtain hides.
int drawers = 0;
std::vector<std::function<void()>>& WaitingForPictures() {
    static auto* waiting = new std::vector<std::function<void()>>();
    return *waiting;
}

void RunWaitingForPictures() {
    std::vector<std::function<void()>> ready;
    ready.swap(WaitingForPictures());
    for (auto& fn : ready)
        fn();
}

// How long a frame under a curtain spends making the pictures beneath it: the frame itself
// draws only the curtain, so it stays well inside a display's frame.
constexpr double kPrepareSeconds = 0.010;
// The most frames the scene beneath a curtain is drawn in before the curtain opens.
constexpr int kBeneathFrames = 20;
// The most frames a curtain waits for the pictures behind it.
constexpr int kMostCoveredFrames = 180;
// How long a call before the first frame spends making its pictures: nothing moves on the
// screen yet, but a page's task over 50 ms keeps it from answering, and on a phone four times
// slower than this machine the same work takes four times as long.
constexpr double kOpeningSeconds = 0.008;
// The most calls the first frame waits for its pictures.
constexpr int kMostOpeningFrames = 600;

}  // namespace

ChangedFrameDrawer::ChangedFrameDrawer() {
    ++drawers;
}

ChangedFrameDrawer::~ChangedFrameDrawer() {
    // Nothing would call them any more: a curtain must not stay closed for want of it.
    if (--drawers == 0)
        RunWaitingForPictures();
}

bool ChangedFrameDrawer::Working() const {
    const RenderDevice* device = RenderDevice::Current();
    return opening_ || !WaitingForPictures().empty() || (device && device->PicturesPending());
}

void ChangedFrameDrawer::WhenPicturesReady(std::function<void()> ready) {
    if (drawers == 0) {
        ready();
        return;
    }
    WaitingForPictures().push_back(std::move(ready));
}

std::size_t ChangedFrameDrawer::CoveringCommand(const Recording& r, Vector2 screen) {
    std::size_t cover = kNowhere;
    bool clipped = false;
    for (std::size_t i = 0; i < r.commands.size(); ++i) {
        const Command& c = r.commands[i];
        if (c.kind == kClip || c.kind == kClearClip)
            clipped = c.kind == kClip;
        if (c.kind == kFill && !clipped && c.color[3] >= 1.0f && c.rect[0] <= 0.0f &&
            c.rect[1] <= 0.0f && c.rect[0] + c.rect[2] >= screen.x &&
            c.rect[1] + c.rect[3] >= screen.y)
            cover = i;
    }
    return cover;
}

void ChangedFrameDrawer::AskForPictures(RenderDevice& device, const Recording& r, std::size_t cover,
                                        bool makeTexts) {
    for (std::size_t i = 0; i < cover; ++i) {
        const Command& c = r.commands[i];
        // Asking where a text lands has the device render it.
        if (c.kind == kText && makeTexts)
            device.TextBounds(TextOf(r, c), {c.rect[0], c.rect[1]}, StyleOf(c));
        if (c.kind == kSprite)
            device.PreparePicture(SpriteOf(r, c));
    }
}

void ChangedFrameDrawer::PlayAsking(RenderDevice& device, const Recording& r, std::size_t ask,
                                    std::size_t from, bool draw, bool makeTexts) {
    if (!draw) {
        AskForPictures(device, r, ask, makeTexts);
        return;
    }
    device.BeginFrame(ColorOf(r.clear));
    AskForPictures(device, r, ask, makeTexts);
    for (std::size_t i = from; i < r.commands.size(); ++i)
        PlayCommand(device, r, r.commands[i]);
    if (r.ended)
        device.EndFrame();
}

bool ChangedFrameDrawer::OpeningWaits(RenderDevice& device) {
    const int call = openingFrames_++;
    // The call that built the first scene has had its share: the next makes the texts, a few,
    // and the ones after make the pictures.
    AskForPictures(device, next_, next_.commands.size(), call == 1);
    if (!device.PicturesPending() || call >= kMostOpeningFrames) {
        opening_ = false;
        return false;
    }
    // The first frame is drawn by a call of its own, after the one that made the last picture.
    if (call > 1)
        device.PreparePictures(kOpeningSeconds);
    return true;
}

bool ChangedFrameDrawer::DrawBeneath(RenderDevice& device, const Recording& r, std::size_t cover,
                                     double seconds) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t i = 0;
    if (SnapshotHoldsStartOf(device, r) && snapshot_.count <= cover &&
        device.BeginFrameFromSnapshot()) {
        i = snapshot_.count;
    } else {
        device.BeginFrame(ColorOf(r.clear));
    }
    AskForPictures(device, r, cover, false);
    // The copy is kept where no clip is active, as a frame starting from it needs none.
    bool clipped = false;
    while (i < cover) {
        const Command& c = r.commands[i++];
        PlayCommand(device, r, c);
        if (c.kind == kClip || c.kind == kClearClip)
            clipped = c.kind == kClip;
        if (clipped)
            continue;
        // A device that queues its calls would do them all when the copy is kept: the time
        // is measured on the work done.
        device.Flush();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() >= seconds)
            break;
    }
    const bool kept = !clipped && device.KeepSnapshot();
    if (kept) {
        ++snapshotsTaken_;
        snapshot_.held = true;
        snapshot_.recording = r;
        snapshot_.count = i;
        snapshot_.scene = SceneManager::GetActiveScene();
        snapshot_.device = &device;
    }
    // Commands left out before the curtain are covered by it all the same.
    for (std::size_t j = cover; j < r.commands.size(); ++j)
        PlayCommand(device, r, r.commands[j]);
    if (r.ended)
        device.EndFrame();
    return kept;
}

bool ChangedFrameDrawer::DrawIfChanged(bool force) {
    RenderDevice* device = RenderDevice::Current();
    drawn_ = Drawn::Nothing;
    if (!device)
        return false;
    {
        Recorder recorder(*device, next_);
        struct Restore {
            RenderDevice* device;
            ~Restore() { RenderDevice::SetCurrent(device); }
        } restore{device};
        RenderDevice::SetCurrent(&recorder);
        next_.Clear();
        Renderer::DrawFrame();
    }
    const Vector2 size = device->ScreenSize();
    if (opening_ && next_.begun) {
        if (OpeningWaits(*device))
            return false;
        // Asked inside the frame, the pictures made ahead count as this frame's, so that none
        // is taken for an earlier scene's when the first one missing is made.
        PlayAsking(*device, next_, next_.commands.size(), 0, true, false);
        drawn_ = Drawn::Whole;
        KeepPlayed(*device, size);
        return true;
    }
    // A device that kept its last frame and no longer does lost its pixels (a renderer whose
    // textures were reset): the frame is drawn again even when nothing in it changed.
    const bool keeps = device->KeepsLastFrame();
    const bool comparable = valid_ && !force && device == lastDevice_ && size.x == lastSize_.x &&
                            size.y == lastSize_.y && (keeps || !lastKept_);
    // Under a curtain that covers the screen nothing beneath it shows: only the curtain is
    // drawn, and the pictures beneath are made ahead, a slice a frame, so that the scene the
    // curtain opens on has them all (WhenPicturesReady). The pixels are the whole frame's.
    const std::size_t cover = next_.begun ? CoveringCommand(next_, size) : kNowhere;
    const bool covered = cover != kNowhere && cover > 0;
    const bool same = comparable && next_.SameAs(last_);
    // Once the pictures are made, the scene beneath is drawn into the device's kept copy of a
    // frame's start, a slice a frame: the curtain then opens over that copy, and its first
    // frame costs no more than the others.
    bool beneathDone = !covered;
    bool drewBeneath = false;
    if (covered) {
        // The frame that first finds pictures to make is usually the one that built the new
        // scene: making starts with the next.
        const bool started = coveredFrames_++ > 0;
        const bool held = SnapshotHoldsStartOf(*device, next_) && snapshot_.count >= cover;
        beneathDone = held || beneathFailed_;
        if (started && !device->PicturesPending() && !beneathDone) {
            // Something beneath that changes every frame early in the draw would make every
            // slice start again: after a while the curtain opens all the same.
            beneathFailed_ = !DrawBeneath(*device, next_, cover, kPrepareSeconds) ||
                             ++beneathFrames_ >= kBeneathFrames;
            drewBeneath = true;
            beneathDone = beneathFailed_ ||
                          (SnapshotHoldsStartOf(*device, next_) && snapshot_.count >= cover);
        } else {
            PlayAsking(*device, next_, cover, cover, !same, started);
            if (started)
                device->PreparePictures(kPrepareSeconds);
        }
    } else {
        coveredFrames_ = 0;
        beneathFrames_ = 0;
        beneathFailed_ = false;
        if (device->PicturesPending())
            device->PreparePictures(kPrepareSeconds);
    }
    // Pictures that keep changing under the curtain (one being scaled) are never all made:
    // the curtain does not wait for them for ever.
    if ((!device->PicturesPending() && beneathDone) || coveredFrames_ > kMostCoveredFrames)
        RunWaitingForPictures();
    if (same && !drewBeneath)
        return false;
    if (covered) {
        drawn_ = Drawn::Whole;
        KeepPlayed(*device, size);
        return true;
    }
    PixelRect region;
    const bool part = comparable && keeps && ChangedPart(*device, size, region);
    if (part && (region.width <= 0 || region.height <= 0)) {
        // Everything that changed lies off the screen.
        std::swap(last_, next_);
        return false;
    }
    if (part) {
        PlayIn(*device, next_, region);
        drawn_ = Drawn::Part;
        region_ = region;
    } else {
        PlayFromSnapshot(*device, !comparable);
        drawn_ = Drawn::Whole;
    }
    KeepPlayed(*device, size);
    return true;
}

void ChangedFrameDrawer::KeepPlayed(RenderDevice& device, Vector2 size) {
    std::swap(last_, next_);
    valid_ = true;
    lastDevice_ = &device;
    lastSize_ = size;
    lastKept_ = device.KeepsLastFrame();
}

// Passes a recording's play on to the real device, starting the frame from the device's copy
// of its first `skip` commands when it can (and then leaving those out), and asking the device
// to keep a copy just before command `keepAt`.
class ChangedFrameDrawer::SnapshotPlayer final : public RenderDevice {
  public:
    SnapshotPlayer(RenderDevice& real, std::size_t skip, std::size_t keepAt)
        : real_(real), skip_(skip), keepAt_(keepAt) {}

    bool Resumed() const { return resumed_; }
    bool Kept() const { return kept_; }

    Vector2 ScreenSize() const override { return real_.ScreenSize(); }
    void BeginFrame(Color clear) override {
        resumed_ = skip_ > 0 && real_.BeginFrameFromSnapshot();
        if (!resumed_) {
            skip_ = 0;
            real_.BeginFrame(clear);
        }
    }
    void EndFrame() override {
        Next();
        real_.EndFrame();
    }
    void DrawSprite(const SpriteDraw& s) override {
        if (Next())
            real_.DrawSprite(s);
    }
    void FillRect(const Rect& rect, Color color) override {
        if (Next())
            real_.FillRect(rect, color);
    }
    void DrawPolyline(std::span<const Vector2> points, float width, Color color) override {
        if (Next())
            real_.DrawPolyline(points, width, color);
    }
    Vector2 MeasureText(std::string_view utf8, const TextStyle& style) override {
        return real_.MeasureText(utf8, style);
    }
    float LineHeight(const TextStyle& style) override { return real_.LineHeight(style); }
    void DrawText(std::string_view utf8, Vector2 topLeft, const TextStyle& style) override {
        if (Next())
            real_.DrawText(utf8, topLeft, style);
    }
    Rect TextBounds(std::string_view utf8, Vector2 topLeft, const TextStyle& style) override {
        return real_.TextBounds(utf8, topLeft, style);
    }
    void SetClip(const Rect& rect) override {
        if (Next())
            real_.SetClip(rect);
    }
    void ClearClip() override {
        if (Next())
            real_.ClearClip();
    }
    bool Screenshot(const std::string& pngPath) override { return real_.Screenshot(pngPath); }

  private:
    // Whether the command about to be played reaches the device.
    bool Next() {
        const std::size_t index = index_++;
        if (index < skip_)
            return false;
        // A frame that started from a copy already has one that fits it.
        if (index == keepAt_ && !resumed_)
            kept_ = real_.KeepSnapshot();
        return true;
    }

    RenderDevice& real_;
    std::size_t skip_;
    std::size_t keepAt_;
    std::size_t index_ = 0;
    bool resumed_ = false;
    bool kept_ = false;
};

void ChangedFrameDrawer::PlayFromSnapshot(RenderDevice& device, bool reset) {
    Snapshot& snap = snapshot_;
    const void* scene = SceneManager::GetActiveScene();
    if (snap.held && (reset || scene != snap.scene || &device != snap.device)) {
        // A device that was replaced may be gone: only the one in use is asked.
        if (&device == snap.device)
            device.DropSnapshot();
        snap.held = false;
    }
    const bool resume = SnapshotHoldsStartOf(device, next_);
    const std::size_t keepAt =
        reset ? kNowhere : SnapshotPoint(next_, FirstDifference(last_, next_), device.ScreenSize());
    SnapshotPlayer player(device, resume ? snap.count : 0, keepAt);
    Play(player, next_);
    if (player.Resumed()) {
        ++framesFromSnapshot_;
    } else if (player.Kept()) {
        ++snapshotsTaken_;
        snap.held = true;
        snap.recording = next_;
        snap.count = keepAt;
        snap.scene = scene;
        snap.device = &device;
    } else if (resume) {
        snap.held = false;  // the device no longer has it
    }
}

std::size_t ChangedFrameDrawer::FirstDifference(const Recording& a, const Recording& b,
                                                std::size_t limit) {
    if (a.begun != b.begun || std::memcmp(a.clear, b.clear, sizeof a.clear) != 0)
        return 0;
    const std::size_t n = std::min({a.commands.size(), b.commands.size(), limit});
    for (std::size_t i = 0; i < n; ++i) {
        if (!SameCommand(a, a.commands[i], b, b.commands[i]))
            return i;
    }
    return n;
}

bool ChangedFrameDrawer::SameStart(const Recording& a, const Recording& b, std::size_t count) {
    return count > 0 && FirstDifference(a, b, count) == count;
}

bool ChangedFrameDrawer::SnapshotHoldsStartOf(const RenderDevice& device,
                                              const Recording& r) const {
    const Snapshot& snap = snapshot_;
    return snap.held && snap.device == &device && snap.scene == SceneManager::GetActiveScene() &&
           SameStart(snap.recording, r, snap.count);
}

std::size_t ChangedFrameDrawer::SnapshotPoint(const Recording& r, std::size_t unchanged,
                                              Vector2 screen) {
    // Starting from a copy costs a copy of the whole screen: a start that draws fewer pixels
    // than the screen holds is cheaper drawn again. The copy is taken where no clip is active,
    // so that a frame starting from it needs none restored.
    const double screenArea = static_cast<double>(screen.x) * screen.y;
    const std::size_t n = std::min(unchanged, r.commands.size());
    double area = 0;
    bool clipped = false;
    std::size_t best = kNowhere;
    for (std::size_t i = 0;; ++i) {
        if (!clipped && i >= 2 && area > screenArea)
            best = i;
        if (i == n)
            break;
        const Command& c = r.commands[i];
        if (c.kind == kClip) {
            clipped = true;
        } else if (c.kind == kClearClip) {
            clipped = false;
        } else if (c.kind == kSprite || c.kind == kFill) {
            const float w = std::min(c.rect[0] + c.rect[2], screen.x) - std::max(c.rect[0], 0.0f);
            const float h = std::min(c.rect[1] + c.rect[3], screen.y) - std::max(c.rect[1], 0.0f);
            if (w > 0 && h > 0)
                area += static_cast<double>(w) * h;
        }
    }
    return best;
}

bool ChangedFrameDrawer::ChangedPart(RenderDevice& device, Vector2 size, PixelRect& region) const {
    const Recording& a = last_;
    const Recording& b = next_;
    // Commands are paired by their place in the frame: a frame with one more or one fewer is
    // drawn whole (a scene's first frames, a popup opening), which is rare next to a pulse.
    if (!a.begun || !a.ended || !b.begun || !b.ended ||
        std::memcmp(a.clear, b.clear, sizeof a.clear) != 0 ||
        a.commands.size() != b.commands.size())
        return false;
    Box box;
    for (std::size_t i = 0; i < a.commands.size(); ++i) {
        const Command& x = a.commands[i];
        const Command& y = b.commands[i];
        if (x.kind != y.kind)
            return false;
        if (SameCommand(a, x, b, y))
            continue;
        // The calls under a clip that moved draw anywhere in the old and the new clip. A clip
        // without area lets everything through on some devices: no part can be told then.
        if (x.kind == kClip && (!(x.rect[2] > 0.0f) || !(x.rect[3] > 0.0f) || !(y.rect[2] > 0.0f) ||
                                !(y.rect[3] > 0.0f)))
            return false;
        box.Add(Reach(device, a, x));
        box.Add(Reach(device, b, y));
    }
    if (box.unbounded)
        return false;
    region = box.Pixels(size);
    return static_cast<float>(region.width) * static_cast<float>(region.height) <
           kMostOfTheScreen * size.x * size.y;
}

void ChangedFrameDrawer::Play(RenderDevice& device, const Recording& r) const {
    if (!r.begun)
        return;
    device.BeginFrame(ColorOf(r.clear));
    for (const Command& c : r.commands)
        PlayCommand(device, r, c);
    if (r.ended)
        device.EndFrame();
}

void ChangedFrameDrawer::PlayIn(RenderDevice& device, const Recording& r, const PixelRect& region) {
    // The region starts from the kept copy of the frame's unchanged start when the new frame
    // begins with the same commands: a part cut out of the board and the cells of a field
    // then costs a copy instead of drawing (and scaling whole) everything under it.
    std::size_t skip = 0;
    if (SnapshotHoldsStartOf(device, r) && device.BeginFrameInFromSnapshot(region)) {
        skip = snapshot_.count;
        ++framesFromSnapshot_;
    } else {
        device.BeginFrameIn(ColorOf(r.clear), region);
    }
    for (std::size_t i = skip; i < r.commands.size(); ++i) {
        const Command& c = r.commands[i];
        // Clips always: the calls after one depend on it.
        const bool draws = c.kind != kClip && c.kind != kClearClip;
        if (!draws || !Apart(Reach(device, r, c), region))
            PlayCommand(device, r, c);
    }
    device.EndFrame();
}

}  // namespace engine

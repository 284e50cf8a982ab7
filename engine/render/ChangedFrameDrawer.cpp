#include "engine/render/ChangedFrameDrawer.h"

#include <algorithm>
#include <cstring>
#include <limits>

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

ChangedFrameDrawer::ChangedFrameDrawer() = default;
ChangedFrameDrawer::~ChangedFrameDrawer() = default;

bool ChangedFrameDrawer::DrawIfChanged(bool force) {
    RenderDevice* device = RenderDevice::Current();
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
    const bool same = valid_ && !force && device == lastDevice_ && size.x == lastSize_.x &&
                      size.y == lastSize_.y && next_.SameAs(last_);
    if (same)
        return false;
    PlayFromSnapshot(*device, force || !valid_ || device != lastDevice_ || size.x != lastSize_.x ||
                                  size.y != lastSize_.y);
    std::swap(last_, next_);
    valid_ = true;
    lastDevice_ = device;
    lastSize_ = size;
    return true;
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
    const bool resume = snap.held && SameStart(snap.recording, next_, snap.count);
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

std::size_t ChangedFrameDrawer::FirstDifference(const Recording& a, const Recording& b) {
    if (a.begun != b.begun || std::memcmp(a.clear, b.clear, sizeof a.clear) != 0)
        return 0;
    const std::size_t n = std::min(a.commands.size(), b.commands.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Command& c = a.commands[i];
        if (std::memcmp(&c, &b.commands[i], sizeof c) != 0 ||
            a.text.compare(c.textBegin, c.textSize, b.text, c.textBegin, c.textSize) != 0)
            return i;
        if (c.kind == kPolyline &&
            std::memcmp(a.points.data() + c.pointBegin, b.points.data() + c.pointBegin,
                        c.pointCount * sizeof(Vector2)) != 0)
            return i;
    }
    return n;
}

bool ChangedFrameDrawer::SameStart(const Recording& a, const Recording& b, std::size_t count) {
    if (count == 0 || a.commands.size() < count || b.commands.size() < count)
        return false;
    if (a.begun != b.begun || std::memcmp(a.clear, b.clear, sizeof a.clear) != 0 ||
        std::memcmp(a.commands.data(), b.commands.data(), count * sizeof(Command)) != 0)
        return false;
    std::size_t textEnd = 0;
    std::size_t pointEnd = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Command& c = a.commands[i];
        textEnd = std::max<std::size_t>(textEnd, c.textBegin + c.textSize);
        if (c.kind == kPolyline)
            pointEnd = std::max<std::size_t>(pointEnd, c.pointBegin + c.pointCount);
    }
    return a.text.compare(0, textEnd, b.text, 0, textEnd) == 0 &&
           std::memcmp(a.points.data(), b.points.data(), pointEnd * sizeof(Vector2)) == 0;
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

void ChangedFrameDrawer::Play(RenderDevice& device, const Recording& r) const {
    if (!r.begun)
        return;
    device.BeginFrame(ColorOf(r.clear));
    auto textOf = [&](const Command& c) {
        return std::string_view(r.text).substr(c.textBegin, c.textSize);
    };
    for (const Command& c : r.commands) {
        switch (c.kind) {
            case kSprite: {
                SpriteDraw s;
                s.path = std::string(textOf(c));
                s.dest = RectOf(c.rect);
                s.rotationDegrees = c.rotation;
                s.pivot = {c.pivot[0], c.pivot[1]};
                s.tint = ColorOf(c.color);
                s.flipX = (c.flags & kFlipX) != 0;
                s.flipY = (c.flags & kFlipY) != 0;
                device.DrawSprite(s);
                break;
            }
            case kFill:
                device.FillRect(RectOf(c.rect), ColorOf(c.color));
                break;
            case kPolyline:
                device.DrawPolyline(
                    std::span<const Vector2>(r.points.data() + c.pointBegin, c.pointCount), c.width,
                    ColorOf(c.color));
                break;
            case kText: {
                TextStyle style;
                style.pixelSize = c.pixelSize;
                style.bold = (c.flags & kBold) != 0;
                style.italic = (c.flags & kItalic) != 0;
                style.underline = (c.flags & kUnderline) != 0;
                style.color = ColorOf(c.color);
                device.DrawText(textOf(c), {c.rect[0], c.rect[1]}, style);
                break;
            }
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
    if (r.ended)
        device.EndFrame();
}

}  // namespace engine

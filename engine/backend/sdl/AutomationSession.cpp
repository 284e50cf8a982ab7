/*
 * Carries out automation commands on the running game and answers each with a JSON object.
 * HandleLine passes the line to the parser and the parsed command to Execute, which queues input,
 * steps frames through Advance and writes the answer's fields. Pointer and key feeds take effect
 * only when a frame runs, so each of them is followed by a step. Execute starts its answer with ok
 * set to true; on failure that half-built answer is dropped and a separate error object is
 * returned. ReadAutomationLine stands apart from the session and supplies lines of bounded length.
 */
#include "engine/backend/sdl/AutomationSession.h"

#include <cmath>
#include <exception>

#include "engine/backend/sdl/JsonWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Screen.h"

namespace engine::sdl {

namespace {

// Describe() output of a component, written as the fields of its JSON object.
class JsonStateWriter final : public StateWriter {
  public:
    // Fields land in whichever object is open in the JsonWriter, so this must be used between
    // BeginObject and EndObject, and the JsonWriter must outlive it.
    explicit JsonStateWriter(JsonWriter& out) : out_(out) {}
    void Field(std::string_view key, std::string_view value) override {
        out_.Key(key).String(value);
    }
    void Field(std::string_view key, double value) override { out_.Key(key).Number(value); }
    void Field(std::string_view key, bool value) override { out_.Key(key).Bool(value); }
    using StateWriter::Field;

  private:
    JsonWriter& out_;
};

std::string Error(std::string_view message) {
    JsonWriter w;
    w.BeginObject().Key("ok").Bool(false).Key("error").String(message).EndObject();
    return w.Str();
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler can
    // warn when a new level has no name.
    return "info";
}

// The object `dump NAME` shows: the first active one of that name, else the first inactive one,
// so a hidden popup can still be looked at.
GameObject* FindForDump(const std::string& name) {
    GameObject* inactive = nullptr;
    for (GameObject* go : World::Get().AllObjects()) {
        if (go->Name() != name)
            continue;
        if (go->ActiveInHierarchy())
            return go;
        if (!inactive)
            inactive = go;
    }
    return inactive;
}

}  // namespace

AutomationSession::AutomationSession(std::function<void(float)> stepFrame,
                                     std::function<void()> drawFrame)
    : stepFrame_(std::move(stepFrame)), drawFrame_(std::move(drawFrame)) {}

// Rounds up: 0.51 s is 30.6 frames and gives 31. The result must fit an int, which the parser's
// limit ensures for `wait`; other callers have to see to it themselves.
int AutomationSession::FramesFor(double seconds) {
    // Written as a negation so that NaN gives 0 as well, since every comparison with NaN is false.
    if (!(seconds > 0.0))
        return 0;
    // The tolerance keeps exact multiples (0.5 s = 30 frames) from gaining a frame through
    // rounding of the division.
    return static_cast<int>(std::ceil(seconds / kAutomationFrame - 1e-6));
}

// A count of 0 steps nothing, so "wait 0" just reports the time. An exception from a frame ends
// the loop early and reaches the catch in Execute; frames already run are not undone.
void AutomationSession::Advance(int frames) {
    for (int i = 0; i < frames; ++i)
        stepFrame_(static_cast<float>(kAutomationFrame));
}

// Both events are queued before the step. A release fed after PressInFrame would have to wait for
// another frame.
void AutomationSession::Tap(Vector2 pixels, JsonWriter& out) {
    Input::FeedPointerDown(pixels);
    Input::FeedPointerUp(pixels);
    PressInFrame(pixels, out);
}

void AutomationSession::PressInFrame(Vector2 pixels, JsonWriter& out) {
    // The hit is what the frame's press reached: before the first frame the scene has not set
    // itself up yet (popups that hide at their start still cover the screen).
    const long long before = PointerRouter::LastPress().count;
    GameObject* now = PointerRouter::ObjectAt(pixels);
    // The name is copied before the step because the frame may destroy the object, leaving `now`
    // dangling.
    const std::optional<std::string> guess =
        now ? std::optional<std::string>(now->Name()) : std::nullopt;
    Advance(1);
    const PointerRouter::PressRecord& press = PointerRouter::LastPress();
    // A higher count means the frame recorded a press, and its target is reported even if it is
    // empty, meaning nothing was hit. Only when no press was recorded does the guess made before
    // the frame stand in.
    const std::optional<std::string>& hit = press.count > before ? press.target : guess;
    out.Key("hit");
    if (hit)
        out.String(*hit);
    else
        out.Null();
}

void AutomationSession::WriteObject(JsonWriter& out, const GameObject& go) {
    Vector3 p = go.Position();
    out.BeginObject();
    out.Key("name").String(go.Name());
    out.Key("active").Bool(go.ActiveInHierarchy());
    out.Key("position").BeginArray().Number(p.x).Number(p.y).Number(p.z).EndArray();
    out.Key("components").BeginArray();
    for (const auto& c : go.AllComponents()) {
        out.BeginObject();
        out.Key("type").String(c->TypeName());
        // Describe adds its fields beside "type" in the same object, so a component must not use
        // that key for a field of its own: the later value would replace the type.
        JsonStateWriter state(out);
        c->Describe(state);
        out.EndObject();
    }
    out.EndArray();
    out.Key("children").BeginArray();
    // Recurses once per level of the hierarchy. Inactive children are written too, and their
    // "active" field tells them apart.
    for (const GameObject* child : go.Children())
        WriteObject(out, *child);
    out.EndArray();
    out.EndObject();
}

LineRead ReadAutomationLine(std::istream& in, std::string& line, std::size_t limit) {
    line.clear();
    // Bytes are taken straight from the stream buffer so that the limit applies while reading;
    // std::getline would first store the whole line, however long.
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    bool tooLong = false;
    for (;;) {
        const int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof()) {
            // Reading the buffer directly bypasses the stream's own state, so the end has to be
            // marked by hand.
            in.setstate(std::ios::eofbit);
            // Last text without a line break still counts as a line: "quit" followed by the end
            // gives Line, and the next call gives End. A bare line break gives Line with empty
            // text.
            if (!any)
                return LineRead::End;
            break;
        }
        any = true;
        if (c == '\n')
            break;
        // The rest of an overlong line is still read, or its tail would be taken for the next
        // command.
        if (tooLong)
            continue;
        // Exactly `limit` bytes still fit. With a limit of 4, "abcd" is a Line and "abcde" is
        // TooLong.
        if (line.size() == limit) {
            tooLong = true;
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

std::string AutomationSession::TooLongLine() {
    return Error("line too long: over " + std::to_string(kMaxAutomationLine) + " bytes");
}

std::string AutomationSession::HandleLine(std::string_view line) {
    if (line.size() > kMaxAutomationLine)
        return TooLongLine();
    CommandParse parsed = ParseAutomationCommand(line);
    if (!parsed.command)
        return Error(parsed.error);
    return Execute(*parsed.command);
}

std::string AutomationSession::Execute(const AutomationCommand& c) {
    using K = AutomationCommand::Kind;
    JsonWriter w;
    w.BeginObject().Key("ok").Bool(true);
    try {
        switch (c.kind) {
            case K::Wait:
            case K::Frames: {
                // Both commands meet here as a frame count, so "wait 0.5" and "frames 30" run the
                // same 30 steps.
                int frames = c.kind == K::Wait ? FramesFor(c.seconds) : c.frames;
                Advance(frames);
                w.Key("frames").Int(frames);
                w.Key("time").Number(Time::GameTime());
                break;
            }
            case K::Tap:
                Tap({c.x, c.y}, w);
                break;
            case K::Press:
                Input::FeedPointerDown({c.x, c.y});
                PressInFrame({c.x, c.y}, w);
                break;
            case K::Move:
                Input::FeedPointerMove({c.x, c.y});
                Advance(1);
                break;
            case K::Release:
                // `release` carries no coordinates, so the pointer goes up at the position Input
                // currently holds.
                Input::FeedPointerUp(Input::PointerPixels());
                Advance(1);
                break;
            case K::TapWorld: {
                Camera* camera = Camera::main();
                if (!camera)
                    return Error("tapworld: the scene has no camera");
                Vector3 s = camera->WorldToScreenPoint({c.x, c.y, 0.0f});
                // Camera points count y from the bottom while pointer feeds count it from the top.
                // On a screen 720 high, a y of 200 becomes 520.
                Vector2 pixels{s.x, static_cast<float>(Screen::height()) - s.y};
                w.Key("x").Number(pixels.x).Key("y").Number(pixels.y);
                Tap(pixels, w);
                break;
            }
            case K::TapOn: {
                GameObject* target = nullptr;
                Vector2 pixels;
                for (GameObject* go : World::Get().AllObjects()) {
                    // An active object of the right name but without a tap area is passed over in
                    // favour of a later one. The loop stops at the first success, so `pixels`
                    // belongs to `target`.
                    if (go->Name() == c.text && go->ActiveInHierarchy() &&
                        PointerRouter::TapPointOf(go, pixels)) {
                        target = go;
                        break;
                    }
                }
                if (!target)
                    return Error("tapon: no active object '" + c.text + "' with a tap area");
                w.Key("x").Number(pixels.x).Key("y").Number(pixels.y);
                Tap(pixels, w);
                break;
            }
            case K::Key: {
                Key key;
                if (!Input::KeyFromName(c.text, key)) {
                    return Error("key: unknown key '" + c.text +
                                 "' (known: Escape, F11, Space, Enter, Back)");
                }
                Input::FeedKey(key);
                Advance(1);
                break;
            }
            case K::Screenshot: {
                RenderDevice* device = RenderDevice::Current();
                if (!device)
                    return Error("screenshot: nothing is drawn (no render device)");
                // Draws without stepping, so taking a picture does not advance automation time.
                drawFrame_();
                if (!device->Screenshot(c.text)) {
                    const std::string why = device->ScreenshotFailure();
                    return Error("screenshot: cannot write '" + c.text + "'" +
                                 (why.empty() ? "" : ": " + why));
                }
                Vector2 size = device->ScreenSize();
                w.Key("file").String(c.text);
                w.Key("width").Int(static_cast<long long>(size.x));
                w.Key("height").Int(static_cast<long long>(size.y));
                break;
            }
            case K::Scene: {
                Scene* scene = SceneManager::GetActiveScene();
                w.Key("name").String(scene ? scene->Name() : "");
                // Having no active scene is not an error: the answer is ok with an empty name and
                // index -1.
                w.Key("buildIndex").Int(scene ? scene->BuildIndex() : -1);
                break;
            }
            case K::Dump: {
                w.Key("objects").BeginArray();
                if (c.text.empty()) {
                    for (GameObject* go : World::Get().AllObjects()) {
                        // Only roots start here because WriteObject descends into children itself;
                        // starting from every object would write the children again.
                        if (!go->Parent())
                            WriteObject(w, *go);
                    }
                } else {
                    GameObject* go = FindForDump(c.text);
                    if (!go)
                        return Error("dump: no object '" + c.text + "'");
                    WriteObject(w, *go);
                }
                w.EndArray();
                break;
            }
            case K::Log: {
                w.Key("lines").BeginArray();
                for (const LogLine& line : Log::TakeNew()) {
                    w.BeginObject();
                    w.Key("level").String(LevelName(line.level));
                    w.Key("text").String(line.text);
                    w.EndObject();
                }
                w.EndArray();
                break;
            }
            case K::Quit:
                // Only sets the flag. The answer is still returned below, and the owner of the
                // session has to check Finished() afterwards.
                finished_ = true;
                break;
        }
    } catch (const std::exception& e) {
        // Logged as well as answered, and the session can go on with the next command. Exceptions
        // not derived from std::exception pass through to the caller.
        Log::Error(std::string("automation: ") + e.what());
        return Error(std::string("the game failed: ") + e.what());
    }
    w.EndObject();
    return w.Str();
}

}  // namespace engine::sdl

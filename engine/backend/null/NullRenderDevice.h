#pragma once
// NullRenderDevice: a drawing surface without pixels, for tests and headless tools. It keeps what
// the last frame drew (sprites, rectangles, lines, text) and counts every draw call, and measures
// text with a fixed advance per character so layout can be checked without a font.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

class NullRenderDevice final : public RenderDevice {
  public:
    /// Width of one character as a fraction of the pixel size (bold is wider).
    static constexpr float kAdvance = 0.5f;
    static constexpr float kBoldAdvance = 0.6f;
    /// Line height as a multiple of the pixel size.
    static constexpr float kLineHeight = 1.25f;

    explicit NullRenderDevice(Vector2 size = {1280.0f, 720.0f}) : size_(size) {}

    /// A window resize.
    void SetScreenSize(Vector2 size) { size_ = size; }

    struct TextDraw {
        std::string text;
        Vector2 topLeft;
        TextStyle style;
    };
    struct FillDraw {
        Rect rect;
        Color color;
    };
    struct LineDraw {
        std::vector<Vector2> points;
        float width;
        Color color;
    };
    /// What the frame being drawn (or the last finished one) drew, in order.
    const std::vector<SpriteDraw>& Sprites() const { return sprites_; }
    const std::vector<TextDraw>& Texts() const { return texts_; }
    const std::vector<FillDraw>& Fills() const { return fills_; }
    const std::vector<LineDraw>& Lines() const { return lines_; }
    int FrameCount() const { return frames_; }
    /// All text of the last frame, one draw after another.
    std::string AllText() const;

    Vector2 ScreenSize() const override { return size_; }
    void BeginFrame(Color clear) override;
    void EndFrame() override { ++frames_; }
    void DrawSprite(const SpriteDraw& sprite) override;
    void FillRect(const Rect& rect, Color color) override;
    void DrawPolyline(std::span<const Vector2> points, float width, Color color) override;
    Vector2 MeasureText(std::string_view utf8, const TextStyle& style) override;
    float LineHeight(const TextStyle& style) override;
    void DrawText(std::string_view utf8, Vector2 topLeft, const TextStyle& style) override;
    /// There are no pixels to write: logs a warning and answers false.
    bool Screenshot(const std::string& pngPath) override;

    Color LastClear() const { return clear_; }

  private:
    Vector2 size_;
    Color clear_;
    std::vector<SpriteDraw> sprites_;
    std::vector<TextDraw> texts_;
    std::vector<FillDraw> fills_;
    std::vector<LineDraw> lines_;
    int frames_ = 0;
};

}  // namespace engine

#pragma once
// The drawing surface of the desktop game: an SDL renderer (accelerated with vsync in a window,
// software off-screen). An accelerated renderer draws each frame into a target texture first and
// then copies it to the window, so a screenshot always reads the frame that was finished last,
// whatever the renderer did with its back buffer when presenting. The software renderer's window
// keeps its pixels, so it is drawn into directly. Either way the last frame's pixels stay, so a
// frame may redraw only a part of the screen.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend/sdl/WindowBuffer.h"
#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_FPoint;
struct SDL_FRect;
struct SDL_Texture;
struct SDL_Rect;
union SDL_Event;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

class SdlRenderDevice final : public RenderDevice {
  public:
    /// Draws with `renderer` (not owned; must outlive the device).
    explicit SdlRenderDevice(SDL_Renderer* renderer);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    Vector2 ScreenSize() const override;
    void BeginFrame(Color clear) override;
    void EndFrame() override;
    bool KeepsLastFrame() const override;
    void BeginFrameIn(Color clear, const PixelRect& region) override;
    void DrawSprite(const SpriteDraw& sprite) override;
    void FillRect(const Rect& rect, Color color) override;
    void DrawPolyline(std::span<const Vector2> points, float width, Color color) override;
    Vector2 MeasureText(std::string_view utf8, const TextStyle& style) override;
    float LineHeight(const TextStyle& style) override;
    void DrawText(std::string_view utf8, Vector2 topLeft, const TextStyle& style) override;
    Rect TextBounds(std::string_view utf8, Vector2 topLeft, const TextStyle& style) override;
    void SetClip(const Rect& rect) override;
    void ClearClip() override;
    bool Screenshot(const std::string& pngPath) override;
    std::string ScreenshotFailure() const override { return screenshotFailure_; }
    bool KeepSnapshot() override;
    bool BeginFrameFromSnapshot() override;
    bool BeginFrameInFromSnapshot(const PixelRect& region) override;
    void DropSnapshot() override;
    void Flush() override;
    void PreparePicture(const SpriteDraw& sprite) override;
    bool PreparePictures(double seconds) override;
    bool PicturesPending() const override;
    /// The last finished frame's pixels, ARGB row by row; false when they cannot be read.
    bool ReadPixels(std::vector<std::uint32_t>& argb, int& width, int& height);

    /// Font files for the regular and the bold face (DejaVu Sans by default).
    void SetFontFiles(std::string regular, std::string bold);

    /// Side in pixels an SVG of `wanted` pixels is rasterised at: rounded up to a coarse step so
    /// that a sprite being scaled by a tween reuses a few rasters instead of making one a frame.
    static int RasterSide(float wanted);
    /// The longest side a picture is rasterised at on a screen of this size: a quarter more
    /// than the screen's longer side, to the raster step (at least 1024). A picture drawn
    /// larger (earth reaching far past the screen's edges) is scaled up from that when drawn:
    /// the screen cannot show more of it at once, and its full raster would take more memory
    /// than all the other pictures of its scene.
    static int RasterCap(int screenWidth, int screenHeight);

    // Cache figures, for tests and the benchmark.
    std::size_t SpriteTextureCount() const { return sprites_.size(); }
    std::size_t TextTextureCount() const { return texts_.size(); }
    std::size_t CachedBytes() const { return spriteBytes_ + textBytes_; }
    std::int64_t FramesFromSnapshot() const { return framesFromSnapshot_; }
    /// Pictures large enough to be rasterised a band of rows at a time.
    std::int64_t PicturesMadeInBands() const { return madeInBands_; }
    /// How the window is given each frame, and how many frames it was given only a part of.
    WindowBuffer::Way Presents() const { return window_.Presents(); }
    std::int64_t PartsShown() const { return window_.PartsShown(); }
    /// Draws into a frame texture, as with an accelerated renderer, even where the window could
    /// be drawn into: that path checked off-screen. Call before the first frame.
    void UseFrameTexture() { direct_ = false; }

  private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;  // nullptr: the file could not be used
        int width = 0;
        int height = 0;
        std::int64_t lastFrame = 0;
        std::size_t bytes = 0;
        bool opaque = false;  // every pixel fully covers: drawn without blending
    };
    struct FontKey {
        bool bold;
        bool italic;
        bool underline;
        int size;
        bool operator==(const FontKey&) const = default;
    };
    struct FontKeyHash {
        std::size_t operator()(const FontKey& k) const {
            return (static_cast<std::size_t>(k.size) << 3) ^ (k.bold ? 1u : 0u) ^
                   (k.italic ? 2u : 0u) ^ (k.underline ? 4u : 0u);
        }
    };

    // The last full-screen picture, scaled to the frame's size.
    struct Backdrop {
        SDL_Texture* texture = nullptr;
        SDL_Texture* picture = nullptr;
        int width = 0;
        int height = 0;
        int flip = 0;
        std::uint32_t tint = 0;  // red, green, blue
        float dest[4] = {0, 0, 0, 0};
    };
    int FrameWidth() const;
    void DrawLargerThanFrame(const CachedTexture& t, const SDL_FRect& dst);
    // The texels of a `width`x`height` picture drawn at `dst` (mirrored by `flip`) that land on
    // the frame, to the next whole texel, and the rectangle they are drawn at; false when none.
    bool OnScreenTexels(int width, int height, const SDL_FRect& dst, int flip, SDL_Rect& src,
                        SDL_FRect& part) const;
    int FrameHeight() const;
    bool DrawBackdrop(SDL_Texture* picture, const float (&dest)[4], float rotation,
                      const SDL_FPoint& centre, int flip, std::uint32_t tint);
    void ForgetBackdropOf(SDL_Texture* picture);
    void ReleaseEarlierScenesPictures();
    static void GiveBackFreedMemory();

    void EnsureTarget();
    void StartFrame();
    // A frame limited to `region`, the rest of the last frame's pixels kept.
    void StartPart(const PixelRect& region);
    void ApplyClip();
    void CopyScaled(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);
    static int OnRenderReset(void* device, SDL_Event* event);
    CachedTexture* SpriteTexture(const std::string& path, int w, int h);
    // A large SVG rasterised a band of rows at a time into its texture, as it would be whole,
    // and cached under `key`; nullptr when it is small or cannot be made so (made whole then).
    CachedTexture* RasteriseInBands(const std::string& key, const std::string& file, int w, int h);
    struct BandWork;
    // Nothing when the picture is not an SVG of over `bandBytes` that can be cut in bands.
    std::unique_ptr<BandWork> StartBands(const std::string& file, int w, int h,
                                         std::size_t bandBytes);
    bool NextBand(BandWork& work);
    CachedTexture* KeepBands(BandWork& work);
    static std::string SpriteKey(const std::string& path, int w, int h);
    // The raster a sprite is drawn from; false when it draws nothing.
    bool RasterSize(const SpriteDraw& sprite, int& w, int& h) const;
    CachedTexture* TextTexture(std::string_view utf8, const TextStyle& style);
    TTF_Font* Font(const TextStyle& style);
    void Evict();
    std::string ResolveArt(const std::string& path) const;
    void LogOnce(const std::string& key, const std::string& message);

    SDL_Renderer* renderer_;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0;
    int targetH_ = 0;
    std::int64_t frame_ = 0;
    std::unordered_map<std::string, CachedTexture> sprites_;
    std::unordered_map<std::string, CachedTexture> texts_;
    std::size_t spriteBytes_ = 0;
    std::size_t textBytes_ = 0;
    std::unordered_map<FontKey, TTF_Font*, FontKeyHash> fonts_;
    std::string regularFont_;
    std::string boldFont_;
    std::unordered_set<std::string> logged_;
    bool ttfReady_ = false;
    // The software renderer keeps the window's pixels after presenting, so it draws straight
    // into the window instead of into a frame that is then copied there.
    bool direct_ = false;
    // The scene of the last frame drawn (compared, never followed).
    const void* scene_ = nullptr;
    bool sceneChanged_ = false;
    Backdrop backdrop_;

    // A copy of a frame's pixels part way through it, and the pictures and text drawn before
    // it: a frame that starts from the copy does not draw them but still uses them.
    struct Snapshot {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool held = false;
        const void* scene = nullptr;
        std::vector<std::string> sprites;
        std::vector<std::string> texts;
    };
    void TouchSnapshotsPictures();
    // Whether the kept copy can start this frame: held, of this scene and of the frame's size.
    bool SnapshotFits();
    Snapshot snapshot_;
    std::int64_t framesFromSnapshot_ = 0;
    std::int64_t madeInBands_ = 0;
    // A frame that redraws only `region_`: the recorded clip (clipOn_, clip_) as SDL would apply
    // it to a whole frame, and whether it leaves nothing of the region (clippedAway_).
    bool partial_ = false;
    PixelRect region_;
    bool clipOn_ = false;
    PixelRect clip_;
    bool clippedAway_ = false;
    // Where a scaled picture that the region would cut is scaled whole first.
    SDL_Texture* scratch_ = nullptr;
    int scratchW_ = 0;
    int scratchH_ = 0;
    // The renderer lost its textures, the frame among them: the next frame is drawn whole.
    bool lost_ = false;
    // What the window holds, and the part of the frame being drawn that may differ from it.
    WindowBuffer window_;
    PixelRect changed_;
    // Pictures to make ahead, and the one being made a band at a time.
    struct PendingPicture {
        std::string key;
        std::string path;
        int w = 0;
        int h = 0;
    };
    std::deque<PendingPicture> pending_;
    std::unique_ptr<BandWork> work_;
    std::string screenshotFailure_;
};

}  // namespace engine::sdl

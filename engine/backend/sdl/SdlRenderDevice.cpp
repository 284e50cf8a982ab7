#include "engine/backend/sdl/SdlRenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/File.h"
#include "engine/render/Sprite.h"

namespace engine::sdl {

namespace {

constexpr const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Pictures stay cached until they exceed this; the least recently drawn go first. A scene's
// pictures also go once the next scene has drawn its first frame without them. The budget holds
// a few full-screen pictures at 1920x1080 besides a scene's smaller ones.
constexpr std::size_t kSpriteBudget = 64u << 20;
// Rendered text is dropped once it has not been drawn for this many frames.
constexpr std::int64_t kTextIdleFrames = 240;
constexpr std::size_t kTextBudget = 16u << 20;
constexpr int kMaxRasterSide = 4096;
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 512;

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
    if (s.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char a = s[s.size() - suffix.size() + i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != suffix[i])
            return false;
    }
    return true;
}

// Whether no pixel of the first `width` x `height` (all when negative) lets anything behind it
// show through.
bool Opaque(SDL_Surface* surface, int width = -1, int height = -1) {
    if (!surface->format->Amask)
        return surface->format->palette == nullptr && !SDL_HasColorKey(surface);
    if (surface->format->BytesPerPixel != 4)
        return false;
    const Uint32 mask = surface->format->Amask;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    bool opaque = true;
    const int w = width < 0 ? surface->w : std::min(width, surface->w);
    const int h = height < 0 ? surface->h : std::min(height, surface->h);
    for (int y = 0; opaque && y < h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < w; ++x) {
            if ((row[x] & mask) != mask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return opaque;
}

// The pixels a GL rasteriser fills for this rectangle: those whose centres lie inside it (a
// centre on the left or top edge counts, one on the right or bottom edge does not). SDL's
// software renderer cuts the corner and the size to whole pixels instead, which moves pictures
// up to a pixel up and left of where GL draws them; it is given edges on whole pixels.
SDL_FRect CoveredPixels(const SDL_FRect& r) {
    auto edge = [](float v) { return std::ceil(v - 0.5f); };
    const float left = edge(r.x);
    const float top = edge(r.y);
    return {left, top, edge(r.x + r.w) - left, edge(r.y + r.h) - top};
}

// While a picture is made, buffers of a MiB and more come straight from the system, so a raster
// freed after its upload goes back at once and a long-kept picture leaves no hole in the heap
// when it goes. Between pictures the allocator keeps large buffers in its heap, as it does once
// it has seen one freed: the renderer's copies made and freed every frame then cost nothing.
class PictureAllocations {
  public:
    PictureAllocations() {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    }
    ~PictureAllocations() {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        // Fixing the threshold also fixes the trimming: without this, a frame's copies at the
        // heap's top would be given back and taken again every frame. Scene changes trim.
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    }
    PictureAllocations(const PictureAllocations&) = delete;
    PictureAllocations& operator=(const PictureAllocations&) = delete;
};

// A picture's pixels in the frame's own pixel format: a picture in another one is drawn scaled
// through temporary converted copies of its whole size, every time. A picture whose four bytes
// only come in another order is reordered where it lies and seen through a view: a converted copy
// would hold a large picture twice at once.
class FramePixels {
  public:
    explicit FramePixels(SDL_Surface* loaded) : owner_(loaded), view_(loaded) {
        const Uint32 format = loaded->format->format;
        if (format == SDL_PIXELFORMAT_ARGB8888)
            return;
        const bool reorder =
            loaded->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(loaded) &&
            (format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_RGBA8888 ||
             format == SDL_PIXELFORMAT_BGRA8888);
        if (reorder) {
            view_ = SDL_CreateRGBSurfaceWithFormatFrom(loaded->pixels, loaded->w, loaded->h, 32,
                                                       loaded->pitch, SDL_PIXELFORMAT_ARGB8888);
            if (view_) {
                Reorder(loaded);
                return;
            }
        }
        view_ = loaded;
        if (SDL_Surface* converted =
                SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_FreeSurface(owner_);
            owner_ = view_ = converted;
        }
    }
    ~FramePixels() {
        if (view_ != owner_)
            SDL_FreeSurface(view_);
        SDL_FreeSurface(owner_);
    }
    FramePixels(const FramePixels&) = delete;
    FramePixels& operator=(const FramePixels&) = delete;
    SDL_Surface* get() const { return view_; }

  private:
    // Each pixel's alpha, red, green and blue moved to where the frame's format has them.
    static void Reorder(SDL_Surface* s) {
        const SDL_PixelFormat* f = s->format;
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                const Uint32 p = row[x];
                row[x] = ((p & f->Amask) >> f->Ashift) << 24 | ((p & f->Rmask) >> f->Rshift) << 16 |
                         ((p & f->Gmask) >> f->Gshift) << 8 | ((p & f->Bmask) >> f->Bshift);
            }
        }
    }
    SDL_Surface* owner_;
    SDL_Surface* view_;
};

// A picture larger than this is rasterised a band of rows at a time straight into its texture:
// made whole it would be held twice while it is uploaded (the raster and the texture), and for
// a background on an upright phone that is the game's largest allocation.
constexpr std::size_t kBandBytes = 4u << 20;
// Pictures made ahead (under a curtain) go in smaller bands: a frame makes a few of them.
constexpr std::size_t kPrepareBandBytes = 1u << 19;

// The outermost element of an SVG file and the drawing's size and viewed box in it.
struct SvgRoot {
    std::string text;
    std::size_t tagBegin = 0;  // "<svg"
    std::size_t tagEnd = 0;    // just past its ">"
    float width = 0, height = 0;
    float box[4] = {0, 0, 0, 0};
};

bool NumberAttribute(const std::string& tag, const char* name, float& value) {
    const std::regex pattern(std::string("\\s") + name + "\\s*=\\s*\"\\s*([-+0-9.eE]+)\\s*(px)?\"");
    std::smatch m;
    if (!std::regex_search(tag, m, pattern))
        return false;
    value = std::strtof(m[1].str().c_str(), nullptr);
    return true;
}

// False when the file cannot be read or gives its size in anything but pixels.
bool ReadSvgRoot(const std::string& file, SvgRoot& root) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw)
        return false;
    const Sint64 size = SDL_RWsize(rw);
    root.text.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    const bool read = !root.text.empty() &&
                      SDL_RWread(rw, root.text.data(), 1, root.text.size()) == root.text.size();
    SDL_RWclose(rw);
    root.tagBegin = read ? root.text.find("<svg") : std::string::npos;
    if (root.tagBegin == std::string::npos)
        return false;
    const std::size_t close = root.text.find('>', root.tagBegin);
    if (close == std::string::npos)
        return false;
    root.tagEnd = close + 1;
    const std::string tag = root.text.substr(root.tagBegin, root.tagEnd - root.tagBegin);
    if (!NumberAttribute(tag, "width", root.width) || !NumberAttribute(tag, "height", root.height))
        return false;
    static const std::regex viewBox(
        "\\sviewBox\\s*=\\s*\"\\s*([-+0-9.eE]+)[\\s,]+([-+0-9.eE]+)[\\s,]+([-+0-9.eE]+)[\\s,]+([-+"
        "0-9.eE]+)\\s*\"");
    std::smatch m;
    if (std::regex_search(tag, m, viewBox)) {
        for (int i = 0; i < 4; ++i)
            root.box[i] = std::strtof(m[i + 1].str().c_str(), nullptr);
    } else {
        root.box[2] = root.width;
        root.box[3] = root.height;
    }
    // Only a box drawn at one scale both ways maps a band of rows onto a band of the box.
    const float sx = root.box[2] > 0 ? root.width / root.box[2] : 0.0f;
    const float sy = root.box[3] > 0 ? root.height / root.box[3] : 0.0f;
    return root.width > 0 && root.height > 0 && sx > 0 && std::fabs(sx - sy) <= 1e-6f * sx;
}

// The same drawing cut to the rows [first, first + rows) of its raster at `scale`.
std::string BandOf(const SvgRoot& root, int first, int rows, float scale) {
    static const std::regex sizes("\\s(width|height|viewBox)\\s*=\\s*\"[^\"]*\"");
    std::string tag = root.text.substr(root.tagBegin + 4, root.tagEnd - root.tagBegin - 4);
    tag = std::regex_replace(tag, sizes, "");
    const float perPixel = root.box[3] / root.height / scale;  // box units a raster row spans
    char attributes[256];
    std::snprintf(attributes, sizeof attributes,
                  " width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\"", root.width,
                  static_cast<double>(rows) / scale, root.box[0],
                  root.box[1] + static_cast<double>(first) * perPixel, root.box[2],
                  static_cast<double>(rows) * perPixel);
    return root.text.substr(0, root.tagBegin) + "<svg" + attributes + tag +
           root.text.substr(root.tagEnd);
}

int ClampFontSize(int size) {
    return std::clamp(size, kMinFontSize, kMaxFontSize);
}

}  // namespace

// A picture being made a band of rows at a time, into its texture.
struct SdlRenderDevice::BandWork {
    SvgRoot root;
    std::string key;
    SDL_Texture* texture = nullptr;
    float scale = 1.0f;
    int width = 0;
    int height = 0;
    int rows = 0;
    int y = 0;  // the first row still to make
    bool opaque = true;
    ~BandWork() {
        if (texture)
            SDL_DestroyTexture(texture);
    }
    bool Done() const { return y >= height; }
};

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer)
    : renderer_(renderer), regularFont_(kDefaultRegular), boldFont_(kDefaultBold) {
    if (TTF_Init() == 0) {
        ttfReady_ = true;
    } else {
        Log::Error(std::string("text output unavailable: ") + TTF_GetError());
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    direct_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    SDL_AddEventWatch(&SdlRenderDevice::OnRenderReset, this);
}

int SdlRenderDevice::OnRenderReset(void* device, SDL_Event* event) {
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
        static_cast<SdlRenderDevice*>(device)->lost_ = true;
    return 0;
}

SdlRenderDevice::~SdlRenderDevice() {
    SDL_DelEventWatch(&SdlRenderDevice::OnRenderReset, this);
    if (scratch_)
        SDL_DestroyTexture(scratch_);
    for (auto& [key, t] : sprites_) {
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    }
    for (auto& [key, t] : texts_) {
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    }
    for (auto& [key, f] : fonts_) {
        if (f)
            TTF_CloseFont(f);
    }
    if (target_)
        SDL_DestroyTexture(target_);
    if (backdrop_.texture)
        SDL_DestroyTexture(backdrop_.texture);
    DropSnapshot();
    if (ttfReady_)
        TTF_Quit();
}

void SdlRenderDevice::SetFontFiles(std::string regular, std::string bold) {
    for (auto& [key, f] : fonts_) {
        if (f)
            TTF_CloseFont(f);
    }
    fonts_.clear();
    for (auto& [key, t] : texts_) {
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    }
    texts_.clear();
    textBytes_ = 0;
    regularFont_ = std::move(regular);
    boldFont_ = std::move(bold);
}

Vector2 SdlRenderDevice::ScreenSize() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderDevice::EnsureTarget() {
    if (direct_)
        return;
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (target_ && w == targetW_ && h == targetH_)
        return;
    if (target_)
        SDL_DestroyTexture(target_);
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    targetW_ = w;
    targetH_ = h;
    // A new frame texture is a new window size or the first frame: what the window holds is
    // not known.
    window_.Attach(renderer_);
    if (!target_) {
        LogOnce("target", std::string("no off-screen frame buffer, drawing straight to the "
                                      "window: ") +
                              SDL_GetError());
        return;
    }
    // Copied to the window as it is, pixel for pixel.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
    SDL_SetRenderTarget(renderer_, target_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::BeginFrame(Color clear) {
    StartFrame();
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

bool SdlRenderDevice::KeepsLastFrame() const {
    return !lost_ && (direct_ || target_ != nullptr);
}

void SdlRenderDevice::BeginFrameIn(Color clear, const PixelRect& region) {
    StartPart(region);
    // A clear ignores the clip; an unblended fill of the clear colour writes the same pixels.
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_Rect r{region.x, region.y, region.width, region.height};
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::StartPart(const PixelRect& region) {
    StartFrame();
    partial_ = true;
    region_ = region;
    changed_ = region;
    ApplyClip();
}

void SdlRenderDevice::StartFrame() {
    ++frame_;
    const Scene* scene = SceneManager::GetActiveScene();
    if (scene != scene_) {
        scene_ = scene;
        sceneChanged_ = true;
    }
    EnsureTarget();
    SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    partial_ = false;
    clipOn_ = false;
    clippedAway_ = false;
    if (lost_)
        window_.Forget();
    lost_ = false;
    changed_ = {0, 0, targetW_, targetH_};
}

void SdlRenderDevice::EndFrame() {
    partial_ = false;
    clipOn_ = false;
    clippedAway_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (target_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        const PixelRect whole{0, 0, targetW_, targetH_};
        const PixelRect part = window_.ToCopy(changed_, whole);
        const SDL_Rect r{part.x, part.y, part.width, part.height};
        SDL_RenderCopy(renderer_, target_, &r, &r);
        window_.Present(renderer_, changed_, whole);
    } else {
        SDL_RenderPresent(renderer_);
    }
    Evict();
}

int SdlRenderDevice::RasterSide(float wanted) {
    if (!(wanted > 1.0f))
        return 1;
    int s = static_cast<int>(std::ceil(wanted - 1e-3f));
    if (s >= kMaxRasterSide)
        return kMaxRasterSide;
    int step = 4;
    if (s > 64) {
        int pow2 = 1;
        while (pow2 * 2 <= s)
            pow2 *= 2;
        step = pow2 / 8;
    }
    return std::min(kMaxRasterSide, (s + step - 1) / step * step);
}

int SdlRenderDevice::RasterCap(int screenWidth, int screenHeight) {
    // A quarter over the screen: a background that covers by cropping keeps its own raster.
    const float longer = static_cast<float>(std::max(screenWidth, screenHeight));
    return std::max(1024, RasterSide(1.25f * longer));
}

std::string SdlRenderDevice::ResolveArt(const std::string& path) const {
    if (!path.empty() && path.front() == '/')
        return path;
    const std::string& root = Sprite::ArtRoot();
    if (root.empty())
        return path;
    return root.back() == '/' ? root + path : root + "/" + path;
}

void SdlRenderDevice::LogOnce(const std::string& key, const std::string& message) {
    if (logged_.insert(key).second)
        Log::Error(message);
}

SdlRenderDevice::CachedTexture* SdlRenderDevice::SpriteTexture(const std::string& path, int w,
                                                               int h) {
    const bool svg = EndsWithNoCase(path, ".svg");
    std::string key = SpriteKey(path, w, h);
    auto it = sprites_.find(key);
    if (it != sprites_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    // The first picture a new scene makes: what the scene before drew and this frame has not
    // yet drawn goes first, so the two scenes' pictures are never held together.
    if (sceneChanged_)
        ReleaseEarlierScenesPictures();
    std::string full = ResolveArt(path);
    PictureAllocations allocations;
    CachedTexture entry;
    entry.lastFrame = frame_;
    if (svg) {
        if (CachedTexture* banded = RasteriseInBands(key, full, w, h))
            return banded;
    }
    SDL_Surface* surface = nullptr;
    if (svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(full.c_str());
    }
    if (!surface) {
        LogOnce("sprite:" + path, "cannot load picture '" + full + "': " + IMG_GetError());
    } else {
        FramePixels pixels(surface);
        entry.texture = SDL_CreateTextureFromSurface(renderer_, pixels.get());
        entry.width = pixels.get()->w;
        entry.height = pixels.get()->h;
        entry.bytes = static_cast<std::size_t>(entry.width) * entry.height * 4;
        entry.opaque = Opaque(pixels.get());
        if (entry.texture) {
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        } else {
            LogOnce("sprite:" + path, "cannot upload picture '" + full + "': " + SDL_GetError());
            entry.bytes = 0;
        }
    }
    spriteBytes_ += entry.bytes;
    return &(sprites_[key] = entry);
}

std::unique_ptr<SdlRenderDevice::BandWork> SdlRenderDevice::StartBands(const std::string& file,
                                                                       int w, int h,
                                                                       std::size_t bandBytes) {
    auto work = std::make_unique<BandWork>();
    if (!ReadSvgRoot(file, work->root))
        return nullptr;
    // The size the whole raster would have: the drawing scaled to fit, its aspect kept.
    const SvgRoot& root = work->root;
    work->scale = std::min(static_cast<float>(w) / root.width, static_cast<float>(h) / root.height);
    work->width = static_cast<int>(std::ceil(root.width * work->scale));
    work->height = static_cast<int>(std::ceil(root.height * work->scale));
    if (work->width <= 0 || work->height <= 0)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(work->width) * work->height * 4;
    if (bytes <= bandBytes)
        return nullptr;
    const int bands = static_cast<int>((bytes + bandBytes - 1) / bandBytes);
    work->rows = (work->height + bands - 1) / bands;
    work->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      work->width, work->height);
    if (!work->texture)
        return nullptr;
    return work;
}

bool SdlRenderDevice::NextBand(BandWork& work) {
    const int n = std::min(work.rows, work.height - work.y);
    const std::string band = BandOf(work.root, work.y, n, work.scale);
    SDL_RWops* rw = SDL_RWFromConstMem(band.data(), static_cast<int>(band.size()));
    // Twice the width: the band's height alone sets the scale, as the whole one's would.
    SDL_Surface* raster = rw ? IMG_LoadSizedSVG_RW(rw, 2 * work.width, n) : nullptr;
    if (rw)
        SDL_RWclose(rw);
    if (!raster)
        return false;
    FramePixels pixels(raster);
    SDL_Surface* p = pixels.get();
    const SDL_Rect rect{0, work.y, work.width, n};
    if (p->w < work.width || p->h < n || p->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        SDL_UpdateTexture(work.texture, &rect, p->pixels, p->pitch) != 0)
        return false;
    work.opaque = work.opaque && Opaque(p, work.width, n);
    work.y += n;
    return true;
}

SdlRenderDevice::CachedTexture* SdlRenderDevice::KeepBands(BandWork& work) {
    CachedTexture entry;
    entry.lastFrame = frame_;
    entry.texture = work.texture;
    work.texture = nullptr;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    entry.width = work.width;
    entry.height = work.height;
    entry.bytes = static_cast<std::size_t>(entry.width) * entry.height * 4;
    entry.opaque = work.opaque;
    spriteBytes_ += entry.bytes;
    ++madeInBands_;
    return &(sprites_[work.key] = entry);
}

SdlRenderDevice::CachedTexture* SdlRenderDevice::RasteriseInBands(const std::string& key,
                                                                  const std::string& file, int w,
                                                                  int h) {
    std::unique_ptr<BandWork> work = StartBands(file, w, h, kBandBytes);
    if (!work)
        return nullptr;
    work->key = key;
    while (!work->Done()) {
        if (!NextBand(*work))
            return nullptr;
    }
    return KeepBands(*work);
}

std::string SdlRenderDevice::SpriteKey(const std::string& path, int w, int h) {
    return EndsWithNoCase(path, ".svg") ? path + "@" + std::to_string(w) + "x" + std::to_string(h)
                                        : path;
}

bool SdlRenderDevice::RasterSize(const SpriteDraw& sprite, int& w, int& h) const {
    const Rect& d = sprite.dest;
    if (!(d.width > 0.0f) || !(d.height > 0.0f) || sprite.tint.a <= 0.0f)
        return false;
    const int cap = RasterCap(FrameWidth(), FrameHeight());
    w = std::min(RasterSide(d.width), cap);
    h = std::min(RasterSide(d.height), cap);
    return true;
}

void SdlRenderDevice::PreparePicture(const SpriteDraw& sprite) {
    int w = 0;
    int h = 0;
    if (!RasterSize(sprite, w, h))
        return;
    std::string key = SpriteKey(sprite.path, w, h);
    if (auto it = sprites_.find(key); it != sprites_.end()) {
        it->second.lastFrame = frame_;
        return;
    }
    if (work_ && work_->key == key)
        return;
    for (const PendingPicture& p : pending_) {
        if (p.key == key)
            return;
    }
    pending_.push_back({std::move(key), sprite.path, w, h});
}

bool SdlRenderDevice::PreparePictures(double seconds) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    auto spent = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    };
    PictureAllocations allocations;
    // A step is not begun when one like the last would end past the time given.
    double step = 0.0;
    while ((work_ || !pending_.empty()) && spent() + step < seconds) {
        const double before = spent();
        if (work_) {
            // A band that cannot be made leaves the picture to be made whole when drawn.
            if (!NextBand(*work_)) {
                work_.reset();
            } else if (work_->Done()) {
                KeepBands(*work_);
                work_.reset();
            }
            step = spent() - before;
            continue;
        }
        PendingPicture next = std::move(pending_.front());
        pending_.pop_front();
        if (sprites_.count(next.key))
            continue;
        if (EndsWithNoCase(next.path, ".svg")) {
            work_ = StartBands(ResolveArt(next.path), next.w, next.h, kPrepareBandBytes);
            if (work_) {
                work_->key = next.key;
                continue;
            }
        }
        SpriteTexture(next.path, next.w, next.h);
        step = spent() - before;
    }
    return PicturesPending();
}

bool SdlRenderDevice::PicturesPending() const {
    return work_ != nullptr || !pending_.empty();
}

void SdlRenderDevice::DrawSprite(const SpriteDraw& sprite) {
    const Rect& d = sprite.dest;
    int w = 0;
    int h = 0;
    if (clippedAway_ || !RasterSize(sprite, w, h))
        return;
    CachedTexture* t = SpriteTexture(sprite.path, w, h);
    if (!t || !t->texture)
        return;
    SDL_Color tint = ToSdl(sprite.tint);
    SDL_SetTextureColorMod(t->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t->texture, tint.a);
    // Blending a fully covering picture gives its own pixels: copying them is the same, faster.
    // A turned picture has uncovered corners, so it blends.
    const bool cover = t->opaque && tint.a == 255 && sprite.rotationDegrees == 0.0f;
    SDL_SetTextureBlendMode(t->texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);

    SDL_FRect dst{d.x, d.y, d.width, d.height};
    if (direct_ && sprite.rotationDegrees == 0.0f) {
        dst = CoveredPixels(dst);
        if (!(dst.w > 0.0f) || !(dst.h > 0.0f))
            return;
    }
    SDL_FPoint centre{sprite.pivot.x * d.width, sprite.pivot.y * d.height};
    int flip = (sprite.flipX ? SDL_FLIP_HORIZONTAL : 0) | (sprite.flipY ? SDL_FLIP_VERTICAL : 0);
    // A picture that covers the whole screen (a background) is scaled once into a picture of
    // the screen's size, which later frames copy as it is: the scaling is the frame's dearest
    // step, and the copy holds exactly the pixels the scaling wrote.
    const bool backdrop = cover && d.x <= 0.0f && d.y <= 0.0f &&
                          d.x + d.width >= static_cast<float>(FrameWidth()) &&
                          d.y + d.height >= static_cast<float>(FrameHeight());
    const float dest[4] = {dst.x, dst.y, dst.w, dst.h};
    const std::uint32_t rgb =
        static_cast<std::uint32_t>(tint.r) << 16 | static_cast<std::uint32_t>(tint.g) << 8 | tint.b;
    if (backdrop && DrawBackdrop(t->texture, dest, sprite.rotationDegrees, centre, flip, rgb))
        return;
    if (sprite.rotationDegrees == 0.0f && flip == 0 &&
        d.width * d.height >
            2.0f * static_cast<float>(FrameWidth()) * static_cast<float>(FrameHeight())) {
        DrawLargerThanFrame(*t, dst);
        return;
    }
    if (sprite.rotationDegrees == 0.0f && flip == 0) {
        CopyScaled(t->texture, {0, 0, t->width, t->height}, dst);
        return;
    }
    // A turned or mirrored picture is scaled whole into a temporary one, which is then copied
    // pixel for pixel under the clip: a region cuts it exactly as the screen would.
    SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, sprite.rotationDegrees, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderDevice::CopyScaled(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
    // The pixels SDL's software renderer gives the copy (it cuts the float rectangle down).
    const SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                     static_cast<int>(dst.h)};
    const bool scaled = d.w != src.w || d.h != src.h;
    // It scales a picture that crosses the frame's edge whole into a temporary one and copies
    // that under the clip, which a region cuts exactly; one inside the frame it scales only
    // where the clip lets it, re-deriving the source pixels for the part, so a region cutting
    // into it would move its sampling.
    const bool insideFrame =
        d.x >= 0 && d.y >= 0 && d.x + d.w <= FrameWidth() && d.y + d.h <= FrameHeight();
    if (!partial_ || !direct_ || !scaled || !insideFrame || d.w <= 0 || d.h <= 0) {
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        return;
    }
    SDL_Rect shown = d;
    if (clipOn_) {
        const SDL_Rect clip{clip_.x, clip_.y, clip_.width, clip_.height};
        if (!SDL_IntersectRect(&d, &clip, &shown))
            return;  // a whole frame would not show any of it either
    }
    const SDL_Rect region{region_.x, region_.y, region_.width, region_.height};
    SDL_Rect within;
    if (SDL_IntersectRect(&shown, &region, &within) && within.x == shown.x && within.y == shown.y &&
        within.w == shown.w && within.h == shown.h) {
        SDL_RenderCopyF(renderer_, texture, &src, &dst);  // the region does not cut it
        return;
    }
    if (!scratch_ || scratchW_ < d.w || scratchH_ < d.h) {
        if (scratch_)
            SDL_DestroyTexture(scratch_);
        scratchW_ = std::max(scratchW_, d.w);
        scratchH_ = std::max(scratchH_, d.h);
        scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     scratchW_, scratchH_);
        if (!scratch_) {
            scratchW_ = scratchH_ = 0;
            LogOnce("scratch",
                    std::string("cannot redraw a part of the screen: ") + SDL_GetError());
            lost_ = true;  // the next frames are drawn whole
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
            return;
        }
    }
    // Scaled unblended and untinted where a whole frame scales it (its clip moved along), as
    // the renderer itself does for a blended or tinted copy before blending it pixel for pixel.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, scratch_);
    const SDL_Rect at{0, 0, d.w, d.h};
    const SDL_Rect moved{shown.x - d.x, shown.y - d.y, shown.w, shown.h};
    SDL_RenderSetClipRect(renderer_, clipOn_ ? &moved : nullptr);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderCopy(renderer_, texture, &src, &at);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_SetRenderTarget(renderer_, frame);
    ApplyClip();
    SDL_SetTextureBlendMode(scratch_, mode);
    SDL_SetTextureColorMod(scratch_, r, g, b);
    SDL_SetTextureAlphaMod(scratch_, a);
    SDL_RenderCopy(renderer_, scratch_, &at, &d);
}

void SdlRenderDevice::DrawLargerThanFrame(const CachedTexture& t, const SDL_FRect& dst) {
    // The software renderer scales a picture that crosses the screen's edge into a temporary
    // one of its whole drawn size first (and so does its turning copy, always): for earth
    // reaching far past the screen that is tens of MiB a frame. Of a picture over twice the
    // screen's size only the texels that land on it (to the next whole texel) are handed over.
    const float fw = static_cast<float>(FrameWidth());
    const float fh = static_cast<float>(FrameHeight());
    if (dst.x >= 0.0f && dst.y >= 0.0f && dst.x + dst.w <= fw && dst.y + dst.h <= fh) {
        CopyScaled(t.texture, {0, 0, t.width, t.height}, dst);
        return;
    }
    SDL_Rect src;
    SDL_FRect part;
    if (OnScreenTexels(t.width, t.height, dst, 0, src, part))
        CopyScaled(t.texture, src, part);
}

bool SdlRenderDevice::OnScreenTexels(int width, int height, const SDL_FRect& dst, int flip,
                                     SDL_Rect& src, SDL_FRect& part) const {
    const float fw = static_cast<float>(FrameWidth());
    const float fh = static_cast<float>(FrameHeight());
    const float left = std::max(dst.x, 0.0f);
    const float top = std::max(dst.y, 0.0f);
    const float right = std::min(dst.x + dst.w, fw);
    const float bottom = std::min(dst.y + dst.h, fh);
    if (!(right > left) || !(bottom > top))
        return false;
    const float sx = static_cast<float>(width) / dst.w;
    const float sy = static_cast<float>(height) / dst.h;
    // A mirrored picture's first texels land at the far edge of its rectangle.
    const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0;
    const bool flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    const float fromX = flipX ? dst.x + dst.w - right : left - dst.x;
    const float toX = flipX ? dst.x + dst.w - left : right - dst.x;
    const float fromY = flipY ? dst.y + dst.h - bottom : top - dst.y;
    const float toY = flipY ? dst.y + dst.h - top : bottom - dst.y;
    // A texel more on each side: the part's edges, in floats, must not fall short of the
    // screen's by a rounding, or the renderer, cutting them to whole pixels, leaves a line.
    const int x0 = std::clamp(static_cast<int>(std::floor(fromX * sx)) - 1, 0, width);
    const int x1 = std::clamp(static_cast<int>(std::ceil(toX * sx)) + 1, x0, width);
    const int y0 = std::clamp(static_cast<int>(std::floor(fromY * sy)) - 1, 0, height);
    const int y1 = std::clamp(static_cast<int>(std::ceil(toY * sy)) + 1, y0, height);
    if (x1 <= x0 || y1 <= y0)
        return false;
    src = {x0, y0, x1 - x0, y1 - y0};
    const float pw = static_cast<float>(x1 - x0) / sx;
    const float ph = static_cast<float>(y1 - y0) / sy;
    part = {
        flipX ? dst.x + dst.w - static_cast<float>(x1) / sx : dst.x + static_cast<float>(x0) / sx,
        flipY ? dst.y + dst.h - static_cast<float>(y1) / sy : dst.y + static_cast<float>(y0) / sy,
        pw, ph};
    return true;
}

int SdlRenderDevice::FrameWidth() const {
    return target_ ? targetW_ : static_cast<int>(ScreenSize().x);
}

int SdlRenderDevice::FrameHeight() const {
    return target_ ? targetH_ : static_cast<int>(ScreenSize().y);
}

bool SdlRenderDevice::DrawBackdrop(SDL_Texture* picture, const float (&dest)[4], float rotation,
                                   const SDL_FPoint& centre, int flip, std::uint32_t tint) {
    const int w = FrameWidth();
    const int h = FrameHeight();
    Backdrop& b = backdrop_;
    const bool same = b.texture && b.picture == picture && b.width == w && b.height == h &&
                      b.flip == flip && b.tint == tint &&
                      std::memcmp(b.dest, dest, sizeof dest) == 0;
    if (!same) {
        if (b.texture && (b.width != w || b.height != h)) {
            SDL_DestroyTexture(b.texture);
            b.texture = nullptr;
        }
        if (!b.texture) {
            b.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, w, h);
            if (!b.texture)
                return false;
            SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
        }
        SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer_, &clip);
        const bool clipped = SDL_RenderIsClipEnabled(renderer_);
        SDL_SetRenderTarget(renderer_, b.texture);
        const SDL_FRect dst{dest[0], dest[1], dest[2], dest[3]};
        // The renderer scales into a temporary picture of the whole rectangle before cutting
        // it to the screen: a background cropped to an upright screen would take several
        // times the screen's memory for that. Only its texels that land on the screen go in.
        int pw = 0;
        int ph = 0;
        SDL_Rect src;
        SDL_FRect part;
        const bool whole = rotation != 0.0f ||
                           SDL_QueryTexture(picture, nullptr, nullptr, &pw, &ph) != 0 ||
                           !OnScreenTexels(pw, ph, dst, flip, src, part);
        // Unturned, a part needs no centre of its own: the renderer takes the part's.
        SDL_RenderCopyExF(renderer_, picture, whole ? nullptr : &src, whole ? &dst : &part,
                          rotation, whole ? &centre : nullptr, static_cast<SDL_RendererFlip>(flip));
        SDL_SetRenderTarget(renderer_, frame);
        SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
        b.picture = picture;
        b.width = w;
        b.height = h;
        b.flip = flip;
        b.tint = tint;
        std::memcpy(b.dest, dest, sizeof dest);
    }
    SDL_RenderCopy(renderer_, b.texture, nullptr, nullptr);
    return true;
}

void SdlRenderDevice::FillRect(const Rect& rect, Color color) {
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f) || color.a <= 0.0f || clippedAway_)
        return;
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
    if (direct_) {
        r = CoveredPixels(r);
        if (!(r.w > 0.0f) || !(r.h > 0.0f))
            return;
    }
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderDevice::DrawPolyline(std::span<const Vector2> points, float width, Color color) {
    if (color.a <= 0.0f || clippedAway_)
        return;
    // Drop repeated points: they have no direction and would give a zero normal.
    std::vector<Vector2> pts;
    pts.reserve(points.size());
    for (Vector2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        if (pts.empty() || (p - pts.back()).SqrMagnitude() > 1e-6f)
            pts.push_back(p);
    }
    if (pts.size() < 2)
        return;
    float half = std::max(width, 1.0f) * 0.5f;
    SDL_Color c = ToSdl(color);
    auto normalOf = [&](std::size_t seg) {
        Vector2 d = (pts[seg + 1] - pts[seg]).Normalized();
        return Vector2{-d.y, d.x};
    };
    // A strip with mitred joins: two vertices per point, so joins neither gap nor overlap
    // (overlaps would show as darker spots on a translucent line).
    std::vector<SDL_Vertex> verts;
    verts.reserve(pts.size() * 2);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vector2 offset;
        if (i == 0) {
            offset = normalOf(0) * half;
        } else if (i + 1 == pts.size()) {
            offset = normalOf(i - 1) * half;
        } else {
            Vector2 a = normalOf(i - 1);
            Vector2 b = normalOf(i);
            Vector2 m = (a + b).Normalized();
            float cosHalf = Vector2::Dot(m, a);
            if (m.SqrMagnitude() < 0.5f || cosHalf < 0.25f) {
                // A near reversal: a mitre would shoot far out; keep the incoming edge.
                offset = a * half;
            } else {
                offset = m * (half / cosHalf);
            }
        }
        Vector2 l = pts[i] + offset;
        Vector2 r = pts[i] - offset;
        verts.push_back(SDL_Vertex{{l.x, l.y}, c, {0, 0}});
        verts.push_back(SDL_Vertex{{r.x, r.y}, c, {0, 0}});
    }
    std::vector<int> indices;
    indices.reserve((pts.size() - 1) * 6);
    for (int i = 0; i + 1 < static_cast<int>(pts.size()); ++i) {
        int l0 = 2 * i;
        int r0 = l0 + 1;
        int l1 = l0 + 2;
        int r1 = l0 + 3;
        indices.insert(indices.end(), {l0, r0, l1, r0, r1, l1});
    }
    SDL_RenderGeometry(renderer_, nullptr, verts.data(), static_cast<int>(verts.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

TTF_Font* SdlRenderDevice::Font(const TextStyle& style) {
    if (!ttfReady_)
        return nullptr;
    FontKey key{style.bold, style.italic, style.underline, ClampFontSize(style.pixelSize)};
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    int extraStyle = 0;
    TTF_Font* font = nullptr;
    if (key.bold) {
        font = TTF_OpenFont(boldFont_.c_str(), key.size);
        // Without the bold face, the regular one drawn thicker still reads as bold.
        if (!font)
            extraStyle |= TTF_STYLE_BOLD;
    }
    if (!font)
        font = TTF_OpenFont(regularFont_.c_str(), key.size);
    if (!font) {
        LogOnce("font", "cannot open font '" + regularFont_ + "': " + TTF_GetError());
    } else {
        if (key.italic)
            extraStyle |= TTF_STYLE_ITALIC;
        if (key.underline)
            extraStyle |= TTF_STYLE_UNDERLINE;
        TTF_SetFontStyle(font, extraStyle);
    }
    fonts_[key] = font;
    return font;
}

Vector2 SdlRenderDevice::MeasureText(std::string_view utf8, const TextStyle& style) {
    TTF_Font* font = Font(style);
    int size = ClampFontSize(style.pixelSize);
    if (!font) {
        // No font file: a rough estimate keeps layouts usable.
        // Letters, not bytes: a Cyrillic letter takes two bytes of UTF-8.
        const std::size_t letters = SDL_utf8strlen(std::string(utf8).c_str());
        return {0.6f * size * static_cast<float>(letters), 1.2f * size};
    }
    std::string text(utf8);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        w = 0;
        h = TTF_FontHeight(font);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

float SdlRenderDevice::LineHeight(const TextStyle& style) {
    TTF_Font* font = Font(style);
    if (!font)
        return 1.2f * ClampFontSize(style.pixelSize);
    return static_cast<float>(TTF_FontLineSkip(font));
}

SdlRenderDevice::CachedTexture* SdlRenderDevice::TextTexture(std::string_view utf8,
                                                             const TextStyle& style) {
    std::string key;
    key.reserve(utf8.size() + 16);
    key += std::to_string(ClampFontSize(style.pixelSize));
    key += style.bold ? 'b' : '-';
    key += style.italic ? 'i' : '-';
    key += style.underline ? 'u' : '-';
    key += '|';
    key.append(utf8);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(style);
    if (!font)
        return nullptr;
    std::string text(utf8);
    // Rendered white once; the run's colour is applied as a colour modulation when drawn, so
    // a label that only changes colour reuses its texture.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    CachedTexture entry;
    entry.lastFrame = frame_;
    if (surface) {
        FramePixels pixels(surface);
        entry.texture = SDL_CreateTextureFromSurface(renderer_, pixels.get());
        entry.width = pixels.get()->w;
        entry.height = pixels.get()->h;
        entry.bytes = entry.texture ? static_cast<std::size_t>(entry.width) * entry.height * 4 : 0;
        if (entry.texture)
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    textBytes_ += entry.bytes;
    return &(texts_[key] = entry);
}

void SdlRenderDevice::DrawText(std::string_view utf8, Vector2 topLeft, const TextStyle& style) {
    if (utf8.empty() || style.color.a <= 0.0f || clippedAway_)
        return;
    CachedTexture* t = TextTexture(utf8, style);
    if (!t || !t->texture)
        return;
    SDL_Color c = ToSdl(style.color);
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    // Whole pixels keep glyph edges crisp.
    SDL_Rect dst{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
                 t->width, t->height};
    SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
}

Rect SdlRenderDevice::TextBounds(std::string_view utf8, Vector2 topLeft, const TextStyle& style) {
    // Exactly where DrawText puts the rendered run, whatever the face adds to its advance.
    CachedTexture* t = utf8.empty() ? nullptr : TextTexture(utf8, style);
    if (!t || !t->texture)
        return {topLeft.x, topLeft.y, 0, 0};
    return {std::floor(topLeft.x), std::floor(topLeft.y), static_cast<float>(t->width),
            static_cast<float>(t->height)};
}

void SdlRenderDevice::SetClip(const Rect& rect) {
    SDL_Rect r{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)),
               std::max(0, static_cast<int>(std::ceil(rect.width))),
               std::max(0, static_cast<int>(std::ceil(rect.height)))};
    // SDL takes a clip without area for no clip at all.
    clipOn_ = r.w > 0 && r.h > 0;
    clip_ = {r.x, r.y, r.w, r.h};
    ApplyClip();
}

void SdlRenderDevice::ClearClip() {
    clipOn_ = false;
    ApplyClip();
}

void SdlRenderDevice::ApplyClip() {
    clippedAway_ = false;
    if (!partial_) {
        const SDL_Rect clip{clip_.x, clip_.y, clip_.width, clip_.height};
        SDL_RenderSetClipRect(renderer_, clipOn_ ? &clip : nullptr);
        return;
    }
    SDL_Rect shown{region_.x, region_.y, region_.width, region_.height};
    if (clipOn_) {
        const SDL_Rect clip{clip_.x, clip_.y, clip_.width, clip_.height};
        const SDL_Rect region = shown;
        // SDL cannot be given an empty clip (it takes it for none): draws are skipped instead.
        clippedAway_ = !SDL_IntersectRect(&region, &clip, &shown);
    }
    SDL_RenderSetClipRect(renderer_, &shown);
}

void SdlRenderDevice::Evict() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        bool idle = frame_ - it->second.lastFrame > kTextIdleFrames;
        if (idle || (textBytes_ > kTextBudget && it->second.lastFrame < frame_)) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            textBytes_ -= it->second.bytes;
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    // The first frame of a new scene: what it did not draw belonged to the scene before.
    if (sceneChanged_)
        ReleaseEarlierScenesPictures();
    while (spriteBytes_ > kSpriteBudget) {
        auto oldest = sprites_.end();
        for (auto it = sprites_.begin(); it != sprites_.end(); ++it) {
            if (it->second.texture && it->second.lastFrame < frame_ &&
                (oldest == sprites_.end() || it->second.lastFrame < oldest->second.lastFrame)) {
                oldest = it;
            }
        }
        if (oldest == sprites_.end())
            break;  // everything cached was drawn this frame
        ForgetBackdropOf(oldest->second.texture);
        SDL_DestroyTexture(oldest->second.texture);
        spriteBytes_ -= oldest->second.bytes;
        sprites_.erase(oldest);
    }
}

void SdlRenderDevice::ReleaseEarlierScenesPictures() {
    sceneChanged_ = false;
    bool freed = false;
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.lastFrame < frame_) {
            freed = freed || it->second.bytes > 0;
            ForgetBackdropOf(it->second.texture);
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            spriteBytes_ -= it->second.bytes;
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
    if (freed)
        GiveBackFreedMemory();
}

void SdlRenderDevice::GiveBackFreedMemory() {
#if defined(__GLIBC__)
    // Pictures are a few large buffers that the allocator keeps for reuse once freed, and it
    // keeps them resident: without this, every scene's peak would stack on the earlier
    // scenes' leftovers instead of on what the game holds now.
    malloc_trim(0);
#endif
}

void SdlRenderDevice::ForgetBackdropOf(SDL_Texture* picture) {
    // A new picture may be made at the same address: the scaled copy must not be taken for it.
    if (backdrop_.picture == picture)
        backdrop_.picture = nullptr;
}

bool SdlRenderDevice::KeepSnapshot() {
    const int w = FrameWidth();
    const int h = FrameHeight();
    Snapshot& s = snapshot_;
    s.held = false;
    if (w <= 0 || h <= 0)
        return false;
    if (s.texture && (s.width != w || s.height != h)) {
        SDL_DestroyTexture(s.texture);
        s.texture = nullptr;
    }
    // The window's own format, so that neither reading nor copying back converts a pixel.
    const Uint32 format = target_ ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888)
                                  : SDL_GetWindowPixelFormat(SDL_RenderGetWindow(renderer_));
    if (!s.texture) {
        s.texture = SDL_CreateTexture(
            renderer_, format, target_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STREAMING, w,
            h);
        if (!s.texture) {
            LogOnce("snapshot", std::string("no copy of the frame kept: ") + SDL_GetError());
            return false;
        }
        // Only a plain copy at the same size writes back exactly the pixels that were read.
        SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeNearest);
        s.width = w;
        s.height = h;
    }
    bool ok = false;
    if (target_) {
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        SDL_GetTextureBlendMode(target_, &blend);
        SDL_GetTextureScaleMode(target_, &scale);
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(renderer_, s.texture);
        ok = SDL_RenderCopy(renderer_, target_, nullptr, nullptr) == 0;
        // The copy runs when the queue is flushed, with the texture's modes of then.
        SDL_RenderFlush(renderer_);
        SDL_SetRenderTarget(renderer_, target_);
        SDL_SetTextureBlendMode(target_, blend);
        SDL_SetTextureScaleMode(target_, scale);
    } else {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(s.texture, nullptr, &pixels, &pitch) == 0) {
            ok = SDL_RenderReadPixels(renderer_, nullptr, format, pixels, pitch) == 0;
            SDL_UnlockTexture(s.texture);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (!ok)
        return false;
    s.held = true;
    s.scene = scene_;
    s.sprites.clear();
    s.texts.clear();
    for (const auto& [key, t] : sprites_) {
        if (t.lastFrame == frame_)
            s.sprites.push_back(key);
    }
    for (const auto& [key, t] : texts_) {
        if (t.lastFrame == frame_)
            s.texts.push_back(key);
    }
    return true;
}

void SdlRenderDevice::Flush() {
    SDL_RenderFlush(renderer_);
}

bool SdlRenderDevice::SnapshotFits() {
    Snapshot& s = snapshot_;
    // A renderer that lost its textures lost the copy's pixels too.
    if (lost_)
        s.held = false;
    if (!s.held || s.scene != SceneManager::GetActiveScene())
        return false;
    EnsureTarget();
    return s.width == FrameWidth() && s.height == FrameHeight();
}

bool SdlRenderDevice::BeginFrameFromSnapshot() {
    if (!SnapshotFits())
        return false;
    StartFrame();
    if (SDL_RenderCopy(renderer_, snapshot_.texture, nullptr, nullptr) != 0)
        return false;
    TouchSnapshotsPictures();
    ++framesFromSnapshot_;
    return true;
}

bool SdlRenderDevice::BeginFrameInFromSnapshot(const PixelRect& region) {
    if (!SnapshotFits())
        return false;
    StartPart(region);
    // The same plain copy at the same size, of the region alone.
    const SDL_Rect r{region.x, region.y, region.width, region.height};
    if (SDL_RenderCopy(renderer_, snapshot_.texture, &r, &r) != 0)
        return false;  // nothing drawn yet: the caller begins the part afresh
    TouchSnapshotsPictures();
    ++framesFromSnapshot_;
    return true;
}

void SdlRenderDevice::TouchSnapshotsPictures() {
    // What the copy shows counts as drawn, so that it is not let go as unused.
    for (const std::string& key : snapshot_.sprites) {
        auto it = sprites_.find(key);
        if (it != sprites_.end())
            it->second.lastFrame = frame_;
    }
    for (const std::string& key : snapshot_.texts) {
        auto it = texts_.find(key);
        if (it != texts_.end())
            it->second.lastFrame = frame_;
    }
}

void SdlRenderDevice::DropSnapshot() {
    if (snapshot_.texture)
        SDL_DestroyTexture(snapshot_.texture);
    snapshot_ = Snapshot{};
}

bool SdlRenderDevice::ReadPixels(std::vector<std::uint32_t>& argb, int& width, int& height) {
    EnsureTarget();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (target_)
        SDL_SetRenderTarget(renderer_, target_);
    width = target_ ? targetW_ : static_cast<int>(ScreenSize().x);
    height = target_ ? targetH_ : static_cast<int>(ScreenSize().y);
    argb.assign(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0), 0);
    const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                                         width * 4) == 0;
    SDL_SetRenderTarget(renderer_, previous);
    return ok;
}

namespace {

// The picture as PNG bytes, written through a stream that appends to a string.
bool EncodePng(SDL_Surface* surface, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return false;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto* bytes = static_cast<const std::string*>(self->hidden.unknown.data1);
        return offset == 0 && whence == RW_SEEK_CUR ? static_cast<Sint64>(bytes->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}

}  // namespace

bool SdlRenderDevice::Screenshot(const std::string& pngPath) {
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    bool ok = false;
    std::string why;
    SDL_Surface* surface = nullptr;
    if (!ReadPixels(pixels, w, h)) {
        why = SDL_GetError();
    } else if (!(surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4,
                                                              SDL_PIXELFORMAT_ARGB8888))) {
        why = SDL_GetError();
    } else if (std::string png; !EncodePng(surface, png)) {
        why = IMG_GetError();
    } else {
        // Written by hand, not by the picture library: that one leaves a full disk's short
        // write unseen and says the file was saved.
        try {
            File::WriteText(pngPath, png);
            ok = true;
        } catch (const FileError& e) {
            why = e.reason();
        }
    }
    if (surface)
        SDL_FreeSurface(surface);
    screenshotFailure_ = ok ? std::string() : why;
    if (!ok)
        Log::Error("screenshot '" + pngPath + "' failed: " + why);
    return ok;
}

}  // namespace engine::sdl

/*
 * Makes sprites from picture files, taking a picture's size from the first bytes of its file
 * without decoding it. Load looks in a cache and, on a miss, reads the size through
 * PixelSizeOrFallback and ReadPixelSize, which hands the bytes to PngSize or SvgSize; Create makes
 * a new sprite on every call. Two static containers own the sprites and nothing here removes from
 * them, so the raw pointers handed out stay good. The art root is looked up at each file read, so
 * changing it leaves sprites already loaded as they were.
 */
#include "engine/render/Sprite.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/AssetFolder.h"

namespace engine {
namespace {

// Set only by SetArtRoot; otherwise the art follows the asset folder, override included.
std::optional<std::string>& ArtRootOverride() {
    static std::optional<std::string> root;
    return root;
}

std::string ArtRootStorage() {
    return ArtRootOverride() ? *ArtRootOverride() : AssetFolder::Path() + "/art";
}

// The scale is part of the key, so one picture loaded at two pixels-per-unit values gives two
// sprites with different world sizes.
std::map<std::pair<std::string, float>, std::unique_ptr<Sprite>>& Cache() {
    static std::map<std::pair<std::string, float>, std::unique_ptr<Sprite>> cache;
    return cache;
}

// Holds pointers rather than sprites, so growing the vector does not move a sprite whose address
// was already returned.
std::vector<std::unique_ptr<Sprite>>& Explicit() {
    static std::vector<std::unique_ptr<Sprite>> sprites;
    return sprites;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Value of attribute `name` inside the first <svg ...> tag, or "".
std::string SvgAttribute(const std::string& tag, const std::string& name) {
    std::size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string::npos) {
        // The name must follow white space or start the tag; otherwise a search for "width" would
        // stop at "stroke-width".
        bool boundary = pos == 0 || tag[pos - 1] == ' ' || tag[pos - 1] == '\n' ||
                        tag[pos - 1] == '\t' || tag[pos - 1] == '\r';
        std::size_t eq = pos + name.size();
        while (eq < tag.size() && tag[eq] == ' ')
            ++eq;
        if (boundary && eq < tag.size() && tag[eq] == '=') {
            std::size_t q = eq + 1;
            while (q < tag.size() && tag[q] == ' ')
                ++q;
            if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
                // The value ends at the same kind of quote that opened it, so the other kind may
                // appear inside.
                std::size_t end = tag.find(tag[q], q + 1);
                if (end != std::string::npos)
                    return tag.substr(q + 1, end - q - 1);
            }
        }
        pos += name.size();
    }
    return {};
}

// A length such as "120", "120px" or "120.5"; percentages and other units give 0.
float SvgLength(const std::string& v) {
    if (v.empty())
        return 0.0f;
    char* end = nullptr;
    float f = std::strtof(v.c_str(), &end);
    // strtof leaves `end` at the first character it did not use: "120px" leaves "px" and gives
    // 120, while "100%" leaves "%" and gives 0.
    std::string unit(end);
    if (!unit.empty() && unit != "px")
        return 0.0f;
    return f;
}

Vector2 SvgSize(const std::string& text) {
    std::size_t start = text.find("<svg");
    if (start == std::string::npos)
        return {};
    std::size_t end = text.find('>', start);
    if (end == std::string::npos)
        return {};
    std::string tag = text.substr(start, end - start);
    float w = SvgLength(SvgAttribute(tag, "width"));
    float h = SvgLength(SvgAttribute(tag, "height"));
    // Both lengths must be usable. With width="100%" the width is 0, so the viewBox decides: "0 0
    // 64 32" gives 64 by 32, its first two numbers being read only to reach the size.
    if (w > 0 && h > 0)
        return {w, h};
    std::istringstream box(SvgAttribute(tag, "viewBox"));
    float x = 0, y = 0, bw = 0, bh = 0;
    if (box >> x >> y >> bw >> bh && bw > 0 && bh > 0)
        return {bw, bh};
    return {};
}

Vector2 PngSize(const std::string& bytes) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The header needs 24 bytes: 8 of signature, 4 of chunk length, 4 of chunk type, then the
    // width at 16 and the height at 20.
    if (bytes.size() < 24)
        return {};
    for (int i = 0; i < 8; ++i) {
        if (static_cast<unsigned char>(bytes[i]) != sig[i])
            return {};
    }
    if (bytes.compare(12, 4, "IHDR") != 0)
        return {};
    // PNG stores numbers with the highest byte first: 00 00 02 80 is 2 * 256 + 128 = 640. Each
    // byte becomes unsigned before it is widened, or one of 0x80 and above could be sign-extended
    // and spoil the higher bits.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 24) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3]));
    };
    return {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
}

std::string StemOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // The folder goes first, so that a dot in a folder's name is not taken for the start of the
    // extension.
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

Vector2 PixelSizeOrFallback(const std::string& path) {
    Vector2 px = Sprite::ReadPixelSize(ArtRootStorage() + "/" + path);
    if (px.x <= 0 || px.y <= 0) {
        Log::Error("Sprite: cannot read the size of \"" + path + "\" in " + ArtRootStorage());
        px = {100.0f, 100.0f};
    }
    return px;
}

}  // namespace

// name_ is made from the member path_, because the parameter has been moved from by then; this
// relies on path_ being declared before name_.
Sprite::Sprite(std::string path, Vector2 pixelSize, Vector2 worldSize)
    : path_(std::move(path)), name_(StemOf(path_)), pixelSize_(pixelSize), worldSize_(worldSize) {}

std::string Sprite::ArtRoot() {
    return ArtRootStorage();
}
void Sprite::SetArtRoot(std::string dir) {
    ArtRootOverride() = std::move(dir);
}

Vector2 Sprite::ReadPixelSize(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in)
        return {};
    // The extension alone picks the parser, and the match is case-sensitive; every other name is
    // read as SVG text.
    if (EndsWith(fullPath, ".png")) {
        std::string head(24, '\0');
        in.read(head.data(), 24);
        // Cut to what was really read, so a file shorter than the header fails PngSize's length
        // check instead of passing with padding.
        head.resize(static_cast<std::size_t>(in.gcount()));
        return PngSize(head);
    }
    // The root tag sits near the top of the file; 8 KiB leaves room for comments and a DOCTYPE.
    std::string text(8192, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return SvgSize(text);
}

Sprite* Sprite::Load(const std::string& path, float pixelsPerUnit) {
    // Replaced before the key is built, so a scale of 0 and one of 100 share a cache entry.
    if (pixelsPerUnit <= 0)
        pixelsPerUnit = 100.0f;
    auto key = std::make_pair(path, pixelsPerUnit);
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();
    // The fallback size is cached like a real one, so a file that appears later is not read again
    // under this key.
    Vector2 px = PixelSizeOrFallback(path);
    // A 200x100 picture at 100 pixels per unit is 2 by 1 world units.
    auto sprite = std::make_unique<Sprite>(path, px, px / pixelsPerUnit);
    Sprite* raw = sprite.get();
    cache.emplace(key, std::move(sprite));
    return raw;
}

Sprite* Sprite::Create(const std::string& path, Vector2 worldSize) {
    // Reads the size without the fallback: an unreadable file logs nothing here and leaves the
    // pixel size at {0, 0}, while the world size is still the one given.
    Vector2 px = Sprite::ReadPixelSize(ArtRootStorage() + "/" + path);
    Explicit().push_back(std::make_unique<Sprite>(path, px, worldSize));
    return Explicit().back().get();
}

}  // namespace engine

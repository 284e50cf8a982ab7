/*
 * Works out how long a sound file plays from its raw bytes, with no decoding. ReadClipFile loads
 * the whole file into memory and offers it to the WAV reader first, then to the Ogg reader; each
 * checks its own signature and returns false for bytes it does not understand. Lengths are checked
 * before bytes are read, so a short or cut-off file is refused or measured by what it holds.
 */
#include "engine/audio/ClipFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {
namespace {

// Builds the number byte by byte, so the result does not depend on the machine's byte order or on
// alignment: 44 AC 00 00 gives 44100. The caller must have four bytes at p.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t Le64(const unsigned char* p) {
    return static_cast<std::uint64_t>(Le32(p)) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

// Walks the chunks after the 12-byte RIFF header until "data", then divides its size by the byte
// rate from "fmt ". With 176400 bytes per second, 352800 bytes of data give 2 seconds. "fmt " has
// to come before "data", because the rate must be known by then.
bool WavLength(const std::vector<unsigned char>& b, float& seconds) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Le32(b.data() + at + 4);
        const unsigned char* body = b.data() + at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && at + 8 + 16 <= b.size()) {
            byteRate = Le32(body + 8);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (byteRate == 0)
                return false;
            // A streamed file may claim more data than it holds: count what is there.
            const std::size_t available = b.size() - (at + 8);
            const std::size_t bytes = size < available ? size : available;
            seconds = static_cast<float>(static_cast<double>(bytes) / byteRate);
            return true;
        }
        // A 5-byte chunk takes 8 + 5 + 1 = 14 bytes; without the pad byte the next header would be
        // read one byte early.
        at += 8 + size + (size & 1u);  // chunks are padded to an even size
    }
    return false;
}

// Vorbis only: the sample rate comes from the first packet and the sample count from the last
// page, so 96000 samples at 48000 Hz give 2 seconds.
bool OggLength(const std::vector<unsigned char>& b, float& seconds) {
    if (b.size() < 27 || std::memcmp(b.data(), "OggS", 4) != 0)
        return false;
    // The identification header follows the first page header and its segment table.
    const std::size_t segments = b[26];
    // The table has one byte per segment, so a first page with one segment puts the packet at byte
    // 28.
    const std::size_t packet = 27 + segments;
    if (packet + 16 > b.size() || std::memcmp(b.data() + packet, "\x01vorbis", 7) != 0)
        return false;
    const std::uint32_t rate = Le32(b.data() + packet + 12);
    if (rate == 0)
        return false;
    // Searches backwards for the last page with room for a full 27-byte header. The size check at
    // the top keeps the subtraction from wrapping, and testing before the decrement lets the
    // unsigned index reach 0 and stop.
    for (std::size_t at = b.size() - 27 + 1; at-- > 0;) {
        if (std::memcmp(b.data() + at, "OggS", 4) == 0) {
            seconds = static_cast<float>(static_cast<double>(Le64(b.data() + at + 6)) / rate);
            return true;
        }
    }
    return false;
}

}  // namespace

ClipFileInfo ReadClipFile(const std::string& path) {
    ClipFileInfo info;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return info;
    info.exists = true;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    info.readable = WavLength(bytes, info.length) || OggLength(bytes, info.length);
    if (!info.readable)
        info.length = 0.0f;
    return info;
}

}  // namespace engine

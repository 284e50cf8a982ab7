#pragma once
// Reads the length of a sound file from its header without decoding it: WAV (RIFF with a "fmt "
// and a "data" chunk) and Ogg Vorbis (the sample rate of the first packet and the granule
// position of the last page).

#include <string>

namespace engine {

struct ClipFileInfo {
    bool exists = false;    // the file could be opened
    bool readable = false;  // its format was understood
    float length = 0.0f;    // seconds
};

ClipFileInfo ReadClipFile(const std::string& path);

}  // namespace engine

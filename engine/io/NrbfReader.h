#pragma once
// Decoding a stream of the binary object format into a Graph (see engine/io/Nrbf.h).

#include <string_view>

#include "engine/io/NrbfRecords.h"

namespace engine::nrbf {

struct DecodeLimits {
    int maxNesting = 64;  // inline records inside member values or elements
};

/// Decodes one stream from the header to the message end; bytes after it are an error.
Graph Decode(std::string_view bytes, const DecodeLimits& limits = {});

}  // namespace engine::nrbf

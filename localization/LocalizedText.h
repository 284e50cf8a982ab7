#pragma once

#include <string>

/// One display text of a language table; the text may hold the label's rich-text tags.
struct LocalizedText {
    std::string Key;
    std::string Text;
};

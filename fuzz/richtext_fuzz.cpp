// Feeds arbitrary bytes to the rich-text markup reader of the labels. Any text must give runs
// (markup it cannot read stays text); anything else is a finding. The runs' texts together
// must be the text without its markup.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "engine/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string markup = fuzz::Text(data, size);
    std::string joined;
    for (const engine::RichRun& run : engine::RichText::Parse(markup))
        joined += run.text;
    if (joined != engine::RichText::Strip(markup))
        __builtin_trap();
    return 0;
}

/*
 * Keeps the layer names in one list whose positions are the drawing order, and looks a name up by
 * exact, case-sensitive comparison.
 */
#include "engine/render/SortingLayer.h"

namespace engine {

const std::vector<std::string>& SortingLayer::Names() {
    static const std::vector<std::string> names{"Background", "Default", "Foreground", "Overlay"};
    return names;
}

int SortingLayer::IndexOf(const std::string& name) {
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine

#pragma once
// Sorting layers in their fixed drawing order: a renderer on a later layer is drawn over one on
// an earlier layer whatever their orders within the layer.

#include <string>
#include <vector>

namespace engine {

class SortingLayer {
  public:
    /// "Background", "Default", "Foreground", "Overlay", in drawing order.
    static const std::vector<std::string>& Names();
    /// Position of the layer in the drawing order; -1 for an unknown name.
    static int IndexOf(const std::string& name);
};

}  // namespace engine

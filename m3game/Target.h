#pragma once

#include "m3game/TargetType.h"

/// One goal of a level. Kept by value: the view works on its own copies, so a configuration's
/// counts stay full for the next start of the level.
class Target {
  public:
    TargetType targetType = TargetType::Element;
    /// For Element: the element type to collect (types are numbered from 1); otherwise unused.
    int data = 0;
    /// How many are still needed.
    int count = 0;
};

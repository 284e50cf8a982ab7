#pragma once
// One start configuration of a level: the start layout, the targets and the task text.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "m3game/Target.h"

class Match3GamefieldStartConfig {
  public:
    /// The start layout as (element type, cell code) pairs, consumed in generation order, so
    /// the first Cols entries describe the bottom row from left to right. Codes: 0 or less a
    /// plain element, 1 an opaque blocker, 2 a below-destroy element, 3 a transparent blocker
    /// of the given type, above 3 not covered by the layout.
    std::vector<std::pair<int, int>> elements;
    /// The level's goals, in display order.
    std::vector<Target> targets;
    /// Localisation key of the task text.
    std::string startTextKey;

    /// Loads a start configuration (JSON):
    ///   {"elements": [[2, 0], [0, 1], ...],
    ///    "targets": [{"targetType": "Element", "data": 3, "count": 20}, ...],
    ///    "startTextKey": "match3_task_1"}
    /// "elements" and "targets" may be absent (empty). A target's type is its enumeration
    /// name or number. Errors name the file and the field (engine::AssetError).
    static std::shared_ptr<Match3GamefieldStartConfig> Load(const std::string& assetPath);
    static std::shared_ptr<Match3GamefieldStartConfig> Parse(const std::string& jsonText,
                                                             const std::string& fileLabel);
};

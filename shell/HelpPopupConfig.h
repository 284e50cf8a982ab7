#pragma once
// The help pages of one scene, read from assets/help/<file>.json:
//   { "nameScene": "MapScene",
//     "helpInformation": [ { "sprite": "help/map_places.svg", "titleKey": "help_map_1" } ] }
// Sprite paths are relative to the art folder.

#include <string>
#include <vector>

#include "shell/Information.h"

class HelpPopupConfig {
  public:
    HelpPopupConfig() = default;
    HelpPopupConfig(std::string nameScene, std::vector<Information> helpInformation)
        : nameScene(std::move(nameScene)), helpInformation(std::move(helpInformation)) {}

    const std::string& NameScene() const { return nameScene; }
    const std::vector<Information>& HelpInformation() const { return helpInformation; }

    /// Reads one configuration from any file; a broken file throws engine::AssetError naming
    /// the file and the field.
    static HelpPopupConfig FromFile(const std::string& path);
    /// Every configuration the game ships (assets/help/*.json, in file-name order), read once
    /// and kept for the whole run.
    static const std::vector<const HelpPopupConfig*>& LoadAll();

  private:
    std::string nameScene;
    std::vector<Information> helpInformation;
};

#pragma once
// The lines of one dialog scene, in playing order, read from assets/dialogs/<name>.json:
//   { "characterDialogs": [ { "character": "BARSIK", "animation": "Talk",
//                             "frazeKey": "first_cut_1", "audioKey": "first_cut_1" } ] }

#include <string>
#include <vector>

#include "dialogs/CharacterDialog.h"

class DialogData {
  public:
    DialogData() = default;
    explicit DialogData(std::vector<CharacterDialog> lines) : characterDialogs(std::move(lines)) {}

    const std::vector<CharacterDialog>& CharacterDialogs() const { return characterDialogs; }

    /// assets/dialogs/<name>.json, read once and kept for the whole run. A broken file throws
    /// engine::AssetError naming the file and the field.
    static const DialogData* Load(const std::string& name);
    static DialogData FromFile(const std::string& path);

  private:
    std::vector<CharacterDialog> characterDialogs;
};

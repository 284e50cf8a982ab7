#pragma once
// One line of a dialog: who speaks, the animation the speaker plays, and the language keys of
// the phrase and of its voice clip.

#include <string>

#include "dialogs/Characters.h"

class CharacterDialog {
  public:
    CharacterDialog() = default;
    CharacterDialog(Characters character, std::string animation, std::string frazeKey,
                    std::string audioKey)
        : character(character),
          animation(std::move(animation)),
          frazeKey(std::move(frazeKey)),
          audioKey(std::move(audioKey)) {}

    Characters Character() const { return character; }
    const std::string& Animation() const { return animation; }
    const std::string& FrazeKey() const { return frazeKey; }
    const std::string& AudioKey() const { return audioKey; }

  private:
    Characters character = Characters::GRUMBOLD;
    std::string animation;
    std::string frazeKey;
    std::string audioKey;
};

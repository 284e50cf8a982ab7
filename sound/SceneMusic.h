#pragma once
// Which piece of music plays in which scene of the game. The pieces are built from the scores
// in assets/music/ into the generated sounds folder as music_<place>.ogg; a scene's
// MusicBackground asks this table before it falls back on the clip its scene set.

#include <span>
#include <string_view>

class SceneMusic {
  public:
    /// The piece for `scene` ("music_map" for "MapScene"), or nullptr for a scene the table
    /// does not name.
    static const char* PieceFor(std::string_view scene);
    /// Every piece the table names, each once.
    static std::span<const char* const> Pieces();
};

#pragma once
// A line of the current language table said on the voice channel, for a popup that speaks to
// the player (praise on a win, encouragement after a loss).

#include <string>

/// Says the line with this key in the current language; nothing without a table or a clip.
void SaySpokenLine(const std::string& key);

/*
 * Writes the number as plain decimal text; without a label nothing happens.
 */
#include "popups/CountPanel.h"

#include <string>

void CountPanel::OnCountChanged(int score) {
    if (glyphText)
        glyphText->SetText(std::to_string(score));
}

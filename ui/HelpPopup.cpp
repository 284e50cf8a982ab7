/*
 * Pages through infoList, one title and picture at a time. Show() makes the group visible and
 * rewinds through Reset(); the click handlers move currentSpriteIndex and pass it to ShowPage(),
 * which sets the title key and the sprite. Start() binds the handlers to the buttons and
 * OnDestroy() unbinds them.
 */
#include "ui/HelpPopup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "localization/GlyphLocalization.h"
#include "ui/PopupGroup.h"

namespace {

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button)
        button->gameObject()->SetActive(shown);
}

}  // namespace

void HelpPopup::Start() {
    // Looked up before Hide() below, which works on this group.
    group = gameObject()->GetComponent<engine::CanvasGroup>();
    if (nextButton)
        nextButton->onClick.Add(this, &HelpPopup::OnClickNextButton);
    if (previousButton)
        previousButton->onClick.Add(this, &HelpPopup::OnClickPreviousButton);
    Hide();
}

void HelpPopup::OnDestroy() {
    if (nextButton)
        nextButton->onClick.Remove(this, &HelpPopup::OnClickNextButton);
    if (previousButton)
        previousButton->onClick.Remove(this, &HelpPopup::OnClickPreviousButton);
}

void HelpPopup::Show() {
    popup_group::SetVisible(group, gameObject(), true);
    Reset();
}

void HelpPopup::Hide() {
    popup_group::SetVisible(group, gameObject(), false);
}

bool HelpPopup::IsShown() const {
    return popup_group::IsVisible(group);
}

void HelpPopup::ShowPage(int index) {
    // A configuration without pages has nothing to show; the popup keeps what it showed.
    if (index < 0 || index >= static_cast<int>(infoList.size()))
        return;
    const Information& page = infoList[static_cast<std::size_t>(index)];
    if (glyphLocalization)
        glyphLocalization->SetKey(page.titleKey);
    if (image)
        image->SetSprite(page.sprite);
}

// Copies the pages and draws the first; the index and the buttons are left to Reset(), which
// Show() runs.
void HelpPopup::SetInformation(const std::vector<Information>& pages) {
    infoList = pages;
    ShowPage(0);
}

void HelpPopup::Reset() {
    const int n = static_cast<int>(infoList.size());
    currentSpriteIndex = 0;
    ShowPage(0);
    SetShown(previousButton, false);
    SetShown(nextButton, true);
    // With one page or none there is nowhere to go, so both buttons end up hidden.
    if (n <= 1)
        SetShown(nextButton, false);
}

void HelpPopup::OnClickNextButton() {
    const int n = static_cast<int>(infoList.size());
    // With three pages, a click at index 1 moves to 2, which equals n - 1, so the next button then
    // hides. With no pages n - 1 is -1 and neither test holds at index 0.
    if (currentSpriteIndex < n - 1) {
        SetShown(previousButton, true);
        ++currentSpriteIndex;
        ShowPage(currentSpriteIndex);
    }
    if (currentSpriteIndex == n - 1)
        SetShown(nextButton, false);
}

void HelpPopup::OnClickPreviousButton() {
    if (currentSpriteIndex > 0) {
        // Stepping back from the last page makes a next page available again, so its button
        // returns.
        SetShown(nextButton, true);
        --currentSpriteIndex;
        ShowPage(currentSpriteIndex);
    }
    if (currentSpriteIndex == 0)
        SetShown(previousButton, false);
}

void HelpPopup::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(group);
    map.Remap(nextButton);
    map.Remap(previousButton);
    map.Remap(image);
    map.Remap(glyphLocalization);
}

void HelpPopup::Describe(engine::StateWriter& out) const {
    out.Field("visible", popup_group::IsVisible(group));
    out.Field("currentSpriteIndex", currentSpriteIndex);
    out.Field("pages", static_cast<int>(infoList.size()));
}

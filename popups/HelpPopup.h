/*
 * Declares a popup that steps through a list of pages, with the list and the current index as its
 * state and the scene's widgets held as references.
 */
#pragma once
// The paged help popup: a picture and a localised title per page, next and previous buttons.
// Every opening starts at page 0.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "shell/Information.h"
#include "shell/PopupHooks.h"

// The name alone is enough for the reference below; code that calls into the label needs its full
// header.
class GlyphLocalization;

class HelpPopup : public engine::ComponentT<HelpPopup, HelpPagesPopup> {
  public:
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Button> previousButton;
    engine::Ref<engine::Image> image;
    engine::Ref<GlyphLocalization> glyphLocalization;
    std::vector<Information> infoList;
    // Counts from 0, so three pages have the indices 0 to 2.
    int currentSpriteIndex = 0;

    void Start() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;
    bool IsShown() const override;
    // Fixed at true whether or not the popup is open; IsShown tells that.
    bool PausesGame() const override { return true; }
    void SetInformation(const std::vector<Information>& pages) override;
    void Reset() override;
    void OnClickNextButton();
    void OnClickPreviousButton();

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "HelpPopup"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    void ShowPage(int index);
};

#pragma once
// What the shell asks of the persistent interface. The popups live above the shell and
// implement these; the controller holds them by these types, so the shell never sees a popup's
// layout or widgets.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "shell/Information.h"
#include "shell/Popup.h"

namespace engine {
class Sprite;
}

/// A popup that shows a game's result with a number (the win and loss popups).
class ScorePopup : public Popup {
  public:
    virtual void ShowScore(int score) = 0;
};

/// The win popup: its next button leads to the scene the loaded scene names as its next one.
class NextLevelPopup : public ScorePopup {
  public:
    engine::Event<> OnClickNextLevel;
};

/// The help popup: pages of pictures with titles, shown from the first.
class HelpPagesPopup : public Popup {
  public:
    virtual void SetInformation(const std::vector<Information>& pages) = 0;
    /// Back to the first page of the pages it holds.
    virtual void Reset() = 0;
};

/// The persistent popup host the games show their results through. Every popup registers
/// with it in stacking order, the lowest first: Back goes to the topmost one open, and the
/// game under it stands still while one that pauses the game is open.
class PopupHost : public engine::Component {
  public:
    engine::Ref<Popup> settingsPopup;  // may be absent

    /// Adds the popup above those registered before it (again: no change).
    void RegisterPopup(Popup* popup);
    /// The topmost open popup, or none.
    Popup* TopShownPopup() const;
    /// Some open popup pauses the game.
    bool PausingPopupShown() const;
    /// Closes every open popup: none outlives the scene it was opened over.
    void HideAllPopups();

    virtual void ShowWinPopup(int score) = 0;
    virtual void ShowLossPopup(int score, engine::Sprite* counts = nullptr) = 0;
    virtual void ShowSettingsPopup() = 0;
    /// The settings button is on screen, so back may open the settings.
    virtual bool SettingsOffered() const = 0;

  protected:
    /// For a copy of the host: its popups are the copies of the original's.
    void RemapPopups(const engine::ObjectMap& map);

  private:
    std::vector<engine::Ref<Popup>> popups_;
};

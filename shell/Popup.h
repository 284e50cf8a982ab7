#pragma once
// Base of the persistent popups: each knows how to show and hide itself.

#include "engine/core/Component.h"

class Popup : public engine::Component {
  public:
    Popup() = default;
    Popup(const Popup&) = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// Open on screen now.
    virtual bool IsShown() const = 0;
    /// The back key (or gesture) while this popup is the topmost one: by default it closes.
    virtual void OnBack() { Hide(); }
    /// Whether the game under it stands still while it is open: a player reading it must not
    /// lose anything meanwhile. A result popup does not: the game under it is already over.
    virtual bool PausesGame() const { return false; }
};

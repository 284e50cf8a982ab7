/*
 * Keeps the popups in one list, lowest first, and reads whether they are open from the popups
 * themselves, storing no open flag.
 */
#include "shell/PopupHooks.h"

#include <algorithm>

void PopupHost::RegisterPopup(Popup* popup) {
    if (popup == nullptr)
        return;
    // Compared by address; a popup registered again keeps its first stacking position.
    const bool known =
        std::any_of(popups_.begin(), popups_.end(),
                    [popup](const engine::Ref<Popup>& p) { return p.Get() == popup; });
    if (!known)
        popups_.emplace_back(popup);
}

Popup* PopupHost::TopShownPopup() const {
    // With A, B, C registered and A, B open, the reverse walk skips C and returns B.
    for (auto it = popups_.rbegin(); it != popups_.rend(); ++it) {
        Popup* popup = it->Get();
        if (popup != nullptr && popup->IsShown())
            return popup;
    }
    return nullptr;
}

bool PopupHost::PausingPopupShown() const {
    return std::any_of(popups_.begin(), popups_.end(), [](const engine::Ref<Popup>& p) {
        return p && p->PausesGame() && p->IsShown();
    });
}

void PopupHost::HideAllPopups() {
    // Hide must not register a popup: growing the vector could invalidate this iterator.
    for (auto it = popups_.rbegin(); it != popups_.rend(); ++it) {
        if (Popup* popup = it->Get(); popup != nullptr && popup->IsShown())
            popup->Hide();
    }
}

void PopupHost::RemapPopups(const engine::ObjectMap& map) {
    for (engine::Ref<Popup>& popup : popups_)
        map.Remap(popup);
}

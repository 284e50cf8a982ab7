/*
 * Looks up a key in the current language table and writes the result into the label on the same
 * object. The key is stored, so that the language change event can repeat the lookup through
 * Localize. SetKey may come before Start, and so both of them fetch the label.
 */
#include "popups/GlyphLocalization.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "localization/Localization.h"
#include "shell/MainController.h"

void GlyphLocalization::FetchLabel() {
    glyphText = gameObject()->GetComponent<engine::Label>();
}

void GlyphLocalization::Start() {
    FetchLabel();
    if (MainController* controller = MainController::Instance()) {
        controller->OnChangeLanguage.Add(this, &GlyphLocalization::Localize);
    }
    Localize();
}

void GlyphLocalization::OnDestroy() {
    if (MainController* controller = MainController::Instance()) {
        controller->OnChangeLanguage.Remove(this, &GlyphLocalization::Localize);
    }
}

void GlyphLocalization::Localize() {
    if (glyphText && !LocalizationKey.empty()) {
        ShowKey(LocalizationKey);
    }
}

void GlyphLocalization::SetKey(const std::string& key) {
    if (!glyphText) {
        FetchLabel();
    }
    // Stored before it is shown: if there is no table yet, a later Localize still has the key.
    LocalizationKey = key;
    ShowKey(key);
}

void GlyphLocalization::ShowKey(const std::string& key) {
    MainController* controller = MainController::Instance();
    // Without a table the label keeps its present text and the error names the object and the key.
    if (controller == nullptr || controller->localization == nullptr) {
        engine::Log::Error("GlyphLocalization '" + Name() + "': no language table to show '" + key +
                           "'");
        return;
    }
    if (engine::Label* label = glyphText.Get()) {
        label->SetText(controller->localization->GetLocalization(key));
    }
}

/*
 * Copies the figures' names from the language table into the dialog's heroList, at start and at
 * each language change. A line already on screen keeps the old name, since the dialog reads it
 * only when a line begins.
 */
#include "dialogs/HeroNames.h"

#include "localization/Localization.h"
#include "shell/MainController.h"

void HeroNames::Start() {
    if (MainController* controller = MainController::Instance())
        controller->OnChangeLanguage.Add(this, &HeroNames::Refresh);
    Refresh();
}

void HeroNames::OnDestroy() {
    if (MainController* controller = MainController::Instance())
        controller->OnChangeLanguage.Remove(this, &HeroNames::Refresh);
}

void HeroNames::Refresh() {
    const MainController* controller = MainController::Instance();
    if (!dialog || !controller || !controller->localization)
        return;
    std::vector<Hero>& heroes = dialog->heroList;
    // Names and figures pair by index; surplus entries on either side are left alone.
    for (std::size_t i = 0; i < heroes.size() && i < nameKeys.size(); ++i)
        heroes[i].Name = controller->localization->GetLocalization(nameKeys[i]);
}

/*
 * Draws the current balance once in Start, then redraws on each change event. OnDestroy removes
 * the same object and method pair that Start added.
 */
#include "popups/CoinCountPanel.h"

#include "shell/GameData.h"

void CoinCountPanel::Start() {
    GameData* data = GameData::Instance();
    if (!data)
        return;
    OnCountChanged(data->Money());
    data->OnChangeCountMoney.Add(this, &CountPanel::OnCountChanged);
}

void CoinCountPanel::OnDestroy() {
    if (GameData* data = GameData::Instance())
        data->OnChangeCountMoney.Remove(this, &CountPanel::OnCountChanged);
}

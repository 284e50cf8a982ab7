#pragma once
// The live state of the running game: the coin balance, the language and the completed
// scenes. It sits on the controller's persistent object; the controller fills it once from
// the loaded record and builds a new record from it at every save.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "shell/save/StringList.h"

class GameData : public engine::ComponentT<GameData> {
  public:
    /// The one live GameData: the cached one while it exists, else the first one found in
    /// the loaded scenes (or none). Never creates one.
    static GameData* Instance();

    std::int32_t Money() const { return money; }
    /// Stores the balance and tells the listeners, also when the value is unchanged.
    void SetMoney(std::int32_t value);
    /// Adds a reward (or takes a cost) through SetMoney; the balance stops at the limits of
    /// the record's 32-bit number instead of overflowing.
    void AddMoney(std::int64_t amount);

    /// Raised with the new balance at every assignment of Money.
    engine::Event<int> OnChangeCountMoney;
    /// 0 = the first language table, any other value = the second.
    std::int32_t LanguageIndex = 0;
    /// Completed scenes, each once, in completion order; shared with the save record.
    std::shared_ptr<StringList> SavingScenes = std::make_shared<StringList>();

    const char* TypeName() const override { return "GameData"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    std::int32_t money = 0;
    static engine::Ref<GameData> instance;
};

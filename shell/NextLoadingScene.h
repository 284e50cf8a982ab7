#pragma once
// Placed in each game scene: names the scene the win popup's "next" action opens.

#include <string>

#include "engine/core/Component.h"

class NextLoadingScene : public engine::ComponentT<NextLoadingScene> {
  public:
    const std::string& NameNextScene() const { return nameNextScene; }

    std::string nameNextScene;

    const char* TypeName() const override { return "NextLoadingScene"; }
    void Describe(engine::StateWriter& out) const override {
        out.Field("nameNextScene", nameNextScene);
    }
};

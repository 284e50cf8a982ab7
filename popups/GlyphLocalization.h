#pragma once
// Keeps the rich-text label on the same object showing the text of its key in the current
// language, also across a language change.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

class GlyphLocalization : public engine::ComponentT<GlyphLocalization> {
  public:
    /// The key shown. While empty, the label keeps the text it was given.
    std::string LocalizationKey;

    /// Rewrites the label from the current table (nothing while the key is empty).
    void Localize();
    /// Shows `key` from now on.
    void SetKey(const std::string& key);

    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(glyphText); }

    const char* TypeName() const override { return "GlyphLocalization"; }
    void Describe(engine::StateWriter& out) const override {
        out.Field("LocalizationKey", LocalizationKey);
    }

  private:
    void FetchLabel();
    void ShowKey(const std::string& key);

    engine::Ref<engine::Label> glyphText;
};

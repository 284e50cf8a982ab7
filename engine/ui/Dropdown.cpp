/*
 * Runs the drop-down control: it keeps a chosen index within the options, mirrors it in a caption
 * label and builds the pop-up list out of ordinary UI objects. Opening puts a full-canvas blocker
 * and a list under the canvas root, not under the dropdown. Taps on either come back through a Ref
 * to the dropdown, which changes the value, closes, or both. The refs to those two objects are the
 * open state, so closing, destruction and copying must each clear them.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// An entry of the open list: a tap chooses it.
class DropdownItem : public ComponentT<DropdownItem> {
  public:
    Ref<Dropdown> owner;
    int index = 0;
    void OnPointerClick(const PointerEventData& /*event*/) override {
        if (Dropdown* d = owner.Get()) {
            // The value is set first, so onValueChanged handlers run while the list is still open.
            // Hide then destroys the list this entry belongs to.
            d->SetValue(index);
            d->Hide();
        }
    }
    const char* TypeName() const override { return "DropdownItem"; }
    void Describe(StateWriter& out) const override { out.Field("index", index); }
};

// Covers the canvas behind the open list: a tap anywhere else closes the list unchanged.
class DropdownBlocker : public ComponentT<DropdownBlocker> {
  public:
    Ref<Dropdown> owner;
    void OnPointerClick(const PointerEventData& /*event*/) override {
        if (Dropdown* d = owner.Get())
            d->Hide();
    }
    const char* TypeName() const override { return "DropdownBlocker"; }
};

RectTransform* AddRect(GameObject* go, Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 size,
                       Vector2 anchored) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(amin, amax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return rt;
}

constexpr float kItemPadding = 16.0f;

}  // namespace

// Without options the result is 0, since std::clamp needs its low bound not above its high one and
// size - 1 would be -1. Index 0 is then no valid entry, so readers of value_ check for empty
// options first.
int Dropdown::Clamp(int v) const {
    if (options_.empty())
        return 0;
    return std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::SetValue(int v) {
    v = Clamp(v);
    if (v == value_)
        return;
    // Stored and shown before the event is raised, so a handler that reads value() or the caption
    // sees the new choice.
    value_ = v;
    RefreshShownValue();
    onValueChanged.Raise(value_);
}

// A shorter list can move the value without raising onValueChanged: with value 4, setting two
// options leaves 1.
void Dropdown::SetOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    value_ = Clamp(value_);
    RefreshShownValue();
}

// Appending keeps existing indices valid, so value_ needs no clamping; the refresh matters when
// the first option arrives.
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        options_.push_back({t});
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Label* caption = captionText.Get();
    if (!caption)
        return;
    caption->SetText(options_.empty() ? std::string()
                                      : options_[static_cast<std::size_t>(value_)].text);
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable())
        return;
    GameObject* own = gameObject();
    Canvas* canvas = own->GetComponentInParent<Canvas>();
    const RectTransform* rt = own->GetComponent<RectTransform>();
    if (!canvas || !rt)
        return;
    GameObject* root = canvas->gameObject();
    // The canvas must be placed for the current screen before points are converted into its space
    // below.
    canvas->ApplyLayout();

    GameObject* blocker = GameObject::Create("Blocker", root);
    AddRect(blocker, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Fully transparent, but still a raycast target by default, which is how it catches the tap.
    blocker->AddComponent<Image>()->SetColor(Color::Clear());
    blocker->AddComponent<DropdownBlocker>()->owner = this;

    // The list hangs from the bottom edge of the dropdown, one entry as high as the dropdown;
    // when that would run off the bottom of the canvas it stands on the top edge instead.
    const Vector2 size = rt->Size();
    const Rect local = rt->LocalRect();
    const float count = static_cast<float>(options_.size());
    const float centreX = local.x + local.width / 2;
    const Vector3 bottom =
        root->InverseTransformPoint(own->TransformPoint({centreX, local.y, 0.0f}));
    const Vector3 top =
        root->InverseTransformPoint(own->TransformPoint({centreX, local.y + local.height, 0.0f}));
    const float canvasBottom = -canvas->Size().y / 2;
    // Canvas space has its origin at the centre. On a canvas 1080 high, five 60-unit entries below
    // a bottom edge at -300 would reach -600, past -540; above the top edge at -240 they end at
    // 60, so the list goes up. If neither side has room it hangs down.
    const bool above =
        bottom.y - size.y * count < canvasBottom && top.y + size.y * count <= -canvasBottom;
    GameObject* list = GameObject::Create("Dropdown List", root);
    AddRect(list, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, above ? 0.0f : 1.0f}, {size.x, size.y * count},
            above ? top.XY() : bottom.XY());
    list->AddComponent<Image>()->SetColor(Color::FromRgb(0xF4F1EA));

    const Label* caption = captionText.Get();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        GameObject* item =
            GameObject::Create("Item " + std::to_string(i) + ": " + options_[i].text, list);
        // Entries are stacked from the list's top edge: with a height of 60, entry 2 sits at -120.
        AddRect(item, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, size,
                {0.0f, -size.y * static_cast<float>(i)});
        item->AddComponent<Image>()->SetColor(
            static_cast<int>(i) == value_ ? Color::FromRgb(0xD8E6F3) : Color::FromRgb(0xF4F1EA));
        auto* entry = item->AddComponent<DropdownItem>();
        entry->owner = this;
        entry->index = static_cast<int>(i);
        GameObject* text = GameObject::Create("Item Label", item);
        // Stretched to the entry, less 16 units on the left and right.
        AddRect(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * kItemPadding, 0}, {0, 0});
        auto* label = text->AddComponent<Label>();
        label->SetText(options_[i].text);
        label->alignment = TextAlignment::Left;
        label->SetColor(Color::FromRgb(0x222222));
        label->fontSize = caption ? caption->fontSize : size.y * 0.5f;
    }
    blocker_ = blocker;
    list_ = list;
}

// Does nothing when already closed, so taps and OnDisable can both call it. Resetting the refs
// makes IsExpanded false at once, before the objects are gone.
void Dropdown::Hide() {
    // Out of sight and out of reach at once; the objects go at the end of the frame.
    for (Ref<GameObject>* ref : {&list_, &blocker_}) {
        if (GameObject* go = ref->Get()) {
            go->SetActive(false);
            Destroy(go);
        }
        ref->Reset();
    }
}

// The list and blocker are children of the canvas root, so they would outlive the dropdown if not
// destroyed here.
void Dropdown::OnDestroy() {
    for (Ref<GameObject>* ref : {&list_, &blocker_}) {
        if (GameObject* go = ref->Get())
            Destroy(go);
        ref->Reset();
    }
}

void Dropdown::OnPointerClick(const PointerEventData& /*event*/) {
    if (IsInteractable())
        Show();
}

// Were the copied list refs kept, hiding the copy would close the original's list.
void Dropdown::RemapReferences(const ObjectMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(captionText);
    // An open list belongs to the original only.
    list_.Reset();
    blocker_.Reset();
}

void Dropdown::Describe(StateWriter& out) const {
    Selectable::Describe(out);
    out.Field("value", value_);
    out.Field("option",
              options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)].text);
    out.Field("expanded", IsExpanded());
}

}  // namespace engine

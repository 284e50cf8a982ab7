#include "scenes/MapScene.h"

#include <iterator>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "map/MapController.h"
#include "scenes/SceneKit.h"
#include "shell/SceneNames.h"
#include "sound/GameSounds.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using scenekit::Box;

constexpr unsigned kSky = 0x7EC8F2;
using scenekit::kInk;

struct Place {
    const char* name;
    const char* art;
    const char* titleKey;
    Vector2 position;  // canvas units from the centre on a screen held sideways
    Vector2 upright;   // the same on an upright screen: the path winds down the screen
};

// In opening order; the scene each opens is the flow table's (shell/SceneNames.h). Sideways the
// canvas is at least 1920x1080 units, so every place (within 830 units of the middle and 450 of
// the horizon) shows on every shape; upright it is at least 1080x1920, and the places wind down
// the screen below the title.
const Place kPlaces[] = {
    {"ColorRiver",
     "map/place_river.svg",
     "place_color_river",
     {-700.0f, -110.0f},
     {-220.0f, 560.0f}},
    {"Workshop", "map/place_workshop.svg", "place_workshop", {-340.0f, 150.0f}, {220.0f, 280.0f}},
    {"Orchard", "map/place_orchard.svg", "place_orchard", {20.0f, -140.0f}, {-220.0f, 0.0f}},
    {"StoneMeadow",
     "map/place_meadow.svg",
     "place_stone_meadow",
     {380.0f, 150.0f},
     {220.0f, -280.0f}},
    {"Castle", "map/place_castle.svg", "place_castle", {720.0f, -110.0f}, {-220.0f, -560.0f}},
};

scenekit::TextStyle Style(float size, bool bold = false) {
    scenekit::TextStyle s;
    s.fontSize = size;
    s.bold = bold;
    s.color = Color::FromRgb(kInk);
    return s;
}

// The place waiting for the player pulses and brightens; the others rest.
void AddFlash(engine::Button* button) {
    auto* animator = button->gameObject()->AddComponent<engine::Animator>();
    engine::AnimationClip rest;
    rest.loop = true;
    rest.scale = {{0.0f, {1, 1, 1}}};
    rest.color = {{0.0f, Color::White()}};
    engine::AnimationClip flash;
    flash.length = 0.9f;
    flash.loop = true;
    // Half the display's rate still looks smooth for a pulse this slow and halves its redraws.
    flash.posesPerSecond = 30.0f;
    flash.scale = {{0.0f, {1, 1, 1}, engine::Ease::InOutSine},
                   {0.45f, {1.14f, 1.14f, 1}, engine::Ease::InOutSine},
                   {0.9f, {1, 1, 1}}};
    flash.color = {{0.0f, Color::White(), engine::Ease::InOutSine},
                   {0.45f, Color::FromRgb(0xFFF3BF), engine::Ease::InOutSine},
                   {0.9f, Color::White()}};
    animator->AddState("Normal", rest);
    animator->AddState("Flash", flash);
    animator->AddTransition(engine::Animator::kAnyState, "Flash", "Flash");
    animator->SetColorTarget([](GameObject& go, Color c) {
        if (auto* image = go.GetComponent<engine::Image>())
            image->SetColor(c);
    });
}

static_assert(std::size(kPlaces) == SceneNames::PlaceCount(), "a picture for every place");

}  // namespace

void BuildMapScene(engine::Scene& /*scene*/) {
    // The landscape covers the screen whatever its shape; the places are on the canvas.
    scenekit::MakeFittedCamera(Color::FromRgb(kSky));

    scenekit::MakeBackground("map/background.svg");

    GameObject* canvas = scenekit::MakeCanvas("MapCanvas");

    // Sideways between the coin counter and the buttons; upright under them.
    const Box ribbon = Box::Anchored({0.5f, 1.0f}, {0.0f, -scenekit::kSafeMargin}, {900, 106});
    const Box ribbonUpright = Box::Anchored({0.5f, 1.0f}, {0.0f, -scenekit::kTopBar}, {900, 106});
    engine::Image* title =
        scenekit::MakeImage(canvas, "TitleRibbon", "map/title_ribbon.svg", ribbon);
    scenekit::PlaceByShape(canvas, title->gameObject(), ribbon, ribbonUpright);
    scenekit::MakeLabel(title->gameObject(), "MapTitle", "map_title",
                        Box::Centered({0, 4}, {760, 90}), Style(52.0f, true));

    GameObject* mapObject = GameObject::Create("Map");
    auto* map = mapObject->AddComponent<MapController>();
    map->buttonSound = GameSounds::Clip("tap");
    map->lockedSound = GameSounds::Clip("miss");

    const auto placed = [canvas](GameObject* go, const Place& place, Vector2 offset, Vector2 size) {
        scenekit::PlaceByShape(canvas, go, Box::Centered(place.position + offset, size),
                               Box::Centered(place.upright + offset, size));
    };
    for (std::size_t index = 0; index < std::size(kPlaces); ++index) {
        const Place& place = kPlaces[index];
        engine::Button* button =
            scenekit::MakeButton(canvas, place.name, place.art, "",
                                 Box::Centered(place.position, {220, 220}), Style(10.0f));
        placed(button->gameObject(), place, {0, 0}, {220, 220});
        AddFlash(button);
        engine::Ref<MapController> owner = map;
        const SceneNames::Flow* opens = SceneNames::AtPlace(static_cast<int>(index));
        button->onClick.Add([owner, opens] {
            if (owner)
                owner->OpenPlace(*opens);
        });

        MapController::ProgressLevel level;
        level.Button = button;
        const Vector2 puffs[] = {{-60, 40}, {60, 20}, {0, -30}};
        int i = 0;
        for (const Vector2 offset : puffs) {
            engine::Image* cloud = scenekit::MakeImage(
                canvas, std::string(place.name) + "Cloud" + std::to_string(i++), "map/cloud.svg",
                Box::Centered(place.position + offset, {240, 160}));
            // A cloud catches taps, so a locked place cannot be reached under it.
            cloud->raycastTarget = true;
            placed(cloud->gameObject(), place, offset, {240, 160});
            level.Clouds.push_back(cloud->gameObject());
            engine::Ref<engine::GameObject> puff = cloud->gameObject();
            cloud->gameObject()->AddComponent<engine::Button>()->onClick.Add([owner, puff] {
                if (owner)
                    owner->OnLockedPlaceTap(puff.Get());
            });
        }
        map->progress.push_back(level);

        // The name stays readable over the clouds, so a locked place says what it will be; a
        // long one takes two lines on its plate rather than a smaller size.
        const Vector2 plateSize{440, 124};
        const Vector2 nameSize{400, 110};
        engine::Image* plate =
            scenekit::MakeImage(canvas, std::string(place.name) + "Plate", "map/label_plate.svg",
                                Box::Centered(place.position + Vector2{0, -170}, plateSize));
        placed(plate->gameObject(), place, {0, -170}, plateSize);
        engine::Label* name = scenekit::MakeLabel(
            canvas, std::string(place.name) + "Name", place.titleKey,
            Box::Centered(place.position + Vector2{0, -170}, nameSize), Style(40.0f, true));
        name->minFontSize = 36.0f;
        placed(name->gameObject(), place, {0, -170}, nameSize);
    }

    scenekit::MakeMusic();
    scenekit::MakeTransition();
}

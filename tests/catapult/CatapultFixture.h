/*
 * Builds the world the catapult tests share and gives them a player's hands and eyes. SetUp()
 * makes the persistent objects and popups first, then a camera, and runs one frame so the
 * controller is ready before a test body starts. Press(), Move() and Release() turn world points
 * into pixels through `camera`, so a test that loads a scene must point `camera` at that scene's
 * own. Shown() and Effects() read results back from the popups and the recorded sound plays.
 * MakeProjectile() and Rig::Make() need no fixture: they create objects in the current world and
 * hand back plain pointers that own nothing.
 */
#pragma once
// A clean world on the null backend with what the catapult game talks to: the controller
// with its game data, the sound manager with its channels, the popup host with its win and
// loss popups, and a camera. Also the pointer in world units and a catapult rig.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catapult/Catapult.h"
#include "catapult/Projectile.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "popups/LossPopup.h"
#include "popups/UIController.h"
#include "popups/WinPopup.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "sound/SoundManager.h"
#include "support/PersistentWorld.h"

namespace catapult_test {

// Names used here but not declared, such as `backend`, `sound`, `controller`, `persistent` and
// `data`, come from PersistentWorld.
class CatapultTest : public ::testing::Test, protected PersistentWorld {
  protected:
    void SetUp() override {
        table.name = "table";
        // The table goes in by address. It is a member, so it is still alive when TearDown() takes
        // the world apart.
        SetUpWorld("catapult", &table, &table);
        for (const char* clip : {"win", "throw", "splash"})
            backend->audio.SetClipLength(std::string("sound/") + clip + ".wav", 0.4f);
        sound->winSound = engine::AudioClip::Load("sound/win.wav");

        // The canvas hangs under `persistent`, so the popup pointers stay usable after a test
        // loads another scene.
        auto* canvas = engine::GameObject::Create("Canvas", persistent);
        canvas->AddComponent<engine::Canvas>();
        auto* host = canvas->AddComponent<UIController>();
        winPopup = MakePopup<WinPopup>(canvas, "WinPopup");
        lossPopup = MakePopup<LossPopup>(canvas, "LossPopup");
        host->winPopup = winPopup;
        host->lossPopup = lossPopup;
        controller->uiController = host;

        auto* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->SetPosition({0.0f, 0.0f, -10.0f});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(5.0f);
        // The controller hands its record to the game data on its first frame.
        Frames(1);
    }

    void TearDown() override { TearDownWorld(); }

    // Gives the popup its own CanvasGroup, which Shown() later reads, and a child label for the
    // score. P must have `group` and `scoreText` members.
    template <class P>
    static P* MakePopup(engine::GameObject* canvas, const std::string& name) {
        auto* go = engine::GameObject::Create(name, canvas);
        go->AddComponent<engine::RectTransform>();
        auto* group = go->AddComponent<engine::CanvasGroup>();
        auto* popup = go->AddComponent<P>();
        popup->group = group;
        auto* score = engine::GameObject::Create(name + "Score", go);
        score->AddComponent<engine::RectTransform>();
        popup->scoreText = score->AddComponent<engine::Label>();
        return popup;
    }

    // A popup counts as shown at full opacity: one partly faded, or without a group, gives false.
    static bool Shown(const Popup* popup) {
        const auto* group = popup->gameObject()->GetComponent<engine::CanvasGroup>();
        return group && group->alpha() == 1.0f;
    }

    /// Clips played on the effects channel, by name, in order.
    std::vector<std::string> Effects() const {
        std::vector<std::string> out;
        for (const auto& play : backend->audio.PlaysOn(sound->_effectsSource->Channel()))
            out.push_back(play.clip);
        return out;
    }

    /// The screen pixel (origin top-left) of a world point.
    engine::Vector2 Pixel(engine::Vector2 world) const {
        // WorldToScreenPoint() counts y upwards from the bottom while the pointer counts down from
        // the top. On a screen 600 high, a point 450 up becomes pixel row 150.
        const engine::Vector3 up = camera->WorldToScreenPoint({world.x, world.y, 0.0f});
        return {up.x, static_cast<float>(engine::Screen::height()) - up.y};
    }
    void Press(engine::Vector2 world) { engine::ScriptedPointer::Press(Pixel(world)); }
    void Move(engine::Vector2 world) { engine::ScriptedPointer::Move(Pixel(world)); }
    void Release(engine::Vector2 world) { engine::ScriptedPointer::Release(Pixel(world)); }

    Localization table;
    WinPopup* winPopup = nullptr;
    LossPopup* lossPopup = nullptr;
    engine::Camera* camera = nullptr;
};

/// A projectile as the scene makes them: tagged, kinematic body, circle, trail.
inline engine::GameObject* MakeProjectile(const std::string& name, engine::GameObject* parent,
                                          bool asTemplate = false, float radius = 0.3f) {
    // A template takes no parent, so `parent` has no effect when `asTemplate` is set.
    engine::GameObject* go = asTemplate ? engine::GameObject::CreateTemplate(name)
                                        : engine::GameObject::Create(name, parent);
    go->SetTag("Projectile");
    // Kinematic until thrown, so gravity does not pull the projectile away while it waits or is
    // held.
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
    go->AddComponent<engine::TrailRenderer>();
    go->AddComponent<Projectile>();
    return go;
}

/// A launcher with its pivot at `pivot`, scale factor `s` and the wait point on the pivot.
struct Rig {
    Catapult* catapult = nullptr;
    engine::GameObject* root = nullptr;
    engine::GameObject* pivot = nullptr;
    engine::GameObject* wait = nullptr;
    engine::GameObject* arm = nullptr;
    engine::GameObject* pointer = nullptr;
    engine::LineRenderer* line = nullptr;

    // The pivot, wait point, pointer and line are objects of their own beside the root, so the
    // scale `s` reaches the arm alone. Pull lengths in the tests are measured in units of `s`:
    // with s = 2, a pull of 3 world units is 1.5 scales.
    static Rig Make(engine::Vector2 pivotAt, float s, float throwSpeed, float armRest = 30.0f) {
        Rig r;
        r.root = engine::GameObject::Create("Catapult");
        r.root->SetLocalScale({s, s, 1.0f});
        r.pivot = engine::GameObject::Create("Pivot");
        r.pivot->SetPosition({pivotAt.x, pivotAt.y, 0.0f});
        r.wait = engine::GameObject::Create("Wait");
        r.wait->SetPosition({pivotAt.x, pivotAt.y, 0.0f});
        r.arm = engine::GameObject::Create("Arm", r.root);
        r.arm->SetLocalEulerAngles({0.0f, 0.0f, armRest});
        r.pointer = engine::GameObject::Create("Pointer");
        r.line = engine::GameObject::Create("Line")->AddComponent<engine::LineRenderer>();
        // Starts hidden, so a test that finds the line enabled knows a pull turned it on.
        r.line->SetEnabled(false);
        // The component is added before its references are filled in. Callers run a frame only
        // after Make() returns, with the wiring complete.
        r.catapult = r.root->AddComponent<Catapult>();
        r.catapult->CataputlTransform = r.pivot;
        r.catapult->ScalerTranform = r.root;
        r.catapult->pointer = r.pointer;
        r.catapult->TrajectoryLineRenderer = r.line;
        r.catapult->ProjectileWaitPosition = r.wait;
        r.catapult->ThrowSpeed = throwSpeed;
        r.catapult->vectorTransform = r.arm;
        r.catapult->shotSound = engine::AudioClip::Load("sound/throw.wav");
        return r;
    }
};

}  // namespace catapult_test

#pragma once
// A clean world with the null backend installed (1280x720), and small builders for the objects
// these tests keep making: a camera, a canvas, UI rectangles, world tap targets.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/TapArea.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace present_test {

class PresentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::World::Reset();
        backend = std::make_unique<engine::NullBackend>();
    }
    void TearDown() override {
        engine::World::Reset();
        backend.reset();
    }

    static engine::Camera* MakeCamera(float size = 5.0f, engine::Vector3 at = {0, 0, -10}) {
        auto* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->SetPosition(at);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->SetOrthographicSize(size);
        return cam;
    }

    // Reference 1920x1080 matched by height: on 1280x720 one canvas unit is 2/3 of a pixel.
    static engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::Canvas>()->sortingOrder = order;
        return go;
    }

    static engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent,
                                        engine::Vector2 anchored, engine::Vector2 size) {
        auto* go = engine::GameObject::Create(name, parent);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(anchored);
        return go;
    }

    static engine::GameObject* MakeImage(const std::string& name, engine::GameObject* parent,
                                         engine::Vector2 anchored, engine::Vector2 size) {
        auto* go = MakeRect(name, parent, anchored, size);
        go->AddComponent<engine::Image>();
        return go;
    }

    // A world object tapped through a TapArea, drawn on a layer and order.
    static engine::GameObject* MakeWorldTarget(const std::string& name, engine::Vector3 at,
                                               const std::string& layer = "Default",
                                               int order = 0) {
        auto* go = engine::GameObject::Create(name);
        go->SetPosition(at);
        go->AddComponent<engine::TapArea>()->size = {2.0f, 2.0f};
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->SetSortingLayerName(layer);
        r->SetSortingOrder(order);
        return go;
    }

    std::unique_ptr<engine::NullBackend> backend;
};

}  // namespace present_test

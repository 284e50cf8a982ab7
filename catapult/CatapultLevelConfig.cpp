/*
 * Turns a level's JSON into two checked counts and an obstacle template. Load checks the counts
 * first, then has AddPart build one child of the template for each entry of the parts array.
 * Optional fields fall back to defaults, while missing required fields and unknown kinds throw an
 * error. An exception during building destroys the unfinished template before it reaches the
 * caller.
 */
#include "catapult/CatapultLevelConfig.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Json.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using engine::Json;
using engine::Vector2;

// A missing field and an empty array both give the fallback; otherwise the array must hold exactly
// two numbers.
Vector2 ReadVector(const Json& object, const std::string& field, const std::string& file,
                   Vector2 fallback) {
    const auto v = engine::OptionalField<std::vector<float>>(object, field, file, {});
    if (v.empty())
        return fallback;
    if (v.size() != 2)
        engine::ThrowFieldError(file, field, "expected two numbers [x, y]");
    return {v[0], v[1]};
}

// The value is read from "body"; field is only the full path shown in the error, such as
// obstacles.parts[2].body.
engine::RigidbodyType2D ReadBody(const Json& part, const std::string& field,
                                 const std::string& file) {
    const auto kind = engine::OptionalField<std::string>(part, "body", file, "dynamic");
    if (kind == "dynamic")
        return engine::RigidbodyType2D::Dynamic;
    if (kind == "static")
        return engine::RigidbodyType2D::Static;
    if (kind == "kinematic")
        return engine::RigidbodyType2D::Kinematic;
    engine::ThrowFieldError(
        file, field, "expected \"dynamic\", \"static\" or \"kinematic\", found \"" + kind + "\"");
}

void AddPart(engine::GameObject* root, const Json& part, const std::string& where,
             const std::string& file) {
    if (!part.is_object())
        engine::ThrowFieldError(file, where, "expected an object");
    const auto name = engine::RequireField<std::string>(part, "name", file);
    // Attached to the root before the remaining fields are read, so if one of them throws, the
    // part goes away with the root in Load's cleanup.
    engine::GameObject* go = engine::GameObject::Create(name, root);
    const Vector2 position = ReadVector(part, "position", file, {0.0f, 0.0f});
    go->SetLocalPosition({position.x, position.y, 0.0f});
    go->SetLocalEulerAngles(
        {0.0f, 0.0f, engine::OptionalField<float>(part, "rotation", file, 0.0f)});

    auto* body = go->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(ReadBody(part, where + ".body", file));
    body->SetGravityScale(engine::OptionalField<float>(part, "gravityScale", file, 1.0f));

    const auto shape = engine::RequireField<std::string>(part, "shape", file);
    // Size of the collider's bounding box, given to the sprite so that picture and collider match:
    // a circle of radius 0.5 is drawn 1 by 1.
    Vector2 drawn;
    if (shape == "box") {
        const Vector2 size = ReadVector(part, "size", file, {1.0f, 1.0f});
        go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        drawn = size;
    } else if (shape == "circle") {
        const float radius = engine::RequireField<float>(part, "radius", file);
        go->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
        drawn = {2.0f * radius, 2.0f * radius};
    } else {
        engine::ThrowFieldError(file, where + ".shape",
                                "expected \"box\" or \"circle\", found \"" + shape + "\"");
    }
    const auto sprite = engine::OptionalField<std::string>(part, "sprite", file, "");
    if (!sprite.empty()) {
        auto* picture = go->AddComponent<engine::SpriteRenderer>();
        picture->SetSprite(engine::Sprite::Create(sprite, drawn));
    }
    // An inactive part stays in the set, but the game manager leaves it out of the obstacles it
    // waits for.
    if (!engine::OptionalField<bool>(part, "active", file, true))
        go->SetActive(false);
}

}  // namespace

CatapultLevelConfig CatapultLevelConfig::Load(const std::string& relativePath) {
    const engine::JsonFile asset = engine::LoadJsonAsset(relativePath);
    const std::string& file = asset.name;
    const int hits = engine::RequireField<int>(asset.root, "hitsToWin", file);
    const int misses = engine::RequireField<int>(asset.root, "countHits", file);
    if (hits < 1)
        engine::ThrowFieldError(file, "hitsToWin", "expected at least 1");
    if (misses < 1)
        engine::ThrowFieldError(file, "countHits", "expected at least 1");
    const Json& set = engine::RequireMember(asset.root, "obstacles", file);
    const auto setName = engine::RequireField<std::string>(set, "name", file);
    const Json& parts = engine::RequireMember(set, "parts", file);
    if (!parts.is_array())
        engine::ThrowFieldError(file, "obstacles.parts", "expected an array");

    // Created only after the checks above, so a failure there leaves no template to clean up.
    engine::GameObject* root = engine::GameObject::CreateTemplate(setName);
    try {
        for (std::size_t i = 0; i < parts.size(); ++i)
            AddPart(root, parts[i], "obstacles.parts[" + std::to_string(i) + "]", file);
    } catch (...) {
        // The template belongs to nobody yet; only the config returned below hands it on.
        engine::DestroyImmediate(root);
        throw;
    }
    return CatapultLevelConfig(hits, misses, root);
}

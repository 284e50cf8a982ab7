#pragma once
// 2D physics for scene objects: rigid bodies, box and circle colliders, trigger areas and
// contacts, gravity and a point query. Bodies step with the fixed step; trigger and contact
// moments are buffered during a step and delivered after it, when the world may be changed
// again (a handler may destroy objects or switch a body to kinematic).

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Rigidbody2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public ComponentT<Rigidbody2D> {
  public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    /// Kinematic bodies are moved by the game, not by forces or gravity.
    bool IsKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic) {
        SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }
    Vector2 Velocity() const;
    void SetVelocity(Vector2 v);
    float AngularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    void SetGravityScale(float scale);
    void SetFreezeRotation(bool freeze);

    const char* TypeName() const override { return "Rigidbody2D"; }
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct PhysicsAccess;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    Vector2 velocity_{};  // kept while there is no body yet
    float angularVelocity_ = 0.0f;
    float gravityScale_ = 1.0f;
    bool freezeRotation_ = false;
    void* body_ = nullptr;
    Vector3 lastWritten_{};  // where physics last put the object, to notice moves by code
    float lastAngle_ = 0.0f;
};

class Collider2D : public Component {
  public:
    Collider2D() = default;
    Collider2D(const Collider2D& o);
    ~Collider2D() override;

    void SetIsTrigger(bool trigger);
    Vector2 Offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    /// The body this collider moves with (its own object's or a parent's), or nullptr.
    Rigidbody2D* AttachedRigidbody() const;
    /// Whether the world point lies inside the collider (as placed at the last step or query).
    bool OverlapPoint(Vector2 world) const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    void ShapeChanged() { shapeDirty_ = true; }

  private:
    friend struct PhysicsAccess;
    bool isTrigger_ = false;
    Vector2 offset_{};
    bool shapeDirty_ = true;
    void* fixture_ = nullptr;
    void* ownBody_ = nullptr;  // a static body for a collider without a rigid body
    void* fixtureBody_ = nullptr;
    Vector3 builtScale_{};
};

class BoxCollider2D : public ComponentT<BoxCollider2D, Collider2D> {
  public:
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size) {
        size_ = size;
        ShapeChanged();
    }
    const char* TypeName() const override { return "BoxCollider2D"; }

  private:
    Vector2 size_{1.0f, 1.0f};
};

class CircleCollider2D : public ComponentT<CircleCollider2D, Collider2D> {
  public:
    float Radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }
    const char* TypeName() const override { return "CircleCollider2D"; }

  private:
    float radius_ = 0.5f;
};

/// What a contact handler learns about the other side.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    Rigidbody2D* rigidbody = nullptr;     // the other collider's body, if any
    GameObject* gameObject = nullptr;     // the other collider's object
    Vector2 relativeVelocity{};
};

class Physics2D {
  public:
    static Vector2 Gravity();
    static void SetGravity(Vector2 g);
    /// The topmost collider (last created) containing the point, or nullptr.
    static Collider2D* OverlapPoint(Vector2 world);
    /// Every collider containing the point, last created first.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 world);
    /// Steps the physics world once by the fixed step (the World does this every fixed step).
    static void Simulate();
};

}  // namespace engine

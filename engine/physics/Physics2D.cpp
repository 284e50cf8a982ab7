/*
 * Runs Box2D behind the rigid body and collider components and turns its contacts into component
 * callbacks. Enabled components are listed in one shared state, and enabling the first of them
 * creates the Box2D world and registers the fixed-step system. A step copies moved transforms into
 * Box2D, advances it, copies dynamic bodies back to their objects, and then delivers the contacts
 * buffered meanwhile. Point queries do the same inward copy first, so they see objects where game
 * code has just put them. Box2D holds raw component pointers as user data, so a component frees
 * its body or fixture when it is disabled or destroyed.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/ErrorPolicy.h"
#include "engine/core/GameObject.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// The engine's angles are in degrees and Box2D's in radians: multiply on the way in, divide on the
// way out. 90 degrees goes in as about 1.5708.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr Vector2 kDefaultGravity{0.0f, -9.81f};

b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
Vector2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// The ids are stored beside the pointers because a handler can destroy either collider before this
// event's turn comes; check them before touching a or b.
struct ContactEvent {
    Collider2D* a;
    Collider2D* b;
    ObjectId idA;
    ObjectId idB;
    bool begin;
    bool sensor;
    Vector2 relativeVelocity;
};

// Box2D calls back from inside its step, while its world is locked: only write down what
// happened, and deliver it once the step is over.
class ContactBuffer : public b2ContactListener {
  public:
    std::vector<ContactEvent> events;

    void BeginContact(b2Contact* contact) override { Record(contact, true); }
    // Box2D also ends touching contacts when a fixture or body is destroyed, so this can run
    // outside a step. Such an event waits in the buffer until the next Simulate.
    void EndContact(b2Contact* contact) override { Record(contact, false); }

  private:
    void Record(b2Contact* contact, bool begin) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        auto* a = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
        if (!a || !b)
            return;
        // Linear velocities only, spin is left out. With a moving at (3, 0) and b at (1, 0) the
        // event stores (-2, 0), b's motion as seen from a.
        const b2Vec2 va = fa->GetBody()->GetLinearVelocity();
        const b2Vec2 vb = fb->GetBody()->GetLinearVelocity();
        // One sensor among the two fixtures makes this a trigger event for both sides.
        events.push_back({a,
                          b,
                          a->GetInstanceId(),
                          b->GetInstanceId(),
                          begin,
                          fa->IsSensor() || fb->IsSensor(),
                          {vb.x - va.x, vb.y - va.y}});
    }
};

template <class T>
struct Entry {
    T* ptr;
    ObjectId id;
};

// The world stays null until a body or collider needs it. Gravity is held apart from it, so a
// value set earlier is used when the world is made, and one set later is passed on by SetGravity.
struct PhysicsState {
    std::unique_ptr<b2World> world;
    ContactBuffer contacts;
    Vector2 gravity = kDefaultGravity;
    std::vector<Entry<Rigidbody2D>> bodies;
    std::vector<Entry<Collider2D>> colliders;
    // A reset clears this flag but not hookAdded: the next EnsureWorld adds the system again,
    // while the hook is added just once.
    bool systemAdded = false;
    bool hookAdded = false;
};

// Allocated on first use and never deleted, so component destructors that run during program exit
// can still reach it.
PhysicsState& P() {
    static PhysicsState* state = new PhysicsState();
    return *state;
}

// Each part has its own guard, so repeated calls are cheap and a call after a reset rebuilds just
// what the reset dropped.
b2World& EnsureWorld() {
    PhysicsState& p = P();
    if (!p.hookAdded) {
        p.hookAdded = true;
        // Everything was destroyed by the reset (their OnDisable freed the bodies): start over.
        World::Get().AddResetHook([] {
            PhysicsState& s = P();
            s.world.reset();
            s.contacts.events.clear();
            s.bodies.clear();
            s.colliders.clear();
            s.gravity = kDefaultGravity;
            s.systemAdded = false;
        });
    }
    if (!p.world) {
        p.world = std::make_unique<b2World>(ToB2(p.gravity));
        // Box2D keeps this address without owning the listener; the buffer lives in the permanent
        // state, so it outlasts the world.
        p.world->SetContactListener(&p.contacts);
    }
    if (!p.systemAdded) {
        p.systemAdded = true;
        World::Get().AddSystem(World::Phase::FixedStep, [] { Physics2D::Simulate(); });
    }
    return *p.world;
}

// Removing a pointer that is not listed does nothing, which lets a destructor repeat what
// OnDisable has already done.
template <class T>
void Unregister(std::vector<Entry<T>>& list, const T* ptr) {
    std::erase_if(list, [ptr](const Entry<T>& e) { return e.ptr == ptr; });
}

}  // namespace

// The engine's side of the physics bodies: everything that touches Box2D for a component.
struct PhysicsAccess {
    static b2Body* Body(const Rigidbody2D* rb) { return static_cast<b2Body*>(rb->body_); }
    static b2Fixture* Fixture(const Collider2D* c) { return static_cast<b2Fixture*>(c->fixture_); }

    // Builds the body from the component's stored settings. Since DestroyBody saves the velocities
    // there, disabling and enabling again resumes the old motion.
    static void CreateBody(Rigidbody2D* rb) {
        if (rb->body_)
            return;
        b2World& world = EnsureWorld();
        const GameObject* go = rb->gameObject();
        b2BodyDef def;
        def.type = ToB2(rb->bodyType_);
        const Vector3 pos = go->Position();
        def.position.Set(pos.x, pos.y);
        def.angle = go->EulerAngles().z * kDegToRad;
        def.linearVelocity = ToB2(rb->velocity_);
        def.angularVelocity = rb->angularVelocity_ * kDegToRad;
        def.gravityScale = rb->gravityScale_;
        def.fixedRotation = rb->freezeRotation_;
        def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
        rb->body_ = world.CreateBody(&def);
        // Remembering the starting pose keeps the first SyncIn from taking it for a move made by
        // game code.
        rb->lastWritten_ = pos;
        rb->lastAngle_ = go->EulerAngles().z;
        // Colliders of this object and its children now move with the body.
        for (auto& e : P().colliders)
            e.ptr->shapeDirty_ = true;
    }

    // Velocities are read back before the body goes, so Velocity() still answers without one.
    // Colliders that lose their fixture here are marked dirty, and the next SyncIn rebuilds them
    // on whatever body then applies.
    static void DestroyBody(Rigidbody2D* rb) {
        b2Body* body = Body(rb);
        if (!body)
            return;
        rb->velocity_ = FromB2(body->GetLinearVelocity());
        rb->angularVelocity_ = body->GetAngularVelocity() / kDegToRad;
        // The body takes its fixtures with it: the colliders must forget theirs.
        for (auto& e : P().colliders) {
            if (e.ptr->fixtureBody_ == body) {
                e.ptr->fixture_ = nullptr;
                e.ptr->fixtureBody_ = nullptr;
                e.ptr->shapeDirty_ = true;
            }
        }
        if (P().world)
            P().world->DestroyBody(body);
        rb->body_ = nullptr;
    }

    // The fixture goes first, while fixtureBody_ is still valid, then the collider's own static
    // body if it has one. A fixture on a rigid body leaves that body in place. The pointers end up
    // null, so a second call finds nothing to free.
    static void DestroyFixture(Collider2D* c) {
        if (b2Fixture* f = Fixture(c))
            static_cast<b2Body*>(c->fixtureBody_)->DestroyFixture(f);
        c->fixture_ = nullptr;
        c->fixtureBody_ = nullptr;
        if (c->ownBody_ && P().world)
            P().world->DestroyBody(static_cast<b2Body*>(c->ownBody_));
        c->ownBody_ = nullptr;
        c->shapeDirty_ = true;
    }

    // Brings the fixture up to date: chooses the body, returns early when nothing relevant
    // changed, otherwise replaces the fixture. SyncIn calls it for each listed collider, so the
    // early return is the usual path.
    static void BuildFixture(Collider2D* c) {
        b2World& world = EnsureWorld();
        const GameObject* go = c->gameObject();
        Rigidbody2D* rb = c->AttachedRigidbody();
        // An attached rigid body may not have its Box2D body yet. The collider then stands on a
        // static body of its own, and a later build moves it over because fixtureBody_ no longer
        // matches.
        b2Body* body = rb ? Body(rb) : nullptr;
        if (!body) {
            if (!c->ownBody_) {
                b2BodyDef def;
                def.type = b2_staticBody;
                c->ownBody_ = world.CreateBody(&def);
            }
            body = static_cast<b2Body*>(c->ownBody_);
            body->SetTransform(ToB2(Vector2{go->Position().x, go->Position().y}),
                               go->EulerAngles().z * kDegToRad);
        } else if (c->ownBody_) {
            // Destroying the own body frees its fixtures too. Forgetting the pointer first keeps
            // the code below from destroying the same fixture twice.
            if (c->fixtureBody_ == c->ownBody_) {
                c->fixture_ = nullptr;
                c->fixtureBody_ = nullptr;
            }
            world.DestroyBody(static_cast<b2Body*>(c->ownBody_));
            c->ownBody_ = nullptr;
        }
        const Vector3 scale = go->LossyScale();
        // Moving the object is no reason to rebuild; a missing fixture, a dirty flag, another body
        // or a changed world scale is.
        if (c->fixture_ && !c->shapeDirty_ && c->fixtureBody_ == body && c->builtScale_ == scale) {
            return;
        }
        if (b2Fixture* f = Fixture(c))
            static_cast<b2Body*>(c->fixtureBody_)->DestroyFixture(f);

        // The shape's centre and angle in the body's frame (Box2D bodies have no scale).
        const Vector3 worldCentre = go->TransformPoint(Vector3{c->offset_.x, c->offset_.y, 0});
        const b2Vec2 local = body->GetLocalPoint(b2Vec2(worldCentre.x, worldCentre.y));
        // Relative to the body: an object at 90 degrees on a body at 30 gets a shape turned by 60.
        const float angle = go->EulerAngles().z * kDegToRad - body->GetAngle();
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef def;
        if (auto* bc = dynamic_cast<BoxCollider2D*>(c)) {
            // SetAsBox takes half extents. The absolute value handles mirrored scales: size 2 at
            // scale -3 gives 3. The lower bound gives a box of size 0 a half width of 0.005,
            // because Box2D needs a polygon with area.
            const float hx = std::max(0.005f, std::fabs(bc->Size().x * scale.x) * 0.5f);
            const float hy = std::max(0.005f, std::fabs(bc->Size().y * scale.y) * 0.5f);
            box.SetAsBox(hx, hy, local, angle);
            def.shape = &box;
        } else if (auto* cc = dynamic_cast<CircleCollider2D*>(c)) {
            circle.m_p = local;
            // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 at scale (2,
            // 3) becomes 1.5.
            const float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
            circle.m_radius = std::max(0.005f, cc->Radius() * s);
            def.shape = &circle;
        } else {
            return;
        }
        def.isSensor = c->isTrigger_;
        // Density times area gives the mass of a dynamic body, so a 2 by 3 box weighs 6.
        def.density = 1.0f;
        def.friction = 0.4f;
        // ContactBuffer reads this pointer back to find the collider behind a fixture.
        def.userData.pointer = reinterpret_cast<uintptr_t>(c);
        c->fixture_ = body->CreateFixture(&def);
        c->fixtureBody_ = body;
        c->builtScale_ = scale;
        c->shapeDirty_ = false;
    }

    // Game code moves objects by their transforms: bring the bodies to where the objects are.
    static void SyncIn() {
        PhysicsState& p = P();
        for (auto& e : p.bodies) {
            Rigidbody2D* rb = e.ptr;
            b2Body* body = Body(rb);
            if (!body)
                continue;
            const GameObject* go = rb->gameObject();
            const Vector3 pos = go->Position();
            const float angle = go->EulerAngles().z;
            // Exact comparison works because SyncOut stores the values read back from the object,
            // not those it wrote. The position includes z, so a change of depth alone counts as a
            // move.
            const bool moved = !(pos == rb->lastWritten_) || angle != rb->lastAngle_;
            // Kinematic and static bodies follow their object on each sync. A dynamic one is
            // placed only after a move by game code; otherwise Box2D's own pose stands and a
            // resting body can stay asleep.
            if (body->GetType() != b2_dynamicBody || moved) {
                body->SetTransform(b2Vec2(pos.x, pos.y), angle * kDegToRad);
                if (moved)
                    body->SetAwake(true);
                rb->lastWritten_ = pos;
                rb->lastAngle_ = angle;
            }
        }
        // Colliders come after the bodies, since a rebuilt shape is placed relative to its body's
        // current transform.
        for (auto& e : p.colliders) {
            Collider2D* c = e.ptr;
            BuildFixture(c);
            if (c->ownBody_) {
                const GameObject* go = c->gameObject();
                static_cast<b2Body*>(c->ownBody_)
                    ->SetTransform(b2Vec2(go->Position().x, go->Position().y),
                                   go->EulerAngles().z * kDegToRad);
            }
        }
    }

    // Copies back dynamic bodies only; the others take their pose from the object. Box2D knows
    // nothing of depth or of the x and y angles, so those are kept from the object.
    static void SyncOut() {
        for (auto& e : P().bodies) {
            Rigidbody2D* rb = e.ptr;
            b2Body* body = Body(rb);
            if (!body || body->GetType() != b2_dynamicBody)
                continue;
            GameObject* go = rb->gameObject();
            const b2Vec2 pos = body->GetPosition();
            const Vector3 old = go->Position();
            go->SetPosition({pos.x, pos.y, old.z});
            if (!rb->freezeRotation_) {
                const Vector3 e3 = go->EulerAngles();
                go->SetEulerAngles({e3.x, e3.y, body->GetAngle() / kDegToRad});
            }
            rb->lastWritten_ = go->Position();
            rb->lastAngle_ = go->EulerAngles().z;
        }
    }
};

namespace {

// Reports one contact from self's side. The callbacks go to the components of self's object and,
// if the rigid body sits on another object, to that one too, so a parent hears about contacts of
// its child colliders.
void Deliver(Collider2D* self, Collider2D* other, bool begin, bool sensor, Vector2 relVel) {
    std::vector<GameObject*> targets{self->gameObject()};
    if (Rigidbody2D* rb = self->AttachedRigidbody()) {
        if (rb->gameObject() != self->gameObject())
            targets.push_back(rb->gameObject());
    }
    Collision2D collision;
    collision.collider = other;
    collision.otherCollider = self;
    collision.rigidbody = other->AttachedRigidbody();
    collision.gameObject = other->gameObject();
    collision.relativeVelocity = relVel;
    const ObjectId otherId = other->GetInstanceId();
    for (GameObject* go : targets) {
        if (!go->ActiveInHierarchy())
            continue;
        // Handlers may add or remove components, so the loop runs over a copy. A component added
        // by a handler does not get this event.
        std::vector<Entry<Component>> comps;
        for (const auto& c : go->AllComponents())
            comps.push_back({c.get(), c->GetInstanceId()});
        for (const auto& e : comps) {
            // A dead component or a dead other collider ends the whole delivery, including the
            // targets still to come.
            if (!Object::IsAlive(e.id) || !Object::IsAlive(otherId))
                return;
            Component* c = e.ptr;
            if (sensor) {
                Guarded(begin ? "OnTriggerEnter2D" : "OnTriggerExit2D", c,
                        [&] { begin ? c->OnTriggerEnter2D(other) : c->OnTriggerExit2D(other); });
            } else {
                Guarded(begin ? "OnCollisionEnter2D" : "OnCollisionExit2D", c, [&] {
                    begin ? c->OnCollisionEnter2D(collision) : c->OnCollisionExit2D(collision);
                });
            }
        }
    }
}

}  // namespace

// --- Rigidbody2D ---

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : ComponentT<Rigidbody2D>(o),
      bodyType_(o.bodyType_),
      velocity_(o.Velocity()),
      angularVelocity_(o.AngularVelocity()),
      gravityScale_(o.gravityScale_),
      freezeRotation_(o.freezeRotation_) {}

// Repeats the work of OnDisable for a component destroyed while enabled; after a disable both
// calls find nothing to do.
Rigidbody2D::~Rigidbody2D() {
    Unregister(P().bodies, this);
    PhysicsAccess::DestroyBody(this);
}

void Rigidbody2D::OnEnable() {
    P().bodies.push_back({this, GetInstanceId()});
    PhysicsAccess::CreateBody(this);
}

void Rigidbody2D::OnDisable() {
    Unregister(P().bodies, this);
    PhysicsAccess::DestroyBody(this);
}

// Like the other setters, this stores the value even without a body, and CreateBody applies it
// later.
void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    if (b2Body* b = PhysicsAccess::Body(this)) {
        b->SetType(ToB2(type));
        b->SetAwake(true);
    }
}

// While a body exists it holds the true velocity and velocity_ may be out of date. The copy
// constructor reads through this getter, so a clone starts at the current speed.
Vector2 Rigidbody2D::Velocity() const {
    const b2Body* b = PhysicsAccess::Body(this);
    return b ? FromB2(b->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    velocity_ = v;
    if (b2Body* b = PhysicsAccess::Body(this)) {
        b->SetLinearVelocity(ToB2(v));
        b->SetAwake(true);
    }
}

float Rigidbody2D::AngularVelocity() const {
    const b2Body* b = PhysicsAccess::Body(this);
    return b ? b->GetAngularVelocity() / kDegToRad : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (b2Body* b = PhysicsAccess::Body(this))
        b->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (b2Body* b = PhysicsAccess::Body(this))
        b->SetGravityScale(scale);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (b2Body* b = PhysicsAccess::Body(this))
        b->SetFixedRotation(freeze);
}

// --- Collider2D ---

Collider2D::Collider2D(const Collider2D& o)
    : Component(o), isTrigger_(o.isTrigger_), offset_(o.offset_) {}

Collider2D::~Collider2D() {
    Unregister(P().colliders, this);
    PhysicsAccess::DestroyFixture(this);
}

// The fixture is built at once, so OverlapPoint can find the collider before the first step.
void Collider2D::OnEnable() {
    P().colliders.push_back({this, GetInstanceId()});
    PhysicsAccess::BuildFixture(this);
}

void Collider2D::OnDisable() {
    Unregister(P().colliders, this);
    PhysicsAccess::DestroyFixture(this);
}

// Takes effect at the next step or Physics2D query, when BuildFixture replaces the fixture; until
// then the old one stays in use.
void Collider2D::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    shapeDirty_ = true;
}

void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    shapeDirty_ = true;
}

// If the body found is disabled the answer is nullptr, and BuildFixture then treats the collider
// as static scenery.
Rigidbody2D* Collider2D::AttachedRigidbody() const {
    if (!gameObject())
        return nullptr;
    Rigidbody2D* rb = gameObject()->GetComponentInParent<Rigidbody2D>();
    return (rb && rb->IsActiveAndEnabled()) ? rb : nullptr;
}

// False while there is no fixture. Box2D tests sensors like solid shapes, so triggers are found as
// well.
bool Collider2D::OverlapPoint(Vector2 world) const {
    const b2Fixture* f = PhysicsAccess::Fixture(this);
    return f && f->TestPoint(ToB2(world));
}

// --- Physics2D ---

Vector2 Physics2D::Gravity() {
    return P().gravity;
}

void Physics2D::SetGravity(Vector2 g) {
    PhysicsState& p = P();
    p.gravity = g;
    if (!p.world)
        return;
    p.world->SetGravity(ToB2(g));
    // A sleeping body would not notice the new gravity.
    for (b2Body* b = p.world->GetBodyList(); b; b = b->GetNext())
        b->SetAwake(true);
}

Collider2D* Physics2D::OverlapPoint(Vector2 world) {
    const std::vector<Collider2D*> all = OverlapPointAll(world);
    return all.empty() ? nullptr : all.front();
}

// The list is in order of enabling, so a collider that is disabled and enabled again moves to the
// front of the results. The sync also updates the bodies themselves, not just the answer.
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 world) {
    PhysicsState& p = P();
    std::vector<Collider2D*> out;
    if (p.colliders.empty())
        return out;
    EnsureWorld();
    PhysicsAccess::SyncIn();
    // The collider made last is the one drawn over the others.
    for (auto it = p.colliders.rbegin(); it != p.colliders.rend(); ++it) {
        if (it->ptr->OverlapPoint(world))
            out.push_back(it->ptr);
    }
    return out;
}

void Physics2D::Simulate() {
    PhysicsState& p = P();
    // The bodies belong to the game scene: a frozen one keeps them where they are.
    if (!p.world || PauseGroup::FrozenScene() != nullptr)
        return;
    PhysicsAccess::SyncIn();
    // 8 velocity and 3 position iterations of Box2D's solver.
    p.world->Step(Time::FixedDeltaTime(), 8, 3);
    PhysicsAccess::SyncOut();
    // Taken out before delivery, because a handler that destroys a touching collider adds an end
    // event to the buffer, which would upset a loop over it. Such new events wait for the next
    // step.
    std::vector<ContactEvent> events = std::move(p.contacts.events);
    p.contacts.events.clear();
    for (const ContactEvent& e : events) {
        if (!Object::IsAlive(e.idA) || !Object::IsAlive(e.idB))
            continue;
        Deliver(e.a, e.b, e.begin, e.sensor, e.relativeVelocity);
        // The first delivery may have destroyed either collider, so both are checked again before
        // the other side is told.
        if (!Object::IsAlive(e.idA) || !Object::IsAlive(e.idB))
            continue;
        // Negated for the opposite view: if a was told (-2, 0), b is told (2, 0).
        Deliver(e.b, e.a, e.begin, e.sensor, -e.relativeVelocity);
    }
}

}  // namespace engine

/*
 * Turns an exception caught around a callback into one log line naming the moment and the object,
 * and keeps the text of the first fatal one until it is cleared.
 */
#include "engine/core/ErrorPolicy.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct PolicyState {
    std::optional<std::string> fatal;
};

// Never deleted, so it can still be used while other static objects are being destroyed at exit.
PolicyState& P() {
    static PolicyState* state = new PolicyState();
    return *state;
}

}  // namespace

std::optional<std::string> FatalFailure() {
    return P().fatal;
}

void RecordFatalFailure(std::string text) {
    // The first one is the cause; what fails after it usually fails because of it.
    if (!P().fatal)
        P().fatal = std::move(text);
}

std::string DescribeObject(ObjectId id) {
    Object* o = id.IsNull() ? nullptr : Object::Find(id);
    if (auto* c = dynamic_cast<Component*>(o)) {
        const GameObject* go = c->gameObject();
        // A component without an object gives "'' (Button)", which is not empty, so the report
        // still names its type.
        return "'" + (go ? go->Name() : std::string()) + "' (" + c->TypeName() + ")";
    }
    if (auto* go = dynamic_cast<GameObject*>(o))
        return "'" + go->Name() + "'";
    return {};
}

namespace detail {

void ReportCallbackError(std::string_view moment, ObjectId owner, std::string_view error,
                         bool fatal) {
    // Looked up by id after the callback has thrown, since the callback may have destroyed its
    // owner.
    std::string who = DescribeObject(owner);
    if (who.empty() && !owner.IsNull())
        who = "an object destroyed during the call";
    std::string line(moment);
    if (!who.empty())
        line += " of " + who;
    line += " failed: ";
    line += error;
    Log::Error(line);
    if (fatal)
        RecordFatalFailure(std::string(error));
}

void ClearFatalFailure() {
    P().fatal.reset();
}

}  // namespace detail
}  // namespace engine

/*
 * Each callback appends the object's name and the event to one static list. Sharing it across
 * instances keeps the order of events between objects. Nothing here empties it, so entries stay
 * until a caller clears it.
 */
#pragma once
// A component that writes down the pointer moments its object receives.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace present_test {

class Probe : public engine::ComponentT<Probe> {
  public:
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    void OnPointerDown(const engine::PointerEventData&) override {
        Log().push_back(Name() + ":down");
    }
    void OnPointerUp(const engine::PointerEventData&) override { Log().push_back(Name() + ":up"); }
    void OnPointerClick(const engine::PointerEventData&) override {
        Log().push_back(Name() + ":click");
    }
    void OnDeselect() override { Log().push_back(Name() + ":deselect"); }
};

}  // namespace present_test

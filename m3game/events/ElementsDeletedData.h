#pragma once

#include <vector>

#include "m3core/events/GamefieldEvent.h"
#include "m3core/models/IGamefieldElement.h"

namespace Packages::VantleMatch3Game::Runtime::Match3::GameFieldModel::Events {

/// The record of an ElementsDeleted event: what one supertile activation removed, in the
/// order it removed them.
class ElementsDeletedData : public Tovrel::VantleM3::Events::GamefieldEventData {
  public:
    ElementsDeletedData() = default;
    explicit ElementsDeletedData(std::vector<Tovrel::VantleM3::Models::IGamefieldElement*> deleted)
        : DeletedElements(std::move(deleted)) {}

    std::vector<Tovrel::VantleM3::Models::IGamefieldElement*> DeletedElements;
};

}  // namespace Packages::VantleMatch3Game::Runtime::Match3::GameFieldModel::Events

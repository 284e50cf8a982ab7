/*
 * Read-side lookups on a decoded graph, plus the error type that appends a byte offset to its
 * message. A graph finds an object by id, the object yields a member or array slot, and the value
 * converts to an integer or string. A failed lookup gives nullptr, nullopt or a Null value instead
 * of throwing.
 */
#include "engine/io/NrbfRecords.h"

#include <algorithm>

#include "engine/io/NrbfPrimitives.h"

namespace engine::nrbf {

using detail::FixedSize;
using detail::SetFixedPrimitive;

NrbfError::NrbfError(const std::string& what, std::size_t offset)
    : std::runtime_error(what + " (at byte " + std::to_string(offset) + ")"), offset_(offset) {}

std::optional<std::int32_t> Value::AsInt32() const {
    if (kind != Kind::Primitive || type != PrimitiveType::Int32) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(integer);
}

// The pointer refers into this value or the string object it references, so it lasts only as long
// as that owner.
const std::string* Value::AsString() const {
    if (kind == Kind::Primitive && type == PrimitiveType::String) {
        return &text;
    }
    if (kind != Kind::Object || object == nullptr || object->kind != Object::Kind::String) {
        return nullptr;
    }
    return &object->text;
}

const std::string& Object::ClassName() const {
    static const std::string kNone;
    return layout ? layout->className : kNone;
}

const Value* Object::Member(std::string_view name) const {
    if (kind != Kind::Class || !layout) {
        return nullptr;
    }
    // Stops at the shorter list, so a name without a stored value yields nullptr; with duplicate
    // names the first wins.
    for (std::size_t i = 0; i < layout->memberNames.size() && i < memberValues.size(); ++i) {
        if (layout->memberNames[i] == name) {
            return &memberValues[i];
        }
    }
    return nullptr;
}

Value Object::Element(std::int64_t index) const {
    if (kind != Kind::Array || index < 0 || index >= length) {
        return Value{};
    }
    // Raw bytes must cover all length slots, because only the index is range-checked. With 4-byte
    // elements, index 3 starts at byte 12.
    if (!primitiveBytes.empty()) {
        const std::size_t size = FixedSize(elementType.primitive);
        Value v;
        SetFixedPrimitive(v, elementType.primitive,
                          primitiveBytes.data() + static_cast<std::size_t>(index) * size);
        return v;
    }
    // The binary search needs ascending indices. With entries at 0 and 5, asking for 3 lands on 5,
    // mismatches and returns Null.
    const auto it = std::lower_bound(
        elements.begin(), elements.end(), index,
        [](const std::pair<std::int64_t, Value>& e, std::int64_t i) { return e.first < i; });
    if (it != elements.end() && it->first == index) {
        return it->second;
    }
    return Value{};
}

const Object* Graph::Find(std::int32_t id) const {
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

}  // namespace engine::nrbf

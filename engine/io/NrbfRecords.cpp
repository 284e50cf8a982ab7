/*
 * Error text, UTF-8 checking and read access for decoded graphs. Value::AsString, Object::Member
 * and Graph::Find hand out pointers into the graph, so a result is good only while the object it
 * came from lives unchanged. Object::Element builds its value instead, because a slot may exist
 * only as raw bytes or not be listed at all. A lookup that finds nothing answers with nullptr, an
 * empty optional or a null Value, not with an exception.
 */
#include "engine/io/NrbfRecords.h"

#include <algorithm>

#include "engine/io/NrbfPrimitives.h"

namespace engine::nrbf {

using detail::FixedSize;
using detail::SetFixedPrimitive;

NrbfError::NrbfError(const std::string& what, std::size_t offset)
    : std::runtime_error(what + " (at byte " + std::to_string(offset) + ")"), offset_(offset) {}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t cp = 0;
        std::uint32_t min = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        // The sequence needs extra + 1 bytes from i on. With 2 bytes left, a three-byte lead
        // (extra = 2) fails because 2 <= 2, so the loop below cannot read past the end.
        if (n - i <= static_cast<std::size_t>(extra)) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The minimum catches overlong forms: C0 80 decodes to 0, which is below 0x80.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::optional<std::int32_t> Value::AsInt32() const {
    if (kind != Kind::Primitive || type != PrimitiveType::Int32) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(integer);
}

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
    // Slots lie back to back, so with 4-byte slots index 3 is read from byte 12. The range check
    // above keeps the offset inside the array's declared length.
    if (!primitiveBytes.empty()) {
        const std::size_t size = FixedSize(elementType.primitive);
        Value v;
        SetFixedPrimitive(v, elementType.primitive,
                          primitiveBytes.data() + static_cast<std::size_t>(index) * size);
        return v;
    }
    // The binary search relies on the ascending indices. An index without an entry falls through
    // to a null value.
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

#pragma once
// Private to the format's .cpp files beside it: sizes and little-endian loads of the fixed-size
// primitives, shared by the decoder and the graph's array access.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/io/NrbfRecords.h"

namespace engine::nrbf::detail {

// Size in bytes of a primitive of fixed size; 0 for the variable ones (Char, Decimal) and for
// codes that are not primitives.
inline std::size_t FixedSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 0;
    }
}

inline bool IsPrimitiveCode(std::uint8_t code) {
    // 4 is unused by the format; 17 (Null) and 18 (String) only appear in remoting records.
    return code >= 1 && code <= 16 && code != 4;
}

inline std::uint64_t LoadLittleEndian(const char* p, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) {
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return v;
}

// Fills `out` from the little-endian bytes of a fixed-size primitive.
inline void SetFixedPrimitive(Value& out, PrimitiveType type, const char* p) {
    out.kind = Value::Kind::Primitive;
    out.type = type;
    const std::uint64_t raw = LoadLittleEndian(p, FixedSize(type));
    switch (type) {
        case PrimitiveType::Boolean:
            out.integer = raw != 0 ? 1 : 0;
            break;
        case PrimitiveType::SByte:
            out.integer = static_cast<std::int8_t>(raw);
            break;
        case PrimitiveType::Int16:
            out.integer = static_cast<std::int16_t>(raw);
            break;
        case PrimitiveType::Int32:
            out.integer = static_cast<std::int32_t>(raw);
            break;
        case PrimitiveType::Int64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            out.integer = static_cast<std::int64_t>(raw);
            break;
        case PrimitiveType::Byte:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::UInt64:
            out.unsignedInteger = raw;
            break;
        case PrimitiveType::Single: {
            const auto bits = static_cast<std::uint32_t>(raw);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            out.number = f;
            break;
        }
        case PrimitiveType::Double: {
            double d;
            std::memcpy(&d, &raw, sizeof d);
            out.number = d;
            break;
        }
        default:
            break;
    }
}

}  // namespace engine::nrbf::detail

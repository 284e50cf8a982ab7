/*
 * Appends records to one growing byte string in the order of the calls; nothing is reordered or
 * checked. A record begins with its type byte, followed by its fields through Byte, Int32 and
 * String, and the two class records share ClassInfo and MemberTypeInfo. The caller is responsible
 * for a complete stream: SerializationHeader first, MessageEnd last, and the promised member
 * values and array slots in between.
 */
#include "engine/io/NrbfWriter.h"

namespace engine::nrbf {

void Writer::Int32(std::int32_t value) {
    // Shifting the unsigned copy puts the low byte first and handles negative values: 300 becomes
    // 2C 01 00 00 and -1 becomes FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        Byte(static_cast<std::uint8_t>(u >> (8 * i)));
    }
}

void Writer::String(std::string_view s) {
    auto length = static_cast<std::uint32_t>(s.size());
    // The length goes out seven bits at a time, lowest first, with the high bit set while more
    // follow: 300 gives AC 02. Testing at the end makes an empty string still write its single 0
    // byte.
    do {
        std::uint8_t b = length & 0x7F;
        length >>= 7;
        if (length != 0) {
            b |= 0x80;
        }
        Byte(b);
    } while (length != 0);
    out_.append(s);
}

void Writer::SerializationHeader(std::int32_t rootId, std::int32_t headerId) {
    Byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    Int32(rootId);
    Int32(headerId);
    Int32(1);
    Int32(0);
}

void Writer::BinaryLibrary(std::int32_t libraryId, std::string_view name) {
    Byte(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    Int32(libraryId);
    String(name);
}

void Writer::ClassInfo(std::int32_t objectId, std::string_view className,
                       const std::vector<MemberInfo>& members) {
    Int32(objectId);
    String(className);
    Int32(static_cast<std::int32_t>(members.size()));
    for (const MemberInfo& m : members) {
        String(m.name);
    }
}

// Writes all the type codes first and the extra details after them, both in member order. An Int32
// member followed by a String member gives 00 01 and then 08, as String has no details.
void Writer::MemberTypeInfo(const std::vector<MemberInfo>& members) {
    for (const MemberInfo& m : members) {
        Byte(static_cast<std::uint8_t>(m.type.binaryType));
    }
    for (const MemberInfo& m : members) {
        switch (m.type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<std::uint8_t>(m.type.primitive));
                break;
            case BinaryType::SystemClass:
                String(m.type.className);
                break;
            case BinaryType::Class:
                String(m.type.className);
                Int32(m.type.libraryId);
                break;
            default:
                break;
        }
    }
}

void Writer::ClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                      const std::vector<MemberInfo>& members,
                                      std::int32_t libraryId) {
    Byte(static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
    ClassInfo(objectId, className, members);
    MemberTypeInfo(members);
    Int32(libraryId);
}

void Writer::SystemClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                            const std::vector<MemberInfo>& members) {
    Byte(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
    ClassInfo(objectId, className, members);
    MemberTypeInfo(members);
}

// Writes only the array's head. The caller must follow it with records that fill exactly `length`
// slots; a run from Nulls counts for as many slots as it covers.
void Writer::ArraySingleString(std::int32_t objectId, std::int32_t length) {
    Byte(static_cast<std::uint8_t>(RecordType::ArraySingleString));
    Int32(objectId);
    Int32(length);
}

void Writer::BinaryObjectString(std::int32_t objectId, std::string_view value) {
    Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
    Int32(objectId);
    String(value);
}

void Writer::MemberReference(std::int32_t idRef) {
    Byte(static_cast<std::uint8_t>(RecordType::MemberReference));
    Int32(idRef);
}

void Writer::Nulls(std::int32_t count) {
    if (count <= 0) {
        return;
    }
    // The short form has one byte for the count, so 255 is its largest run and 256 needs the Int32
    // form.
    if (count == 1) {
        Byte(static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else if (count < 256) {
        Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
        Byte(static_cast<std::uint8_t>(count));
    } else {
        Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
        Int32(count);
    }
}

void Writer::MessageEnd() {
    Byte(static_cast<std::uint8_t>(RecordType::MessageEnd));
}

}  // namespace engine::nrbf

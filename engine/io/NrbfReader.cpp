/*
 * Turns a serialized byte stream into a Graph in two passes. The first walks the records from
 * front to back with a single cursor, checking lengths and counts against the bytes left before
 * allocating, and registers objects by id as it meets them. An object written inside another is
 * read by recursion and linked at once, while a reference keeps only the id it names. The second
 * pass fills in those references once the message end has been read, so a reference may point
 * forward or form a cycle. Libraries and class layouts, by contrast, are looked up while reading
 * and must come before the records that use them. Malformed input ends the run with an NrbfError
 * carrying a byte offset.
 */
#include "engine/io/NrbfReader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "engine/core/Utf8.h"
#include "engine/io/NrbfPrimitives.h"

namespace engine::nrbf {

using detail::FixedSize;
using detail::IsPrimitiveCode;
using detail::LoadLittleEndian;
using detail::SetFixedPrimitive;

namespace {

constexpr std::int32_t kMaxRank = 32;  // the runtime's own limit on array dimensions

// Serves one stream only: Run() consumes the cursor and moves the graph out, so a second call on
// the same instance would have nothing valid to work on.
class Decoder {
  public:
    Decoder(std::string_view bytes, const DecodeLimits& limits) : in_(bytes), limits_(limits) {}

    // Reads the header, then top-level records until the message end, then links references and
    // picks the root. Libraries and messages are handled here because they are not objects;
    // whatever is left must pass IsObjectRecord before ReadObject sees it.
    Graph Run() {
        ReadHeader();
        for (;;) {
            // Taken before the type byte is consumed, so that error offsets and Object::offset
            // point at the start of the record.
            const std::size_t start = pos_;
            const auto type = ReadByte("record type");
            if (type == static_cast<std::uint8_t>(RecordType::MessageEnd)) {
                break;
            }
            if (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                ReadLibrary();
                continue;
            }
            if (type == static_cast<std::uint8_t>(RecordType::MethodCall) ||
                type == static_cast<std::uint8_t>(RecordType::MethodReturn)) {
                ReadMessage(type, start);
                continue;
            }
            if (!IsObjectRecord(type)) {
                Fail("record " + RecordName(type) + " cannot stand at the top level", start);
            }
            ReadObject(type, start, 0);
        }
        // The message end must also be the end of the input, so two streams placed one after the
        // other are refused here.
        if (pos_ != in_.size()) {
            Fail(std::to_string(in_.size() - pos_) + " bytes after the message end", pos_);
        }
        Resolve();
        // A root id of 0 means that the stream names no root, and the lookup is skipped. The error
        // below reports offset 1 because the root id directly follows the header's one type byte.
        if (graph_.rootId != 0) {
            graph_.root = graph_.Find(graph_.rootId);
            // A remoting message need not come with an object graph.
            if (graph_.root == nullptr && !graph_.message) {
                Fail("the root object " + std::to_string(graph_.rootId) + " is not in the stream",
                     1);
            }
        }
        // Moving the graph keeps the pointers between objects valid: each Object is a separate
        // heap allocation, and only the owning pointers change hands.
        return std::move(graph_);
    }

  private:
    // --- primitive reads -------------------------------------------------------------------

    [[noreturn]] void Fail(const std::string& what, std::size_t at) const {
        throw NrbfError(what, at);
    }

    // The subtraction is unsigned, so pos_ must not pass the end of the input: it would wrap to a
    // huge value and the length checks would let everything through. Check the size first, then
    // advance.
    std::size_t Left() const { return in_.size() - pos_; }

    // Only checks and does not move the cursor. Comparing `count` with what is left, instead of
    // adding it to pos_, keeps a huge count from overflowing the sum.
    void Need(std::size_t count, const char* what) const {
        if (Left() < count) {
            Fail(std::string("stream ends inside ") + what, pos_);
        }
    }

    std::uint8_t ReadByte(const char* what) {
        Need(1, what);
        return static_cast<std::uint8_t>(in_[pos_++]);
    }

    // The loaded value is cut to 32 unsigned bits before it becomes signed, so the bytes FF FF FF
    // FF give -1.
    std::int32_t ReadInt32(const char* what) {
        Need(4, what);
        const auto v = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(LoadLittleEndian(in_.data() + pos_, 4)));
        pos_ += 4;
        return v;
    }

    // A count or length that must not be negative and must fit in what is left of the stream
    // when each unit takes at least `minBytesEach` bytes.
    std::int32_t ReadCount(const char* what, std::size_t minBytesEach) {
        // Kept so that errors point at the count itself, whereas Left() below is measured after
        // its four bytes.
        const std::size_t at = pos_;
        const std::int32_t n = ReadInt32(what);
        if (n < 0) {
            Fail(std::string(what) + " is negative (" + std::to_string(n) + ")", at);
        }
        // The product is taken in 64 bits, so a large count cannot wrap round to a small one. With
        // 6 bytes left, a count of 10 at 1 byte each fails. A `minBytesEach` of 0 turns this test
        // off and leaves only the sign check, which array lengths need because a single record can
        // stand for many null slots.
        if (static_cast<std::uint64_t>(n) * minBytesEach > Left()) {
            Fail(std::string(what) + " of " + std::to_string(n) + " exceeds the " +
                     std::to_string(Left()) + " bytes left",
                 at);
        }
        return n;
    }

    // Only 0 is refused; negative ids are accepted like positive ones.
    std::int32_t ReadId(const char* what) {
        const std::size_t at = pos_;
        const std::int32_t id = ReadInt32(what);
        if (id == 0) {
            Fail(std::string(what) + " is 0", at);
        }
        return id;
    }

    // LengthPrefixedString: a 7-bit encoded length of at most 5 bytes, then UTF-8.
    std::string ReadString(const char* what) {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        // Each byte gives seven bits, lowest group first, and its high bit says that another byte
        // follows. AC 02 gives 0x2C | (2 << 7) = 44 + 256 = 300.
        for (int i = 0;; ++i) {
            const std::uint8_t b = ReadByte(what);
            // The fifth byte lands at bit 28, so only its low three bits may be set: that caps the
            // length at 2^31 - 1. The mask also covers the continuation bit, which is what ends
            // the loop after five bytes at the latest.
            if (i == 4 && (b & 0xF8) != 0) {
                Fail(std::string("length of ") + what + " is out of range", at);
            }
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) {
                break;
            }
        }
        // Must come before the copy below: substr would silently shorten a length that runs past
        // the end.
        if (length > Left()) {
            Fail(std::string("length of ") + what + " (" + std::to_string(length) +
                     ") exceeds the " + std::to_string(Left()) + " bytes left",
                 at);
        }
        std::string s(in_.substr(pos_, length));
        // Checked before pos_ advances, so the error points at the first byte of the text.
        if (!utf8::IsValid(s)) {
            Fail(std::string(what) + " is not valid UTF-8", pos_);
        }
        pos_ += length;
        return s;
    }

    // The cast is made only after the code is known to be valid, which ReadPrimitive and FixedSize
    // depend on. The Null and String codes are refused here; ReadValueWithCode deals with them
    // itself.
    PrimitiveType ReadPrimitiveType(const char* what) {
        const std::size_t at = pos_;
        const std::uint8_t code = ReadByte(what);
        if (!IsPrimitiveCode(code)) {
            Fail(std::string(what) + ": " + std::to_string(code) + " is not a primitive type", at);
        }
        return static_cast<PrimitiveType>(code);
    }

    // Reads a value that has no type tag of its own, so `type` must already have been checked.
    // Decimal is kept as its text and Char as a code point; the other types have a fixed size. A
    // type unknown to FixedSize would have size 0 and consume nothing.
    Value ReadPrimitive(PrimitiveType type) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.type = type;
        if (type == PrimitiveType::Decimal) {
            v.text = ReadString("decimal value");
            return v;
        }
        if (type == PrimitiveType::Char) {
            // One character in UTF-8 (one cut short by the end of the stream is malformed).
            const std::size_t at = pos_;
            // This read only makes sure that a byte is there. Decoding starts again from `at`, and
            // pos_ is then set from the letter's size: a two-byte character at offset 40 leaves
            // pos_ at 42.
            ReadByte("char value");
            const utf8::Letter letter = utf8::Decode(in_, at);
            if (letter.size == 0) {
                Fail("char value is not valid UTF-8", at);
            }
            v.unsignedInteger = letter.code;
            pos_ = at + letter.size;
            return v;
        }
        const std::size_t size = FixedSize(type);
        Need(size, "primitive value");
        SetFixedPrimitive(v, type, in_.data() + pos_);
        pos_ += size;
        return v;
    }

    // --- records ---------------------------------------------------------------------------

    static bool IsObjectRecord(std::uint8_t type) {
        // This list has to match the cases of ReadObject: a type added here alone would end in its
        // default branch, and one added there alone would be refused before reaching it.
        switch (static_cast<RecordType>(type)) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryObjectString:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                return true;
            default:
                return false;
        }
    }

    static std::string RecordName(std::uint8_t type) {
        // Indexed by the record's type code, so the order matters: 13 gives
        // "ObjectNullMultiple256". Codes 21 and 22 lie past the table and are handled separately.
        // The fallback is worded to follow "record", as in "record of unknown type 18".
        static const char* const kNames[] = {"SerializationHeader",
                                             "ClassWithId",
                                             "SystemClassWithMembers",
                                             "ClassWithMembers",
                                             "SystemClassWithMembersAndTypes",
                                             "ClassWithMembersAndTypes",
                                             "BinaryObjectString",
                                             "BinaryArray",
                                             "MemberPrimitiveTyped",
                                             "MemberReference",
                                             "ObjectNull",
                                             "MessageEnd",
                                             "BinaryLibrary",
                                             "ObjectNullMultiple256",
                                             "ObjectNullMultiple",
                                             "ArraySinglePrimitive",
                                             "ArraySingleObject",
                                             "ArraySingleString"};
        if (type < std::size(kNames)) {
            return kNames[type];
        }
        if (type == 21) {
            return "MethodCall";
        }
        if (type == 22) {
            return "MethodReturn";
        }
        return "of unknown type " + std::to_string(type);
    }

    // Takes 17 bytes: the type byte and four 32-bit integers. The version is checked before any
    // other record is read, and only 1.0 is accepted.
    void ReadHeader() {
        const auto type = ReadByte("serialization header");
        if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            Fail("the stream does not start with a serialization header", 0);
        }
        // Read as a plain integer and not through ReadId, because 0 is allowed here.
        graph_.rootId = ReadInt32("serialization header");
        ReadInt32("serialization header");  // header id: informative only
        const std::size_t at = pos_;
        const std::int32_t major = ReadInt32("serialization header");
        const std::int32_t minor = ReadInt32("serialization header");
        if (major != 1 || minor != 0) {
            Fail(
                "unsupported format version " + std::to_string(major) + "." + std::to_string(minor),
                at);
        }
    }

    void ReadLibrary() {
        const std::size_t at = pos_;
        const std::int32_t id = ReadId("library id");
        std::string name = ReadString("library name");
        // emplace leaves an existing entry alone and reports it, so a repeated id is an error and
        // cannot rename a library that earlier classes already used.
        if (!libraries_.emplace(id, std::move(name)).second) {
            Fail("library id " + std::to_string(id) + " is used twice", at);
        }
    }

    // Callers register an object before reading its members or elements, so a record nested inside
    // it cannot take the same id, and outer objects come before inner ones in graph_.objects. The
    // returned reference stays good while nested records add more objects, since the list holds
    // pointers and not the objects themselves.
    Object& NewObject(Object::Kind kind, std::int32_t id, std::size_t start) {
        if (graph_.byId.count(id) != 0) {
            Fail("object id " + std::to_string(id) + " is used twice", start);
        }
        auto object = std::make_unique<Object>();
        object->kind = kind;
        object->id = id;
        object->offset = start;
        Object& ref = *object;
        graph_.objects.push_back(std::move(object));
        graph_.byId.emplace(id, &ref);
        return ref;
    }

    // An object record whose type byte (at `start`) has been read. `depth` counts the inline
    // records it sits in.
    const Object& ReadObject(std::uint8_t type, std::size_t start, int depth) {
        // Bounds the recursion that runs from here through ReadMembers or ReadElements and
        // ReadValueRecord back to here, and with it the use of the call stack. Top-level records
        // have depth 0, so with a limit of 2 the depths 0 to 2 pass and 3 fails.
        if (depth > limits_.maxNesting) {
            Fail("records nested deeper than " + std::to_string(limits_.maxNesting), start);
        }
        switch (static_cast<RecordType>(type)) {
            case RecordType::BinaryObjectString: {
                const std::int32_t id = ReadId("string id");
                std::string text = ReadString("string value");
                Object& o = NewObject(Object::Kind::String, id, start);
                o.text = std::move(text);
                return o;
            }
            case RecordType::ClassWithId:
                return ReadClassWithId(start, depth);
            case RecordType::SystemClassWithMembers:
                return ReadClass(start, depth, /*system=*/true, /*types=*/false);
            case RecordType::ClassWithMembers:
                return ReadClass(start, depth, false, false);
            case RecordType::SystemClassWithMembersAndTypes:
                return ReadClass(start, depth, true, true);
            case RecordType::ClassWithMembersAndTypes:
                return ReadClass(start, depth, false, true);
            case RecordType::BinaryArray:
                return ReadBinaryArray(start, depth);
            case RecordType::ArraySinglePrimitive: {
                const std::int32_t id = ReadId("array id");
                // Only the sign can be checked yet: the element type, and so the size of an
                // element, comes after the length. ReadElements compares the total with the bytes
                // left.
                const std::int32_t length = ReadCount("array length", 0);
                MemberType element;
                element.binaryType = BinaryType::Primitive;
                element.primitive = ReadPrimitiveType("array element type");
                Object& o = NewObject(Object::Kind::Array, id, start);
                o.length = length;
                o.dimensions = {length};
                o.elementType = element;
                ReadElements(o, depth);
                return o;
            }
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                const std::int32_t id = ReadId("array id");
                // The length may rightly exceed the bytes left, because a null run covers many
                // slots in a few bytes. Nothing may therefore be reserved from it.
                const std::int32_t length = ReadCount("array length", 0);
                Object& o = NewObject(Object::Kind::Array, id, start);
                o.length = length;
                o.dimensions = {length};
                // The record type alone tells strings from objects; unlike the other array
                // records, these two carry no element type in the stream.
                o.elementType.binaryType =
                    type == static_cast<std::uint8_t>(RecordType::ArraySingleString)
                        ? BinaryType::String
                        : BinaryType::Object;
                ReadElements(o, depth);
                return o;
            }
            default:
                Fail("record " + RecordName(type) + " is not an object", start);
        }
    }

    // Reads what follows a binary type code in the stream; the types not listed have nothing after
    // it. ReadClass calls this after all the type codes of a class, ReadBinaryArray right after
    // its single one.
    MemberType ReadAdditionalInfo(BinaryType type) {
        MemberType t;
        t.binaryType = type;
        switch (type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                t.primitive = ReadPrimitiveType("member type");
                break;
            case BinaryType::SystemClass:
                t.className = ReadString("member class name");
                break;
            case BinaryType::Class: {
                t.className = ReadString("member class name");
                const std::size_t at = pos_;
                t.libraryId = ReadId("member library id");
                if (libraries_.count(t.libraryId) == 0) {
                    Fail("library " + std::to_string(t.libraryId) + " is not declared", at);
                }
                break;
            }
            default:
                break;
        }
        return t;
    }

    BinaryType ReadBinaryType(const char* what) {
        const std::size_t at = pos_;
        const std::uint8_t code = ReadByte(what);
        // Relies on PrimitiveArray being the highest code, so that one comparison covers the whole
        // range.
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            Fail(std::string(what) + ": unknown binary type " + std::to_string(code), at);
        }
        return static_cast<BinaryType>(code);
    }

    // Reads a class record that brings its own layout, in the order of the stream: id, name,
    // member names, member types if present, library id unless it is a system class, then the
    // values.
    const Object& ReadClass(std::size_t start, int depth, bool system, bool types) {
        const std::int32_t id = ReadId("object id");
        auto layout = std::make_shared<ClassLayout>();
        layout->systemClass = system;
        layout->className = ReadString("class name");
        // A name takes at least its length byte, so a count beyond the bytes left is refused
        // before the reserve below can ask for the memory.
        const std::int32_t count = ReadCount("member count", 1);
        layout->memberNames.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            layout->memberNames.push_back(ReadString("member name"));
        }
        // Without types, memberTypes stays empty, which ReadMembers takes to mean that each value
        // comes as a record of its own.
        if (types) {
            // One type byte per member, then the extra information of those that need it.
            Need(static_cast<std::size_t>(count), "member types");
            // Two loops are needed because the stream holds the type codes of all members first
            // and only then their extra information. Reading both member by member would take the
            // next type code for extra information.
            std::vector<BinaryType> kinds;
            kinds.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) {
                kinds.push_back(ReadBinaryType("member type"));
            }
            layout->memberTypes.reserve(static_cast<std::size_t>(count));
            for (const BinaryType kind : kinds) {
                layout->memberTypes.push_back(ReadAdditionalInfo(kind));
            }
        }
        if (!system) {
            const std::size_t at = pos_;
            const std::int32_t libraryId = ReadId("library id");
            const auto lib = libraries_.find(libraryId);
            if (lib == libraries_.end()) {
                Fail("library " + std::to_string(libraryId) + " is not declared", at);
            }
            layout->libraryName = lib->second;
        }
        // Comes before the layout is stored: a repeated object id throws here, so the assignment
        // to layouts_ cannot replace a layout that is already in use.
        Object& o = NewObject(Object::Kind::Class, id, start);
        o.layout = layout;
        // Stored before the members are read, because they may hold another instance of the same
        // class. A list node with id 1 can contain an inline ClassWithId record that names 1 as
        // its metadata.
        layouts_[id] = layout;
        ReadMembers(o, depth);
        return o;
    }

    // Reads an instance that borrows the layout of an earlier object. Only objects read by
    // ReadClass are entered in layouts_, so the metadata id must name one of those and not another
    // ClassWithId object.
    const Object& ReadClassWithId(std::size_t start, int depth) {
        const std::int32_t id = ReadId("object id");
        const std::size_t at = pos_;
        const std::int32_t metadataId = ReadId("metadata id");
        const auto it = layouts_.find(metadataId);
        if (it == layouts_.end()) {
            Fail("class metadata " + std::to_string(metadataId) + " is not declared before", at);
        }
        Object& o = NewObject(Object::Kind::Class, id, start);
        o.layout = it->second;
        ReadMembers(o, depth);
        return o;
    }

    // Values are stored in the order of the names, so memberValues[i] belongs to memberNames[i].
    void ReadMembers(Object& o, int depth) {
        const ClassLayout& layout = *o.layout;
        const std::size_t count = layout.memberNames.size();
        // Every member value takes at least one byte.
        Need(count, "member values");
        o.memberValues.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // A member declared as primitive is stored as bare bytes with no record type in front.
            // Any other member starts with a record type byte, so taking the wrong branch would
            // put the cursor out of step for the rest of the stream.
            if (!layout.memberTypes.empty() &&
                layout.memberTypes[i].binaryType == BinaryType::Primitive) {
                o.memberValues.push_back(ReadPrimitive(layout.memberTypes[i].primitive));
            } else {
                // Passing no null counter makes a run of nulls an error, since one record must
                // fill exactly one member.
                o.memberValues.push_back(ReadValueRecord(depth, nullptr));
            }
        }
    }

    // A record standing for one value: null, a reference, a typed primitive or an inline
    // object. Libraries may precede it. In arrays (`nulls` given) a run of null slots is
    // reported through `*nulls` instead.
    Value ReadValueRecord(int depth, std::int32_t* nulls) {
        // Goes round again only after a library record; the other cases return or throw.
        for (;;) {
            const std::size_t start = pos_;
            const std::uint8_t type = ReadByte("value record");
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary:
                    ReadLibrary();
                    continue;
                case RecordType::ObjectNull:
                    if (nulls != nullptr) {
                        *nulls = 1;
                    }
                    return Value{};
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (nulls == nullptr) {
                        Fail("record " + RecordName(type) + " outside an array", start);
                    }
                    const std::size_t at = pos_;
                    // The 256 form holds its count in one byte, the other in a 32-bit integer that
                    // may be negative, hence the check below.
                    const std::int32_t n =
                        type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                            ? ReadByte("null count")
                            : ReadInt32("null count");
                    // A run of 0 must not get through: ReadElements reads a counter of 0 as "a
                    // real value was returned" and would store a null as an element.
                    if (n <= 0) {
                        Fail("null count " + std::to_string(n) + " is not positive", at);
                    }
                    *nulls = n;
                    return Value{};
                }
                // Only the id is kept and v.object stays null, since the target may come later in
                // the stream. Resolve() fills it in.
                case RecordType::MemberReference: {
                    Value v;
                    v.kind = Value::Kind::Object;
                    v.referenceId = ReadId("reference id");
                    return v;
                }
                case RecordType::MemberPrimitiveTyped:
                    return ReadPrimitive(ReadPrimitiveType("primitive type"));
                default:
                    break;
            }
            if (!IsObjectRecord(type)) {
                Fail("record " + RecordName(type) + " cannot stand for a value", start);
            }
            Value v;
            v.kind = Value::Kind::Object;
            // Keeping the address is fine because NewObject puts each object on the heap, where it
            // stays when the list grows. Depth goes up only here, where one record is read inside
            // another.
            v.object = &ReadObject(type, start, depth + 1);
            return v;
        }
    }

    // Fills an array whose length and element type are already set, in one of three ways:
    // fixed-size primitives as one raw block, Char and Decimal one by one, and everything else as
    // value records. Arrays of several dimensions are read as one flat run of slots.
    void ReadElements(Object& o, int depth) {
        const MemberType& element = o.elementType;
        if (element.binaryType == BinaryType::Primitive) {
            const std::size_t size = FixedSize(element.primitive);
            if (size != 0) {
                // Computed in 64 bits and compared before the copy. Three Int32 elements take 12
                // bytes, which are kept in stream order and not decoded here.
                const std::uint64_t total = static_cast<std::uint64_t>(o.length) * size;
                if (total > Left()) {
                    Fail("array of " + std::to_string(o.length) +
                             " primitives exceeds the bytes left",
                         o.offset);
                }
                o.primitiveBytes.assign(in_.data() + pos_, static_cast<std::size_t>(total));
                pos_ += static_cast<std::size_t>(total);
                return;
            }
            // Char and Decimal vary in size; each takes at least one byte.
            Need(static_cast<std::size_t>(o.length), "array elements");
            o.elements.reserve(static_cast<std::size_t>(o.length));
            for (std::int64_t i = 0; i < o.length; ++i) {
                o.elements.emplace_back(i, ReadPrimitive(element.primitive));
            }
            return;
        }
        // `i` is the slot number, not the number of stored elements: null slots are skipped and
        // leave a gap. In an array of five, a value, a run of 3 nulls and a value store the
        // indices 0 and 4.
        std::int64_t i = 0;
        while (i < o.length) {
            const std::size_t start = pos_;
            std::int32_t nulls = 0;
            Value v = ReadValueRecord(depth, &nulls);
            if (nulls > 0) {
                // Checked before `i` moves, so the index cannot pass the length. In slot 1 of 5, a
                // run of 4 still fits and one of 5 fails.
                if (nulls > o.length - i) {
                    Fail("a run of " + std::to_string(nulls) + " nulls passes the end of array " +
                             std::to_string(o.id),
                         start);
                }
                i += nulls;
                continue;
            }
            // Covers inline objects only. A reference has no object yet at this point, so
            // Resolve() repeats the test for it.
            if (element.binaryType == BinaryType::String && v.object != nullptr &&
                v.object->kind != Object::Kind::String) {
                Fail("array " + std::to_string(o.id) + " of strings holds another kind of object",
                     start);
            }
            o.elements.emplace_back(i, std::move(v));
            ++i;
        }
    }

    // Reads the general array record: id, shape, rank, dimensions, lower bounds for some shapes,
    // element type, then the elements.
    const Object& ReadBinaryArray(std::size_t start, int depth) {
        const std::int32_t id = ReadId("array id");
        const std::size_t at = pos_;
        const std::uint8_t shape = ReadByte("array shape");
        if (shape > 5) {
            Fail("unknown array shape " + std::to_string(shape), at);
        }
        // Shapes 3 to 5 are followed by one lower bound per dimension. Only shapes 2 and 5 may
        // have a rank other than 1.
        const bool offsets = shape >= 3;
        const bool single = shape == 0 || shape == 1 || shape == 3 || shape == 4;
        const std::size_t rankAt = pos_;
        const std::int32_t rank = ReadInt32("array rank");
        // Checked before the loops below, which the rank drives: it keeps them to at most kMaxRank
        // rounds.
        if (rank < 1 || rank > kMaxRank || (single && rank != 1)) {
            Fail("array rank " + std::to_string(rank) + " is not valid for its shape", rankAt);
        }
        std::vector<std::int32_t> dims;
        std::int64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            const std::int32_t d = ReadCount("array dimension", 0);
            dims.push_back(d);
            total *= d;
            // Tested after each multiplication, so `total` fits in 31 bits before the next one and
            // the 64-bit product cannot overflow. 65536 by 65536 gives 2^32 and fails. A dimension
            // of 0 makes the total 0, and no elements are read.
            if (total > std::numeric_limits<std::int32_t>::max()) {
                Fail("array of more than 2^31 slots", rankAt);
            }
        }
        std::vector<std::int32_t> lower;
        if (offsets) {
            for (std::int32_t i = 0; i < rank; ++i) {
                lower.push_back(ReadInt32("array lower bound"));
            }
        }
        const MemberType element = ReadAdditionalInfo(ReadBinaryType("array element type"));
        Object& o = NewObject(Object::Kind::Array, id, start);
        o.length = total;
        o.dimensions = std::move(dims);
        o.lowerBounds = std::move(lower);
        o.elementType = element;
        ReadElements(o, depth);
        return o;
    }

    // --- remoting messages -----------------------------------------------------------------

    // MessageFlags, by group; within a group at most one flag may be set.
    static constexpr std::int32_t kArgsGroup = 0x0001 | 0x0002 | 0x0004 | 0x0008;
    static constexpr std::int32_t kContextGroup = 0x0010 | 0x0020 | 0x0040;
    static constexpr std::int32_t kReturnGroup = 0x0200 | 0x0400 | 0x0800 | 0x1000;
    static constexpr std::int32_t kExceptionInArray = 0x2000;
    // 0x0080, 0x0100 and 0x8000 belong to no group and may accompany any other flag. Bits outside
    // this mask, such as 0x4000, are refused.
    static constexpr std::int32_t kKnownFlags =
        kArgsGroup | kContextGroup | kReturnGroup | kExceptionInArray | 0x0080 | 0x0100 | 0x8000;
    // These three flags announce values inside the message record itself. The other flags do not
    // change what ReadMessage reads and are only kept in the message's flags.
    static constexpr std::int32_t kArgsInline = 0x0002;
    static constexpr std::int32_t kContextInline = 0x0020;
    static constexpr std::int32_t kReturnValueInline = 0x0800;

    // Subtracting 1 and masking clears the lowest set bit, so anything left means a second flag: 4
    // & 3 is 0 and passes, 6 & 5 is 4 and fails. No flag at all passes too.
    static bool AtMostOne(std::int32_t bits) { return (bits & (bits - 1)) == 0; }

    // ValueWithCode: a primitive type code, then the value; Null has none, String is text.
    Value ReadValueWithCode() {
        const std::size_t at = pos_;
        const std::uint8_t code = ReadByte("value code");
        // Null and String have to be tested before IsPrimitiveCode, which refuses both.
        if (code == static_cast<std::uint8_t>(PrimitiveType::Null)) {
            return Value{};
        }
        if (code == static_cast<std::uint8_t>(PrimitiveType::String)) {
            Value v;
            v.kind = Value::Kind::Primitive;
            v.type = PrimitiveType::String;
            v.text = ReadString("string value");
            return v;
        }
        if (!IsPrimitiveCode(code)) {
            Fail("value code " + std::to_string(code) + " is not a primitive type", at);
        }
        return ReadPrimitive(static_cast<PrimitiveType>(code));
    }

    // For fields that must be text: the Null code is refused as well, so a missing name cannot
    // pass as an empty one.
    std::string ReadStringValueWithCode(const char* what) {
        const std::size_t at = pos_;
        if (ReadByte(what) != static_cast<std::uint8_t>(PrimitiveType::String)) {
            Fail(std::string(what) + " is not a string value", at);
        }
        return ReadString(what);
    }

    // The flags decide which fields follow, and their order is fixed: the two names of a call or
    // the inline value of a return, then the call context, then the arguments. A stream may hold
    // one message at most.
    void ReadMessage(std::uint8_t type, std::size_t start) {
        if (graph_.message) {
            Fail("a second remoting message", start);
        }
        RemotingMessage m;
        m.kind = type == static_cast<std::uint8_t>(RecordType::MethodCall)
                     ? RemotingMessage::Kind::Call
                     : RemotingMessage::Kind::Return;
        const std::size_t at = pos_;
        m.flags = ReadInt32("message flags");
        const std::int32_t f = m.flags;
        const bool call = m.kind == RemotingMessage::Kind::Call;
        // The group tests refuse contradictory flags before anything is read on their word. Flags
        // that describe a result are valid only on a return.
        if ((f & ~kKnownFlags) != 0 || !AtMostOne(f & kArgsGroup) ||
            !AtMostOne(f & kContextGroup) || !AtMostOne(f & kReturnGroup) ||
            (call && (f & (kReturnGroup | kExceptionInArray)) != 0)) {
            Fail("message flags " + std::to_string(f) + " are not a valid combination", at);
        }
        if (call) {
            m.methodName = ReadStringValueWithCode("method name");
            m.typeName = ReadStringValueWithCode("type name");
        } else if ((f & kReturnValueInline) != 0) {
            m.returnValue = ReadValueWithCode();
        }
        if ((f & kContextInline) != 0) {
            m.callContext = ReadStringValueWithCode("call context");
        }
        if ((f & kArgsInline) != 0) {
            // An argument takes at least its code byte, which is all that a null has, so the count
            // can be checked against the bytes left before the reserve.
            const std::int32_t count = ReadCount("argument count", 1);
            m.args.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) {
                m.args.push_back(ReadValueWithCode());
            }
        }
        graph_.message = std::move(m);
    }

    // --- references ------------------------------------------------------------------------

    void ResolveValue(Value& v, const Object& holder) {
        // An Object value without a pointer is a reference still to be linked. Primitives, nulls
        // and inline objects, which ReadValueRecord has already linked, need nothing.
        if (v.kind != Value::Kind::Object || v.object != nullptr) {
            return;
        }
        v.object = graph_.Find(v.referenceId);
        if (v.object == nullptr) {
            // The offset reported is that of the record holding the reference, not of the
            // reference itself.
            Fail("object " + std::to_string(holder.id) + " refers to object " +
                     std::to_string(v.referenceId) + ", which is not in the stream",
                 holder.offset);
        }
    }

    // Runs after the last record, when the ids of the whole stream are known. graph_.objects also
    // lists the nested objects, so a flat loop reaches them all without recursion and cycles do no
    // harm.
    void Resolve() {
        for (const auto& object : graph_.objects) {
            Object& o = *object;
            for (Value& v : o.memberValues) {
                ResolveValue(v, o);
            }
            for (auto& [index, v] : o.elements) {
                ResolveValue(v, o);
                // Completes the test in ReadElements, which could not see the kind of an object
                // that was only referred to.
                if (o.elementType.binaryType == BinaryType::String && v.object != nullptr &&
                    v.object->kind != Object::Kind::String) {
                    Fail("array " + std::to_string(o.id) + " of strings refers to object " +
                             std::to_string(v.object->id) + ", which is not a string",
                         o.offset);
                }
            }
        }
    }

    // A view and not a copy: the caller's bytes must stay alive and unchanged until Run() returns.
    std::string_view in_;
    std::size_t pos_ = 0;
    DecodeLimits limits_;
    Graph graph_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    // Keyed by the id of the object that introduced the layout. Instances share it through the
    // pointer, so a large array of one class stores its member names once.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> layouts_;
};

}  // namespace

// Uses a new Decoder for each call, so ids and layouts from one stream cannot be seen by the next.
Graph Decode(std::string_view bytes, const DecodeLimits& limits) {
    return Decoder(bytes, limits).Run();
}

}  // namespace engine::nrbf

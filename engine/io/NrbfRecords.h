#pragma once
// The records of the binary object format as a decoded graph holds them: the record, binary
// and primitive type codes, member values, class layouts, objects and the graph itself.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::nrbf {

class NrbfError : public std::runtime_error {
  public:
    NrbfError(const std::string& what, std::size_t offset);
    std::size_t offset() const { return offset_; }

  private:
    std::size_t offset_;
};

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,    // only in the values of remoting records
    String = 18,  // only in the values of remoting records
};

/// The type of a class member as a class record with types declares it.
struct MemberType {
    BinaryType binaryType = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;  // for Primitive and PrimitiveArray
    std::string className;                           // for SystemClass and Class
    std::int32_t libraryId = 0;                      // for Class
};

struct MemberInfo {
    std::string name;
    MemberType type;
};

struct Object;

/// A member value or array element: null, a primitive, or an object (class, array, string).
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::Int32;  // when Primitive
    std::int64_t integer = 0;           // Boolean, SByte, Int16..Int64, TimeSpan, DateTime (raw)
    std::uint64_t unsignedInteger = 0;  // Byte, Char (code point), UInt16..UInt64
    double number = 0;                  // Single, Double
    std::string text;                   // Decimal as its text; String (remoting values only)
    const Object* object = nullptr;     // when Object, after references are resolved
    std::int32_t referenceId = 0;       // the id a reference named (0 for inline objects)

    bool IsNull() const { return kind == Kind::Null; }
    /// The value when it is a primitive of exactly that type.
    std::optional<std::int32_t> AsInt32() const;
    /// The text when the value is a string (an object, or a remoting string value), else
    /// nullptr.
    const std::string* AsString() const;
};

/// What a class record declares: the class, its library and its members. Instances written
/// with ClassWithId share the layout of the record they name.
struct ClassLayout {
    std::string className;
    std::string libraryName;  // empty for system classes
    bool systemClass = false;
    std::vector<std::string> memberNames;
    /// Empty when the record carries no member types (ClassWithMembers, SystemClassWithMembers).
    std::vector<MemberType> memberTypes;
};

struct Object {
    enum class Kind : std::uint8_t { Class, String, Array };
    Kind kind = Kind::Class;
    std::int32_t id = 0;
    std::size_t offset = 0;  // where its record starts

    // Class
    std::shared_ptr<const ClassLayout> layout;
    std::vector<Value> memberValues;  // in the order of layout->memberNames
    const std::string& ClassName() const;
    /// The member's value, or nullptr when this is not a class or has no member of that name.
    const Value* Member(std::string_view name) const;

    // String
    std::string text;

    // Array: elements with their indices in ascending order; slots not listed are null.
    // Arrays of fixed-size primitives keep their raw bytes instead; read slots through Element.
    std::int64_t length = 0;  // total number of slots (product of the dimensions)
    std::vector<std::int32_t> dimensions;
    std::vector<std::int32_t> lowerBounds;  // empty unless the array has offsets
    MemberType elementType;                 // what the array declares its slots to hold
    std::vector<std::pair<std::int64_t, Value>> elements;
    std::string primitiveBytes;
    /// The slot's value (Null outside [0, length)).
    Value Element(std::int64_t index) const;
};

/// A remoting message (MethodCall or MethodReturn record). Values given inline are kept
/// here; those the flags place in an array are in the ArraySingleObject record that follows.
struct RemotingMessage {
    enum class Kind : std::uint8_t { Call, Return };
    Kind kind = Kind::Call;
    std::int32_t flags = 0;  // MessageFlags of the format
    std::string methodName;  // MethodCall only
    std::string typeName;    // MethodCall only
    std::optional<std::string> callContext;
    std::vector<Value> args;           // when the arguments are inline
    std::optional<Value> returnValue;  // MethodReturn with an inline return value
};

struct Graph {
    std::int32_t rootId = 0;
    /// Present when the stream carries a remoting message.
    std::optional<RemotingMessage> message;
    /// nullptr when the stream's root is a null value (or, in a remoting message, absent).
    const Object* root = nullptr;
    std::vector<std::unique_ptr<Object>> objects;  // in the order their records start
    /// The object with that id, or nullptr.
    const Object* Find(std::int32_t id) const;
    std::unordered_map<std::int32_t, const Object*> byId;
};

}  // namespace engine::nrbf

/*
 * Decodes hand-built byte streams and checks the object graph that comes out, or the error when a
 * stream is malformed. NrbfBytes assembles the header, the records and the end mark, and Decode
 * turns the bytes into a Graph whose objects are reached from its root, through member references
 * or by id with Find. Accepted streams cover object records, remoting messages, an absent root and
 * a library placed between member values. Rejected ones form a parameterized table that pairs each
 * broken stream with a piece of the expected error text. The bytes are positional, so a changed
 * declaration needs matching values after it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/io/Nrbf.h"
#include "io/NrbfBytes.h"

using namespace engine::nrbf;

namespace {

// A class record with member types: id, name, members as (name, binary type, extra byte).
struct TypedMember {
    const char* name;
    int binaryType;
    int primitive;  // for Primitive / PrimitiveArray; ignored otherwise
};

// Writes only the declaration, in columns: all names, then all type bytes, then the extra bytes of
// those members that need one. Root below gives n, other, label, then 0, 2, 1, then a single 8 for
// n. The caller must append the values in the same member order. Only record 5 carries a library
// id; for record 4 the argument is ignored. Member types whose extra information is a class name
// cannot be described with this helper.
void ClassWithTypes(NrbfBytes& b, int record, std::int32_t id, const char* name,
                    const std::vector<TypedMember>& members, std::int32_t library) {
    b.B({record}).I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
    for (const auto& m : members) {
        b.Str(m.name);
    }
    for (const auto& m : members) {
        b.B({m.binaryType});
    }
    for (const auto& m : members) {
        if (m.binaryType == 0 || m.binaryType == 7) {
            b.B({m.primitive});
        }
    }
    if (record == 5) {
        b.I32(library);
    }
}

}  // namespace

// One stream that uses every object record of the format, with forward references, a shared
// class layout, runs of nulls and the variable-size primitives.
TEST(NrbfDecode, ReadsEveryRecordKind) {
    NrbfBytes b;
    // The header names object 1 as the root, and library 2 is declared before the class that
    // refers to it.
    b.Header(1);
    b.B({0x0C}).I32(2).Str("Lib");
    // Root: class with types; members: int, reference to a later object, inline string.
    ClassWithTypes(b, 5, 1, "Root", {{"n", 0, 8}, {"other", 2, 0}, {"label", 1, 0}}, 2);
    // A member declared primitive is stored as bare bytes, while the other two values each begin
    // with a record byte.
    b.I32(-7);                      // n
    b.B({0x09}).I32(10);            // other -> object 10, written later (forward reference)
    b.B({0x06}).I32(3).Str("hey");  // label, inline
    // Object 10: class without types; every value is a record.
    b.B({0x03}).I32(10).Str("Loose").I32(4).Str("c").Str("d").Str("arr").Str("back").I32(2);
    // The character is stored as UTF-8: the low five bits of D0 give 0x10, the low six of 96 give
    // 0x16, and 0x10 * 64 + 0x16 is 0x416.
    b.B({0x08, 3}).Raw("\xD0\x96");  // Char 'Ж' (U+0416)
    b.B({0x08, 5}).Str("-12.50");    // Decimal as text
    b.B({0x09}).I32(11);             // arr -> 11
    b.B({0x09}).I32(1);              // back -> root: a cycle, which the format allows
    // Object 11: array of objects with nulls and a second instance of Root by ClassWithId.
    b.B({0x10}).I32(11).I32(300);
    b.B({0x0A});                    // slot 0 null
    // Names and types are not repeated here, so the values that follow must match Root's
    // declaration exactly.
    b.B({0x01}).I32(12).I32(1);     // slot 1: ClassWithId of Root's layout
    b.I32(42).B({0x0A}).B({0x0A});  //   n=42, other null, label null
    // The runs have to fill the array exactly: 1 null + 1 object + 200 nulls + 1 double + 97 nulls
    // = 300. This record holds its count in one byte, the 0x0E record below in four.
    b.B({0x0D, 200});               // slots 2..201 null
    // The explicit length 8 is needed because the bytes begin with zeros, at which a plain C
    // string would end.
    b.B({0x08, 6}).Raw(std::string("\0\0\0\0\0\0\xF8\x3F", 8));  // slot 202: Double 1.5
    b.B({0x0E}).I32(97);                                         // slots 203..299 null
    // Object 13: rectangular 2x3 Int16 array, top-level.
    b.B({0x07}).I32(13).B({2}).I32(2).I32(2).I32(3).B({0, 7});
    // Six values of two bytes, low byte first, each equal to its flat position; this is why
    // Element(5) is expected to be 5.
    for (int i = 0; i < 6; ++i) {
        b.B({i, 0});
    }
    // Object 14: primitive array of UInt16; 15: string array; 16: system class.
    b.B({0x0F}).I32(14).I32(2).B({14}).B({0x34, 0x12, 0xFF, 0xFF});
    // The slots are an inline string with its own id 17, a reference to string 3 (Root's label),
    // and a null.
    b.B({0x11}).I32(15).I32(3).B({0x06}).I32(17).Str("a").B({0x09}).I32(3).B({0x0A});
    ClassWithTypes(b, 4, 16, "System.Sys", {{"flag", 0, 1}}, 0);
    b.B({1});
    // Object 18: class without types from the system library.
    b.B({0x02}).I32(18).Str("System.Plain").I32(1).Str("v").B({0x08, 9});
    // Two 32-bit halves, low one first, make up the eight bytes of the Int64.
    b.I32(5).I32(0);  // Int64 5
    b.End();

    const Graph g = Decode(b.str());
    ASSERT_NE(g.root, nullptr);
    const Object& root = *g.root;
    EXPECT_EQ(root.ClassName(), "Root");
    EXPECT_EQ(root.layout->libraryName, "Lib");
    EXPECT_EQ(root.Member("n")->AsInt32(), -7);
    EXPECT_EQ(*root.Member("label")->AsString(), "hey");
    // An undeclared member gives a null pointer, whereas a declared member holding null gives a
    // value whose IsNull is true, as for label of the twin below.
    EXPECT_EQ(root.Member("missing"), nullptr);

    const Object* loose = root.Member("other")->object;
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->id, 10);
    EXPECT_EQ(loose->Member("c")->type, PrimitiveType::Char);
    EXPECT_EQ(loose->Member("c")->unsignedInteger, 0x416u);
    EXPECT_EQ(loose->Member("d")->text, "-12.50");
    // Compares addresses: the cycle must lead back to the very same root, not to a copy.
    EXPECT_EQ(loose->Member("back")->object, &root);

    const Object* arr = loose->Member("arr")->object;
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(arr->length, 300);
    EXPECT_TRUE(arr->Element(0).IsNull());
    const Object* twin = arr->Element(1).object;
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->layout, root.layout) << "ClassWithId shares the layout it names";
    EXPECT_EQ(twin->Member("n")->AsInt32(), 42);
    EXPECT_TRUE(twin->Member("label")->IsNull());
    EXPECT_TRUE(arr->Element(201).IsNull());
    EXPECT_EQ(arr->Element(202).number, 1.5);
    EXPECT_TRUE(arr->Element(299).IsNull());
    EXPECT_TRUE(arr->Element(300).IsNull()) << "outside the array";

    const Object* grid = g.Find(13);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->dimensions, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(grid->length, 6);
    // The two dimensions are read through one flat index, so the last slot of 2 x 3 is 1 * 3 + 2 =
    // 5.
    EXPECT_EQ(grid->Element(5).integer, 5);
    EXPECT_EQ(g.Find(14)->Element(0).unsignedInteger, 0x1234u);
    EXPECT_EQ(g.Find(14)->Element(1).unsignedInteger, 0xFFFFu);
    const Object* strings = g.Find(15);
    EXPECT_EQ(*strings->Element(0).AsString(), "a");
    EXPECT_EQ(*strings->Element(1).AsString(), "hey") << "a string shared by reference";
    EXPECT_TRUE(strings->Element(2).IsNull());
    EXPECT_EQ(g.Find(16)->Member("flag")->integer, 1);
    EXPECT_TRUE(g.Find(16)->layout->systemClass);
    EXPECT_EQ(g.Find(18)->Member("v")->integer, 5);
}

// The flag word tells which parts follow the message record. In the call, 0x02 announces inline
// arguments and 0x20 an inline context; in the return, 0x800 announces an inline value, while 0x10
// and 0x01 say that context and arguments are absent. Each inline value starts with its type byte:
// 8 for Int32, 17 for null, 18 for a string. Changing a flag therefore means changing the bytes
// after it.
TEST(NrbfDecode, ReadsRemotingMessages) {
    // A call with its context and three arguments inline: Int32 5, null, "s".
    const Graph call = Decode(NrbfBytes()
                                  .Header(0)
                                  .B({21})
                                  .I32(0x02 | 0x20)
                                  .B({18})
                                  .Str("Ping")
                                  .B({18})
                                  .Str("Svc, Lib")
                                  .B({18})
                                  .Str("ctx")
                                  .I32(3)
                                  .B({8})
                                  .I32(5)
                                  .B({17})
                                  .B({18})
                                  .Str("s")
                                  .End()
                                  .str());
    ASSERT_TRUE(call.message.has_value());
    const RemotingMessage& m = *call.message;
    EXPECT_EQ(m.kind, RemotingMessage::Kind::Call);
    EXPECT_EQ(m.methodName, "Ping");
    EXPECT_EQ(m.typeName, "Svc, Lib");
    EXPECT_EQ(m.callContext, "ctx");
    ASSERT_EQ(m.args.size(), 3u);
    EXPECT_EQ(m.args[0].AsInt32(), 5);
    EXPECT_TRUE(m.args[1].IsNull());
    EXPECT_EQ(*m.args[2].AsString(), "s");

    // A return whose value is inline, with no context and no arguments.
    const Graph ret =
        Decode(NrbfBytes().Header(0).B({22}).I32(0x800 | 0x10 | 0x01).B({8}).I32(42).End().str());
    ASSERT_TRUE(ret.message.has_value());
    EXPECT_EQ(ret.message->kind, RemotingMessage::Kind::Return);
    ASSERT_TRUE(ret.message->returnValue.has_value());
    EXPECT_EQ(ret.message->returnValue->AsInt32(), 42);
    // The header's root id is 0, so the content is in the message and there is no root object.
    EXPECT_EQ(ret.root, nullptr);
}

TEST(NrbfDecode, NullRootGivesNoObject) {
    // Root id 0 is legal and means no root; a nonzero id that the stream lacks is an error, as in
    // the MissingRoot case.
    const Graph g = Decode(NrbfBytes().Header(0).End().str());
    EXPECT_EQ(g.root, nullptr);
}

TEST(NrbfDecode, LibraryMayStandBetweenMemberValues) {
    // The standard writer emits a library right before the first class that needs it, which
    // can be in the middle of another object's member values.
    NrbfBytes b;
    b.Header(1).B({0x0C}).I32(2).Str("A");
    ClassWithTypes(b, 5, 1, "Outer", {{"inner", 2, 0}}, 2);
    // Stands where the value of inner is due. The decoder has to take in the library and keep
    // waiting, since the class record after it is the real value.
    b.B({0x0C}).I32(3).Str("B");
    ClassWithTypes(b, 5, 4, "Inner", {{"x", 0, 8}}, 3);
    b.I32(9).End();
    const Graph g = Decode(b.str());
    const Object* inner = g.root->Member("inner")->object;
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->layout->libraryName, "B");
    EXPECT_EQ(inner->Member("x")->AsInt32(), 9);
}

struct BadStream {
    // Also becomes the suffix of the generated test's name, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    std::string bytes;
    const char* message;  // a part of the error text
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes.
    friend void PrintTo(const BadStream& c, std::ostream* os) { *os << c.name; }
};

class NrbfDecodeRejects : public ::testing::TestWithParam<BadStream> {};

TEST_P(NrbfDecodeRejects, WithAClearError) {
    const BadStream& c = GetParam();
    try {
        Decode(c.bytes);
        // Reached only if Decode returns normally. FAIL leaves the test with a return, not an
        // exception, so the handler below does not see it.
        FAIL() << "decoded without error";
    } catch (const NrbfError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        // Equality is allowed because a stream that ends too early is noticed at its very end.
        EXPECT_LE(e.offset(), c.bytes.size());
    }
}

// Builds arrays of one slot, each filling the slot of the one before, with ids from 1 to depth, so
// the root named in the header is the outermost. The null closes the innermost slot; a depth of
// 100 passes the limit of 64 named in the expected error.
std::string DeepArrays(int depth) {
    NrbfBytes b;
    b.Header(1);
    for (int i = 0; i < depth; ++i) {
        b.B({0x10}).I32(i + 1).I32(1);
    }
    b.B({0x0A}).End();
    return b.str();
}

// Each stream is meant to hold one fault, and some stop without an end mark because the error
// comes first. String lengths use seven bits per byte: FF FF FF FF 07 is 2^31 - 1, far more than
// the 0 bytes left, while 8F as fifth byte asks for a sixth. RankOverflow multiplies 65536 * 65536
// * 2 = 2^33 slots, which would wrap to 0 in 32 bits. Flags 3 combine no arguments with inline
// arguments, and 0x800 (2048) puts a return value on a call. NullRunPastEnd places 4 nulls in 3
// slots.
INSTANTIATE_TEST_SUITE_P(
    Cases, NrbfDecodeRejects,
    ::testing::Values(
        BadStream{"Empty", "", "stream ends inside serialization header"},
        BadStream{"NotAHeader", NrbfBytes().B({0x0B}), "does not start with a serialization"},
        BadStream{"Version", NrbfBytes().B({0}).I32(1).I32(-1).I32(2).I32(0).End(),
                  "unsupported format version 2.0"},
        BadStream{"NoMessageEnd", NrbfBytes().Header(0), "stream ends inside record type"},
        BadStream{"BytesAfterEnd", NrbfBytes().Header(0).End().B({0}),
                  "1 bytes after the message end"},
        BadStream{"HugeStringLength",
                  NrbfBytes().Header(1).B({0x06}).I32(1).B({0xFF, 0xFF, 0xFF, 0xFF, 0x07}),
                  "exceeds the 0 bytes left"},
        BadStream{"SixByteLength",
                  NrbfBytes().Header(1).B({0x06}).I32(1).B({0xFF, 0xFF, 0xFF, 0xFF, 0x8F, 1}),
                  "out of range"},
        BadStream{"HugePrimitiveArray",
                  NrbfBytes().Header(1).B({0x0F}).I32(1).I32(0x7FFFFFFF).B({8}).End(),
                  "exceeds the bytes left"},
        BadStream{"NegativeLength", NrbfBytes().Header(1).B({0x11}).I32(1).I32(-1).End(),
                  "array length is negative"},
        BadStream{"HugeMemberCount",
                  NrbfBytes().Header(1).B({0x02}).I32(1).Str("C").I32(100000).End(),
                  "member count of 100000 exceeds"},
        BadStream{"NullRunPastEnd",
                  NrbfBytes().Header(1).B({0x11}).I32(1).I32(3).B({0x0D, 4}).End(),
                  "passes the end of array 1"},
        BadStream{"ZeroNullRun",
                  NrbfBytes().Header(1).B({0x11}).I32(1).I32(3).B({0x0E}).I32(0).End(),
                  "null count 0 is not positive"},
        BadStream{"NullRunAsMember",
                  NrbfBytes().Header(1).B({0x02}).I32(1).Str("C").I32(1).Str("m").B({0x0D, 2}),
                  "ObjectNullMultiple256 outside an array"},
        BadStream{"DanglingReference",
                  NrbfBytes().Header(1).B({0x10}).I32(1).I32(1).B({0x09}).I32(99).End(),
                  "refers to object 99, which is not in the stream"},
        BadStream{"DuplicateId",
                  NrbfBytes().Header(1).B({0x06}).I32(1).Str("a").B({0x06}).I32(1).Str("b").End(),
                  "object id 1 is used twice"},
        BadStream{"ZeroId", NrbfBytes().Header(1).B({0x06}).I32(0).Str("a").End(),
                  "string id is 0"},
        BadStream{"MissingRoot", NrbfBytes().Header(5).B({0x06}).I32(1).Str("a").End(),
                  "root object 5 is not in the stream"},
        BadStream{"UndeclaredLibrary",
                  NrbfBytes().Header(1).B({0x03}).I32(1).Str("C").I32(0).I32(7).End(),
                  "library 7 is not declared"},
        BadStream{"UnknownMetadata", NrbfBytes().Header(1).B({0x01}).I32(1).I32(8).End(),
                  "class metadata 8 is not declared"},
        BadStream{"TooDeep", DeepArrays(100), "nested deeper than 64"},
        BadStream{"MessageFlagsClash", NrbfBytes().Header(0).B({21}).I32(0x3).End(),
                  "message flags 3 are not a valid combination"},
        BadStream{"CallWithReturnValue", NrbfBytes().Header(0).B({21}).I32(0x800).End(),
                  "message flags 2048 are not a valid combination"},
        BadStream{"MethodNameNotString",
                  NrbfBytes().Header(0).B({21}).I32(0x11).B({8}).I32(1).End(),
                  "method name is not a string value"},
        BadStream{"SecondMessage",
                  NrbfBytes().Header(0).B({22}).I32(0x211).B({22}).I32(0x211).End(),
                  "a second remoting message"},
        BadStream{"HugeArgumentCount",
                  NrbfBytes().Header(0).B({22}).I32(0x212).I32(0x7FFFFFFF).End(),
                  "argument count of 2147483647 exceeds"},
        BadStream{"UnknownRecord", NrbfBytes().Header(1).B({0x42}).End(), "unknown type 66"},
        BadStream{"NullAtTopLevel", NrbfBytes().Header(1).B({0x0A}).End(),
                  "ObjectNull cannot stand at the top level"},
        BadStream{"BadUtf8", NrbfBytes().Header(1).B({0x06}).I32(1).Str("\xC0\xAF").End(),
                  "not valid UTF-8"},
        BadStream{"BadPrimitiveType",
                  NrbfBytes().Header(1).B({0x02}).I32(1).Str("C").I32(1).Str("m").B({8, 18}),
                  "18 is not a primitive type"},
        BadStream{
            "RankOverflow",
            NrbfBytes().Header(1).B({0x07}).I32(1).B({2}).I32(3).I32(0x10000).I32(0x10000).I32(2).B(
                {2}),
            "more than 2^31 slots"},
        BadStream{"RankForSingle", NrbfBytes().Header(1).B({0x07}).I32(1).B({0}).I32(2).End(),
                  "rank 2 is not valid"},
        BadStream{
            "StringArrayHoldsClass",
            NrbfBytes().Header(1).B({0x11}).I32(1).I32(1).B({0x02}).I32(2).Str("C").I32(0).End(),
            "of strings holds another kind"},
        BadStream{"StringArrayRefersToArray",
                  NrbfBytes().Header(1).B({0x11}).I32(1).I32(1).B({0x09}).I32(1).End(),
                  "which is not a string"}),
    [](const ::testing::TestParamInfo<BadStream>& info) { return std::string(info.param.name); });

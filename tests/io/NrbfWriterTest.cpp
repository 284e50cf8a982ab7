#include <gtest/gtest.h>

#include <string>

#include "engine/io/Nrbf.h"
#include "io/NrbfBytes.h"

using engine::nrbf::Writer;

// Runs of null slots are written in the shortest record the standard writer picks.
TEST(NrbfWriter, NullRunsUseTheStandardRecords) {
    struct Case {
        std::int32_t count;
        std::string bytes;
    };
    const Case cases[] = {
        {0, ""},
        {1, NrbfBytes().B({0x0A})},
        {2, NrbfBytes().B({0x0D, 2})},
        {255, NrbfBytes().B({0x0D, 255})},
        {256, NrbfBytes().B({0x0E}).I32(256)},
        {70000, NrbfBytes().B({0x0E}).I32(70000)},
    };
    for (const Case& c : cases) {
        Writer w;
        w.Nulls(c.count);
        EXPECT_EQ(w.Bytes(), c.bytes) << c.count;
    }
}

// Strings longer than 127 bytes carry a multi-byte 7-bit length, and read back whole.
TEST(NrbfWriter, LongStringsRoundTrip) {
    for (const std::size_t size : {127u, 128u, 16384u}) {
        const std::string text(size, 'x');
        Writer w;
        w.SerializationHeader(1);
        w.BinaryObjectString(1, text);
        w.MessageEnd();
        const auto graph = engine::nrbf::Decode(w.Bytes());
        ASSERT_NE(graph.root, nullptr);
        EXPECT_EQ(graph.root->text, text);
        const std::size_t prefix = size < 128 ? 1 : size < 16384 ? 2 : 3;
        EXPECT_EQ(w.Bytes().size(), 17 + 1 + 4 + prefix + size + 1);
    }
}

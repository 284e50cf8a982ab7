#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/File.h"
#include "engine/io/Nrbf.h"
#include "io/NrbfBytes.h"
#include "saves/SeedInputs.h"
#include "shell/save/BinarySaveSystem.h"

// The fuzzer's seeds, made by the current writer rather than kept as files, so they can never
// go stale against it.
std::vector<std::pair<std::string, std::string>> SeedInputs() {
    auto record = [](std::int32_t money, std::int32_t language,
                     std::initializer_list<const char*> scenes) {
        auto list = std::make_shared<StringList>();
        for (const char* s : scenes) {
            list->Add(s);
        }
        return BinarySaveSystem::Encode(SaveData(money, language, list));
    };
    // A graph with the records our save never uses, so the fuzzer starts from all of them.
    NrbfBytes other;
    other.Header(1).B({0x0C}).I32(2).Str("L");
    other.B({0x05}).I32(1).Str("C").I32(2).Str("a").Str("b").B({0, 2, 5}).I32(2);
    other.Str("1.5");                                  // a: Decimal
    other.B({0x01}).I32(6).I32(1).Str("2").B({0x0A});  // b: a second C, by ClassWithId
    other.B({0x07}).I32(7).B({2}).I32(2).I32(1).I32(2).B({0, 7}).I32(0x00020001);
    other.B({0x0F}).I32(8).I32(1).B({6}).I32(0).I32(0x3FF00000);
    other.B({0x10}).I32(9).I32(3).B({0x0D, 2}).B({0x09}).I32(8);
    other.B({0x02}).I32(10).Str("S").I32(1).Str("v").B({0x08, 1, 1});
    other.End();
    return {
        {"seed-empty-list.nrbf", record(0, 0, {})},
        {"seed-two-scenes.nrbf", record(120, 1, {"Match3Game_Level_4", "ArcanoidScene"})},
        {"seed-five-scenes.nrbf", record(5, 2, {"A", "B", "C", "D", "E"})},
        {"seed-null-root.nrbf", NrbfBytes().Header(0).End()},
        {"seed-other-records.nrbf", other},
        {"seed-method-call.nrbf", NrbfBytes()
                                      .Header(0)
                                      .B({21})
                                      .I32(0x22)
                                      .B({18})
                                      .Str("M")
                                      .B({18})
                                      .Str("T")
                                      .B({18})
                                      .Str("c")
                                      .I32(2)
                                      .B({8})
                                      .I32(5)
                                      .B({17})
                                      .End()},
        {"seed-method-return.nrbf", NrbfBytes().Header(0).B({22}).I32(0x811).B({8}).I32(1).End()},
    };
}

// Writes the seeds into $TOVREL_SEED_OUT. Not a check: scripts/fuzz.sh runs it
// (--gtest_also_run_disabled_tests) to start the fuzzer from them.
TEST(NrbfSeeds, DISABLED_WriteSeedCorpus) {
    const char* out = std::getenv("TOVREL_SEED_OUT");
    ASSERT_NE(out, nullptr) << "set TOVREL_SEED_OUT to the seed folder";
    std::filesystem::create_directories(out);
    for (const auto& [name, bytes] : SeedInputs()) {
        EXPECT_NO_THROW(engine::nrbf::Decode(bytes)) << name;
        engine::File::WriteAtomic(std::string(out) + "/" + name, bytes);
    }
}

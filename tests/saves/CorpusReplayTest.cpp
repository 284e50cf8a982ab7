#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/File.h"
#include "saves/SeedInputs.h"
#include "shell/save/BinarySaveSystem.h"

namespace fs = std::filesystem;

namespace {

fs::path CorpusFolder() {
#ifdef TOVREL_NRBF_CORPUS_DIR
    return TOVREL_NRBF_CORPUS_DIR;
#else
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz/corpus/nrbf";
#endif
}

}  // namespace

// The fuzzer's seeds, and every input kept from fuzzing (fuzz/corpus/nrbf, when there are any),
// decode to a record or to a save error, never a crash.
TEST(NrbfCorpus, EveryInputDecodesOrIsRejected) {
    std::vector<std::pair<std::string, std::string>> inputs = SeedInputs();
    const fs::path folder = CorpusFolder();
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                inputs.emplace_back(entry.path().filename().string(),
                                    engine::File::ReadAll(entry.path().string()));
            }
        }
    }
    int records = 0;
    for (const auto& [name, bytes] : inputs) {
        try {
            BinarySaveSystem::Decode(bytes, name);
            ++records;
        } catch (const SaveError&) {
        }
    }
    EXPECT_GE(records, 3) << "the seeds with a valid record did not decode";
}

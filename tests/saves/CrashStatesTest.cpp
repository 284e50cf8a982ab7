// Every state of the disk that a power cut during one save could leave, and the game started on
// each of them. The save's file-system steps are recorded through the seam, replayed on a model
// of a disk with a cache (written data and folder entries reach the disk only when flushed, a
// crash keeps any part of what was not flushed), and each state the model allows is laid out
// in a real folder for the loader the game uses at start. It must come up with the old record
// or the new one, never an empty or damaged one, and never lose a file it could not read.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "io/FakeFileSystem.h"
#include "io/TempFolder.h"
#include "saves/SaveFixture.h"
#include "shell/save/BinarySaveSystem.h"

namespace fs = std::filesystem;
namespace File = engine::File;
using Kind = FileStep::Kind;

namespace {

/// What a folder holds: file name -> content.
using Folder = std::map<std::string, std::string>;

Folder ReadFolder(const std::string& path) {
    Folder out;
    for (const auto& entry : fs::directory_iterator(path)) {
        if (entry.is_regular_file()) {
            out[entry.path().filename().string()] = File::ReadAll(entry.path().string());
        }
    }
    return out;
}

// A disk with a cache, for one folder. A file's data reaches the disk when the file is flushed;
// creating, renaming and removing names reach it, in their order, when the folder is flushed.
// A crash keeps the flushed state, any first part of the folder changes not yet flushed, and of
// each file's unflushed data any first part, either as written or as zeros, or none of it.
class DiskModel {
  public:
    DiskModel(std::string folder, const Folder& start) : folder_(std::move(folder)) {
        for (const auto& [name, content] : start) {
            const int id = NewFile(content);
            files_[id].onDisk = content;
            cachedNames_[name] = id;
        }
        diskNames_ = cachedNames_;
    }

    void Apply(const FileStep& step) {
        switch (step.kind) {
            case Kind::Open: {
                const std::string name = NameIn(step.path);
                auto it = cachedNames_.find(name);
                if (it == cachedNames_.end()) {
                    if (!(step.flags & O_CREAT)) {
                        return;  // a failed open
                    }
                    const int id = NewFile({});
                    cachedNames_[name] = id;
                    pending_.push_back({Change::Create, name, {}, id});
                    it = cachedNames_.find(name);
                }
                if (step.flags & O_TRUNC) {
                    files_[it->second].cached.clear();
                }
                open_[step.path] = it->second;
                return;
            }
            case Kind::Write:
                files_[open_.at(step.path)].cached += step.bytes;
                return;
            case Kind::Sync:
                files_[open_.at(step.path)].onDisk = files_[open_.at(step.path)].cached;
                return;
            case Kind::Rename: {
                const std::string from = NameIn(step.path);
                const std::string to = NameIn(step.other);
                cachedNames_[to] = cachedNames_.at(from);
                cachedNames_.erase(from);
                pending_.push_back({Change::Rename, from, to, 0});
                return;
            }
            case Kind::Unlink:
                cachedNames_.erase(NameIn(step.path));
                pending_.push_back({Change::Remove, NameIn(step.path), {}, 0});
                return;
            case Kind::SyncFolder:
                if (step.path == folder_) {
                    for (const Change& c : pending_) {
                        Replay(c, diskNames_);
                    }
                    pending_.clear();
                }
                return;
            case Kind::Read:
            case Kind::Close:
            case Kind::OpenFolder:
                return;
        }
    }

    /// Every folder a crash right now could leave on the disk.
    std::vector<Folder> CrashStates() const {
        std::vector<Folder> out;
        for (std::size_t kept = 0; kept <= pending_.size(); ++kept) {
            std::map<std::string, int> names = diskNames_;
            for (std::size_t i = 0; i < kept; ++i) {
                Replay(pending_[i], names);
            }
            std::vector<std::pair<std::string, int>> entries(names.begin(), names.end());
            Folder partial;
            Expand(entries, 0, partial, out);
        }
        return out;
    }

  private:
    struct FileData {
        std::string onDisk;
        std::string cached;
    };
    struct Change {
        enum Kind { Create, Rename, Remove } kind;
        std::string name;
        std::string to;
        int file;
    };

    int NewFile(std::string content) {
        files_.push_back({{}, std::move(content)});
        return static_cast<int>(files_.size()) - 1;
    }
    std::string NameIn(const std::string& path) const {
        EXPECT_EQ(File::FolderOf(path), folder_) << "a step outside the save's folder";
        return path.substr(path.find_last_of('/') + 1);
    }
    static void Replay(const Change& c, std::map<std::string, int>& names) {
        switch (c.kind) {
            case Change::Create:
                names[c.name] = c.file;
                break;
            case Change::Rename:
                if (names.count(c.name)) {
                    names[c.to] = names[c.name];
                    names.erase(c.name);
                }
                break;
            case Change::Remove:
                names.erase(c.name);
                break;
        }
    }
    // What of a file a crash may leave: all flushed, plus any first part of the rest.
    std::vector<std::string> Contents(const FileData& f) const {
        if (f.onDisk == f.cached) {
            return {f.onDisk};
        }
        std::vector<std::string> out;
        if (f.cached.compare(0, f.onDisk.size(), f.onDisk) != 0) {
            // Overwritten in place: old or new, no finer (the save never does this).
            return {f.onDisk, f.cached};
        }
        for (std::size_t cut = f.onDisk.size(); cut <= f.cached.size(); ++cut) {
            out.push_back(f.cached.substr(0, cut));  // torn, or lost when cut is the start
            if (cut < f.cached.size()) {
                // The size made it to the disk but not all the data: the rest reads as zeros.
                out.push_back(f.cached.substr(0, cut) + std::string(f.cached.size() - cut, '\0'));
            }
        }
        return out;
    }
    void Expand(const std::vector<std::pair<std::string, int>>& entries, std::size_t i,
                Folder& partial, std::vector<Folder>& out) const {
        if (i == entries.size()) {
            out.push_back(partial);
            return;
        }
        for (const std::string& content : Contents(files_[entries[i].second])) {
            partial[entries[i].first] = content;
            Expand(entries, i + 1, partial, out);
        }
        partial.erase(entries[i].first);
    }

    std::string folder_;
    std::vector<FileData> files_;
    std::map<std::string, int> diskNames_;
    std::map<std::string, int> cachedNames_;
    std::vector<Change> pending_;
    std::map<std::string, int> open_;
};

bool SameRecord(const SaveData& a, const SaveData& b) {
    return a.Money == b.Money && a.LanguageIndex == b.LanguageIndex && a.SavingScenes &&
           b.SavingScenes && a.SavingScenes->Items() == b.SavingScenes->Items();
}

// The checks run with flushes switched off: they only need the files, and thousands of real
// flushes would make the test slow without showing more.
struct NoFlush : engine::File::FileSystem {
    NoFlush() : previous(engine::File::UseSystem(this)) {}
    ~NoFlush() override { engine::File::UseSystem(previous); }
    int Sync(int) override { return 0; }
    int SyncFolder(int) override { return 0; }
    engine::File::FileSystem* previous;
};

struct Verdict {
    std::size_t states = 0;  // distinct states checked
    std::vector<std::string> problems;
};

std::string Describe(const Folder& f) {
    std::string out;
    for (const auto& [name, content] : f) {
        out += " " + name + "(" + std::to_string(content.size()) + " bytes)";
    }
    return out.empty() ? " (empty)" : out;
}

// Starts the game's loader on every crash state of `steps`, run from the folder `start`.
Verdict CheckEveryCrashState(const std::string& folder, const Folder& start,
                             const std::vector<FileStep>& steps, const SaveData& before,
                             const SaveData& after) {
    Verdict verdict;
    std::set<Folder> seen;
    DiskModel disk(folder, start);
    NoFlush noFlush;
    const bool hadRecord = start.count("Save.dat") > 0;
    const SaveData later(9, 0, std::make_shared<StringList>());
    for (std::size_t done = 0; done <= steps.size(); ++done) {
        if (done > 0) {
            disk.Apply(steps[done - 1]);
        }
        for (const Folder& state : disk.CrashStates()) {
            const bool saveReturned = done == steps.size();
            // A state met before is checked again only for what a returned save promises.
            const bool fresh = seen.insert(state).second;
            if (!fresh && !saveReturned) {
                continue;
            }
            verdict.states += fresh ? 1 : 0;
            auto problem = [&](const std::string& what) {
                verdict.problems.push_back("after " + std::to_string(done) + " steps," +
                                           Describe(state) + ": " + what);
            };
            TempFolder place;
            for (const auto& [name, content] : state) {
                File::WriteText(place / name, content);
            }
            const auto file = state.find("Save.dat");
            if (file == state.end()) {
                if (hadRecord) {
                    problem("the record is gone");
                }
            } else {
                try {
                    const SaveData onDisk = BinarySaveSystem::Decode(file->second, "Save.dat");
                    if (!SameRecord(onDisk, before) && !SameRecord(onDisk, after)) {
                        problem("Save.dat holds a record that was never saved");
                    }
                } catch (const SaveError& e) {
                    problem(std::string("Save.dat is damaged: ") + e.what());
                }
            }

            engine::DataFolder::SetOverride(place.Path());
            engine::Log::Clear();
            BinarySaveSystem game;
            const SaveData loaded = game.LoadOrRecover();
            if (!SameRecord(loaded, before) && !SameRecord(loaded, after)) {
                problem("the game came up with neither the old record nor the new one");
            }
            if (saveReturned && !SameRecord(loaded, after)) {
                problem("the save had returned, but the game came up without it");
            }
            if (file != state.end()) {
                bool kept = false;
                for (const auto& [name, content] : ReadFolder(place.Path())) {
                    kept = kept ||
                           ((name == "Save.dat" || name.rfind("Save.dat.unreadable", 0) == 0) &&
                            content == file->second);
                }
                if (!kept) {
                    problem("the loader destroyed Save.dat");
                }
            }
            // And the game goes on saving from there.
            try {
                game.Save(later);
                if (!SameRecord(BinarySaveSystem().Load(), later) ||
                    !File::TemporariesOf(game.FilePath()).empty()) {
                    problem("the next save did not come out whole");
                }
            } catch (const std::exception& e) {
                problem(std::string("the next save failed: ") + e.what());
            }
        }
    }
    return verdict;
}

class CrashStates : public SaveTest {
  protected:
    // Saves `after` over what the folder holds now, recording the steps.
    std::vector<FileStep> RecordSave(const SaveData& after) {
        RecordingFileSystem recorder;
        BinarySaveSystem().Save(after);
        return recorder.steps;
    }
    static std::string Report(const Verdict& v) {
        std::string out;
        for (std::size_t i = 0; i < v.problems.size() && i < 5; ++i) {
            out += "\n  " + v.problems[i];
        }
        return out;
    }
    const SaveData before = Record(480, 1, {"WaterColorSortPuzzleScene", "CatapultScene"});
    const SaveData after =
        Record(530, 1, {"WaterColorSortPuzzleScene", "CatapultScene", "ArcanoidScene"});
};

TEST_F(CrashStates, ASaveOverAnExistingRecordLeavesTheOldOrTheNewOne) {
    BinarySaveSystem().Save(before);
    const Folder start = ReadFolder(dir.Path());
    const std::vector<FileStep> steps = RecordSave(after);
    const Verdict v = CheckEveryCrashState(dir.Path(), start, steps, before, after);
    std::cout << "[ crash states ] save over an existing record: " << steps.size() << " steps, "
              << v.states << " states checked\n";
    RecordProperty("crash_states", static_cast<int>(v.states));
    EXPECT_GT(v.states, steps.size());
    EXPECT_TRUE(v.problems.empty()) << v.problems.size() << " problems:" << Report(v);
}

TEST_F(CrashStates, TheFirstSaveOfANewPlayerLeavesNoRecordOrTheNewOne) {
    const Folder start = ReadFolder(dir.Path());
    ASSERT_TRUE(start.empty());
    const std::vector<FileStep> steps = RecordSave(after);
    const Verdict v = CheckEveryCrashState(dir.Path(), start, steps, SaveData(), after);
    std::cout << "[ crash states ] first save of a new player: " << steps.size() << " steps, "
              << v.states << " states checked\n";
    RecordProperty("crash_states", static_cast<int>(v.states));
    EXPECT_GT(v.states, steps.size());
    EXPECT_TRUE(v.problems.empty()) << v.problems.size() << " problems:" << Report(v);
}

// The check itself must be able to fail: the same save with a step taken out.
TEST_F(CrashStates, TheCheckCatchesASaveWithoutItsFlushes) {
    BinarySaveSystem().Save(before);
    const Folder start = ReadFolder(dir.Path());
    const std::vector<FileStep> steps = RecordSave(after);
    for (Kind left : {Kind::Sync, Kind::SyncFolder}) {
        SCOPED_TRACE(KindName(left));
        std::vector<FileStep> without;
        for (const FileStep& s : steps) {
            if (s.kind != left) {
                without.push_back(s);
            }
        }
        ASSERT_LT(without.size(), steps.size());
        const Verdict v = CheckEveryCrashState(dir.Path(), start, without, before, after);
        EXPECT_FALSE(v.problems.empty());
        if (left == Kind::Sync) {
            // The rename can reach the disk before the data: an empty or partial Save.dat.
            bool damaged = false;
            for (const std::string& p : v.problems) {
                damaged = damaged || p.find("Save.dat is damaged") != std::string::npos;
            }
            EXPECT_TRUE(damaged) << Report(v);
        }
    }
}

}  // namespace

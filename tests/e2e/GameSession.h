#pragma once
// A game started headless under automation, asked one command at a time, with the lookups the
// flow tests keep needing: the active scene, an object of the dump, a component of it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "engine/io/DataFolder.h"
#include "shell/save/BinarySaveSystem.h"

namespace e2e {

/// A fresh data folder holding a save with this balance, language and completed scenes, as a
/// returning player has it.
inline std::string FolderWithSave(const std::string& tag, int money, int languageIndex,
                                  const std::vector<std::string>& completed) {
    const std::string dir = MakeTempDir(tag);
    engine::DataFolder::SetOverride(dir);
    auto scenes = std::make_shared<StringList>();
    for (const std::string& scene : completed)
        scenes->Add(scene);
    BinarySaveSystem().Save(SaveData(money, languageIndex, scenes));
    engine::DataFolder::Reset();
    return dir;
}

/// The record the game left in a data folder.
inline SaveData SavedIn(const std::string& dir) {
    engine::DataFolder::SetOverride(dir);
    SaveData saved = BinarySaveSystem().Load();
    engine::DataFolder::Reset();
    return saved;
}

class GameSession {
  public:
    using json = nlohmann::json;

    /// `extra` goes after the standard flags, e.g. {"--seed", "7"}.
    explicit GameSession(const std::string& dataDir, const std::vector<std::string>& extra = {})
        : app_(Args(dataDir, extra)) {}

    /// Sends a command and returns its answer; an answer that is not ok fails the test.
    json Ask(const std::string& command) {
        std::optional<std::string> line = app_.Ask(command);
        if (!line) {
            ADD_FAILURE() << "no answer to '" << command << "'; stderr:\n" << app_.Stderr();
            return json::object();
        }
        json answer = json::parse(*line, nullptr, false);
        EXPECT_TRUE(answer.value("ok", false)) << command << " -> " << *line;
        return answer;
    }
    std::string Scene() { return Ask("scene").value("name", ""); }
    /// The named object as the dump shows it (empty when there is none).
    json Object(const std::string& name) {
        const json objects = Ask("dump " + name).value("objects", json::array());
        return objects.empty() ? json::object() : objects[0];
    }
    bool Active(const std::string& object) { return Object(object).value("active", false); }
    /// The first component of this type in a dumped object (empty when it has none).
    static json ComponentOf(const json& object, const std::string& type) {
        for (const json& c : object.value("components", json::array())) {
            if (c.value("type", "") == type)
                return c;
        }
        return json::object();
    }
    /// The first component of this type on the named object; missing fails the test.
    json Component(const std::string& object, const std::string& type) {
        json c = ComponentOf(Object(object), type);
        if (c.empty())
            ADD_FAILURE() << "no " << type << " on " << object;
        return c;
    }
    /// A returning player's way in: the language choice, the title screen, the preloader; ends on
    /// the map (the caller checks that it got there).
    void GoToMap() {
        Ask("frames 2");
        Ask("tapon PlayButton");
        Ask("frames 2");
        Ask("tapon TapToContinue");
        Ask("frames 2");
        Ask("wait 4.2");
    }
    /// Ends the game; true when it exited with 0.
    bool Quit() {
        app_.Send("quit");
        return app_.Wait() == 0;
    }
    AppProcess& Process() { return app_; }

  private:
    static std::vector<std::string> Args(const std::string& dataDir,
                                         const std::vector<std::string>& extra) {
        std::vector<std::string> args{"--headless", "--automation", "--data-dir", dataDir};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    AppProcess app_;
};

}  // namespace e2e

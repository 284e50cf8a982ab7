#pragma once
// A fresh world on the null backend with its own data folder, and the game's start scenes in
// the build list. Scenes the tests need that are not written yet are added as empty ones.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/backend/null/NullBackend.h"
#include "shell/save/SaveData.h"

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& DataDir() const { return dataDir_; }
    std::string SavePath() const { return dataDir_ + "/Save.dat"; }
    /// Stores a record as the game would have written it in an earlier run.
    void WriteRecord(int money, int languageIndex, const std::vector<std::string>& scenes);
    SaveData ReadRecord() const;

    /// The game's build list, plus empty scenes for these names where missing.
    void UseBuildList(const std::vector<std::string>& emptyScenes = {});
    /// Loads build index 0 as the app does and runs its first frame.
    void Launch();
    /// Ends the run (everything destroyed) and launches again with the same data folder.
    void Relaunch();

    static std::string ActiveScene();
    static void Frames(int count);
    static void Seconds(float seconds);
    /// Error lines of the log that contain `text`.
    static int ErrorsContaining(const std::string& text);

    std::optional<engine::NullBackend> backend;

  private:
    std::vector<std::string> emptyScenes_;
    std::string dataDir_;
};

class MainController;

/// The game launched to its first scene, its controller at hand.
class LaunchedShellTest : public ShellTest {
  protected:
    void SetUp() override;
    /// Loads `scene` and runs until it is the active one.
    void Go(const std::string& scene);

    MainController* controller = nullptr;
};

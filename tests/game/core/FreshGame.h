#pragma once
// A fresh game for each test: an empty temporary data folder, default settings, the game's physics layers,
// normal file writes, and a GameManager built from scratch (so the user data is read again).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/physics/Layers.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "game/core/GameConfig.h"
#include "game/progression/AppPlatformService.h"
#include "game/progression/GameManager.h"
#include "tests/engine/platform/TempFolder.h"

namespace Quellfort::Testing {

class FreshGame : public ::testing::Test {
protected:
    FreshGame() {
        GameConfig::DefineLayers();
        Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::None);
        Platform::AppPlatformService::DefineSettings();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Set(temp.Path());
        GameManager::ResetForTesting();
    }
    ~FreshGame() override {
        GameManager::ResetForTesting();
        Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::None);
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Reset();
    }

    GameManager& game() { return GameManager::Instance(); }
    // As after a restart of the game: a new manager that reads the file again.
    GameManager& Restart() {
        GameManager::ResetForTesting();
        return GameManager::Instance();
    }
    std::filesystem::path SaveFile() const { return temp / "LocalUserData"; }
    std::filesystem::path BackupFile() const { return temp / "LocalUserData.bak"; }

    Engine::Testing::TempFolder temp;
};

}  // namespace Quellfort::Testing

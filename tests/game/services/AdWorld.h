#pragma once
// A fresh process state for the rewarded-ad and analytics services: an empty temporary data folder, default
// settings, analytics initialised, the ad SDK classes not yet initialised, and a headless scene with input,
// the UI event system and the top UI layer (for the prompts).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/ui/RectTransform.h"
#include "game/services/KivTapDB.h"
#include "game/services/KivTopOn.h"
#include "game/services/KivTopOnRewardAd.h"
#include "game/services/OfflineRewardVideo.h"
#include "game/services/RewardVideoCard.h"
#include "game/ui/DialogTemplates.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/support/InputDriver.h"
#include "tests/support/TestHarness.h"

namespace Quipforge::Testing {

inline void ResetServices() {
    OfflineRewardVideo::ResetForTesting();
    KivTopOn::ResetForTesting();
    KivTopOnRewardAd::ResetForTesting();
    Kiv::Utils::KivTapDB::ResetForTesting();
    OfflineRewardVideo::DefineSettings();
    KivTopOn::DefineSettings();
    Kiv::Utils::KivTapDB::DefineSettings();
    Engine::Settings::Global().ResetToDefaults();
}

// The analytics log's lines, parsed.
inline std::vector<nlohmann::json> AnalyticsLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        ResetServices();
        Engine::DataFolder::Set(temp.Path());
        Kiv::Utils::KivTapDB::Init();
    }
    ~ServicesTest() override {
        ResetServices();
        Engine::DataFolder::Reset();
    }

    std::vector<nlohmann::json> Analytics() const { return AnalyticsLines(temp / "analytics.jsonl"); }

    Engine::Testing::TempFolder temp;
};

class AdWorldTest : public ServicesTest {
protected:
    AdWorldTest() { world.Frame(); }

    // The card on screen, or null.
    RewardVideoCard* Card() { return world.runtime().FindObjectOfType<RewardVideoCard>(); }
    static Engine::Vector2 CentreOf(Engine::Component& c) {
        return c.GetComponent<Engine::RectTransform>()->ScreenRect().center();
    }

    Engine::Testing::TestWorld world;
    Engine::Testing::InputDriver input{world};
    Kiv::Common::TopUIManager& top = Engine::Instantiate(Quellfort::TopUIManagerTemplate());
    Kiv::Common::Prompt& prompt = *top.prompt;
};

}  // namespace Quipforge::Testing

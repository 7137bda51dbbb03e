// The window game's session from its main menu is recorded and replayed to the same result.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/ReplayRun.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputService.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/Settings.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/battle/QuellfortGame.h"
#include "game/menu/StageSelectionPopup.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/progression/GameSettings.h"
#include "game/scenes/menu/MenuScene.h"
#include "game/replay/ReplayFolder.h"
#include "game/services/OfflineRewardVideo.h"
#include "tests/engine/platform/TempFolder.h"

namespace {
using namespace Quellfort;

// Searches breadth first, all root objects before any children, so among equal names the one
// nearest the top wins. Returns null when nothing matches, which the caller treats as "not there
// yet".
Engine::GameObject* Find(Engine::Runtime& runtime, const std::string& name) {
    std::vector<Engine::Transform*> level;
    for (const auto& root : runtime.activeScene().RootObjects()) {
        if (root->name() == name) return root.get();
        level.push_back(&root->transform());
    }
    while (!level.empty()) {
        std::vector<Engine::Transform*> next;
        for (Engine::Transform* t : level)
            for (const auto& child : t->Children()) {
                if (child->name() == name) return child.get();
                next.push_back(&child->transform());
            }
        level = std::move(next);
    }
    return nullptr;
}

// A player's way from the main menu into basic 1, played by taps on the real menu and the bot in the battle, on
// uneven frame times as a window has them; the session recorder writes the replay when the battle has its result.
void PlayFromTheMenu(std::uint64_t seed) {
    // Stays off for the headless replay as well, because the test resets the settings only after
    // it.
    Engine::Settings::Global().SetBool(Quipforge::OfflineRewardVideo::HeadlessSetting, false);
    Engine::Runtime runtime;
    // Seeded before the menu loads, so random draws made while loading follow the seed too; the
    // recording is given the same number.
    runtime.random.Seed(seed);
    Scenes::RegisterGameScenes(runtime);
    runtime.scenes.LoadSceneNow(Scenes::MenuSceneName);
    App::MenuSessionRecording recording(runtime, seed);
    auto& input = *runtime.GetService<Engine::InputService>();
    Autoplay::AutoplayBot bot(0.8f, 7, Autoplay::ContinueAnswer::Watch);
    std::optional<Engine::Vector2> upAt;  // a tap's release comes a frame after its press
    // Returns false for a missing widget, so the step does not advance and the tap is tried again
    // next frame. The centre is remembered, so the release hits the same point even if the widget
    // has moved.
    auto press = [&](Engine::GameObject* widget) {
        if (!widget) return false;
        upAt = widget->GetComponent<Engine::RectTransform>()->ScreenRect().center();
        input.PointerDown(Engine::MousePointerId, *upAt);
        return true;
    };
    int step = 0;
    // Ends once the replays folder exists. The cap of 3600 frames, about 65 seconds of game time,
    // keeps a battle without a result from looping forever.
    for (int f = 0; f < 3600 && !std::filesystem::exists(Engine::DataFolder::Get() / "replays"); ++f) {
        recording.Poll();
        // A pending release comes before anything else, so a press and its release never share a
        // frame and the bot does not act in between.
        if (upAt) {
            input.PointerUp(Engine::MousePointerId, *upAt);
            upAt.reset();
        } else if (step == 0 && f >= 30) {
            if (press(Find(runtime, "BasicStageButton"))) step = 1;
        } else if (step == 1 && f >= 90) {
            // The popup may not exist yet at frame 90; the step then stays 1 and the search
            // repeats each frame.
            if (auto* popup = runtime.FindObjectOfType<StageSelectionPopup>())
                if (press(&popup->Items()[0].Get()->gameObject())) step = 2;
        } else if (step == 2 && QuellfortGame::Instance()) {
            bot.Tick();
        }
        // Every third frame lasts 21 ms and the others about 16.7 ms, so a replay that assumed a
        // fixed step would drift from the recording.
        runtime.Frame(f % 3 == 0 ? 0.021f : 1.0f / 60);
    }
}

TEST(MenuSessionReplay, ABattleFromTheMenuReplaysFromTheMenuToTheSameSummary) {
    Engine::Testing::TempFolder temp;
    DefineGameSettings();
    Autoplay::DefineAutoplaySettings();
    Engine::Settings::Global().ResetToDefaults();
    // The data folder is switched before the game manager is reset, so the new game's record and
    // replay land in the temporary folder.
    Engine::DataFolder::Set(temp.Path());
    GameManager::ResetForTesting();
    PlayFromTheMenu(5);
    const auto files = Replay::ReplayFolder(temp / "replays").List();
    ASSERT_EQ(files.size(), 1u) << "one replay when the battle has its result";
    const Replay::ReadResult read = App::LoadPlayableReplay(files[0].string());
    ASSERT_TRUE(read.replay) << read.error;
    EXPECT_EQ(read.replay->info.start, "menu");
    EXPECT_EQ(read.replay->info.stageNum, 1);
    const nlohmann::json recorded = nlohmann::json::parse(read.replay->summary);
    // A win shows that the battle reached its result and was not cut off by the frame cap.
    EXPECT_EQ(recorded.at("result"), "win");
    GameManager::ResetForTesting();  // a fresh process
    // Compared as text, so the replayed summary must match in every byte, not just in the result.
    EXPECT_EQ(App::PlayReplayHeadless(*read.replay).ToJson().dump(), read.replay->summary);
    // Manager, settings and data folder are global to the process; later tests would otherwise
    // inherit this one's state.
    GameManager::ResetForTesting();
    Engine::Settings::Global().ResetToDefaults();
    Engine::DataFolder::Reset();
}
}  // namespace

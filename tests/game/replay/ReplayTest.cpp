// Recorded battles: a battle the bot plays is recorded and played again headless to the same summary, byte for
// byte, on stages of both categories; a replay leaves the player's record alone; replays of another version or
// stage table and damaged files are refused with their message; the replays folder keeps the last 20.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "app/HeadlessBattle.h"
#include "app/ReplayRun.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputService.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameSettings.h"
#include "game/progression/UserDataService.h"
#include "game/replay/BattleRecording.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayFolder.h"
#include "game/ui/GameOverDialog.h"
#include "tests/engine/platform/TempFolder.h"

namespace Quellfort::Testing {
namespace {

using Autoplay::AutoplayBot;
using Engine::GameObject;

class ReplayTest : public ::testing::Test {
protected:
    ReplayTest() {
        DefineGameSettings();
        Autoplay::DefineAutoplaySettings();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Set(temp.Path());
        GameManager::ResetForTesting();
    }
    ~ReplayTest() override {
        GameManager::ResetForTesting();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Reset();
    }

    struct Recorded {
        App::BattleSummary summary;
        Replay::Replay replay;
    };

    // One battle of the bot, recorded.
    Recorded PlayRecorded(StageCategory category, int stageNum, std::uint64_t seed, float seconds, float skill = 0.8f) {
        AutoplayBot bot(skill, AutoplayBot::SeedFor(seed), Autoplay::ContinueAnswer::Watch);
        App::BattleRunOptions options;
        options.category = category;
        options.stageNum = stageNum;
        options.seed = seed;
        options.timeLimitSeconds = seconds;
        options.beforeFrame = [&bot] { bot.Tick(); };
        std::optional<Replay::Replay> replay;
        options.recorded = [&replay](Replay::Replay&& r) { replay = std::move(r); };
        App::BattleSummary summary = App::RunHeadlessBattle(options);
        if (!replay) ADD_FAILURE() << "no replay was handed over";
        return {summary, replay ? std::move(*replay) : Replay::Replay{}};
    }

    Engine::Testing::TempFolder temp;
};

struct StageCase {
    StageCategory category;
    int stageNum;
    std::uint64_t seed;
    float seconds;  // game time; short, except where the battle should reach its result
    float skill;
};

// Played, written to text, read back and played again: the same summary to the byte, and the recorded one.
TEST_F(ReplayTest, ReplayedBattlesEndWithTheRecordedSummary) {
    const StageCase cases[] = {
        {StageCategory::Basic, 1, 3, 120, 0.8f},  // won: the result dialog and scoring are in the replay
        {StageCategory::Basic, 2, 5, 15, 0.8f},     {StageCategory::Basic, 3, 1, 15, 0.5f},
        {StageCategory::Basic, 5, 9, 15, 0.8f},     {StageCategory::Basic, 7, 2, 12, 0.8f},
        {StageCategory::Basic, 10, 4, 12, 1.0f},    {StageCategory::Advanced, 1, 6, 12, 0.8f},
        {StageCategory::Advanced, 20, 8, 12, 0.8f}, {StageCategory::Advanced, 57, 10, 12, 0.3f},
        {StageCategory::Advanced, 100, 11, 12, 0.8f},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(std::string(c.category == StageCategory::Basic ? "basic " : "advanced ") +
                     std::to_string(c.stageNum));
        Recorded recorded = PlayRecorded(c.category, c.stageNum, c.seed, c.seconds, c.skill);
        const std::string original = recorded.summary.ToJson().dump();
        EXPECT_EQ(recorded.replay.summary, original);
        EXPECT_GT(recorded.replay.input.frames.size(), 1u) << "the bot's input is in the replay";
        const Replay::ReadResult read = Replay::FromText(Replay::ToText(recorded.replay));
        ASSERT_TRUE(read.replay) << read.error;
        GameManager::ResetForTesting();  // a fresh process, as `quellfort --replay` is
        EXPECT_EQ(App::PlayReplayHeadless(*read.replay).ToJson().dump(), original);
    }
}

// The bot loses, watches the rewarded video and plays on: the dialogs' taps replay as well.
TEST_F(ReplayTest, ABattleWithAContinueReplaysToItsEnd) {
    Recorded recorded = PlayRecorded(StageCategory::Basic, 2, 3, 400, 0.0f);
    ASSERT_EQ(recorded.summary.continues, 1) << recorded.summary.ToJson().dump();
    EXPECT_EQ(App::PlayReplayHeadless(recorded.replay).ToJson().dump(), recorded.summary.ToJson().dump());
}

// Watching a won battle again scores nothing: the player's record in memory and on disk stays as it was.
TEST_F(ReplayTest, AReplayLeavesThePlayersRecordAsItWas) {
    Recorded recorded = PlayRecorded(StageCategory::Basic, 1, 3, 120);
    ASSERT_EQ(recorded.summary.result, "win");
    UserDataService& userData = GameManager::Instance().UserDataService();
    ASSERT_TRUE(userData.WaitForSaves());  // the battle's own save is on disk before the files are compared
    const std::string before = userData.Get().ToJsonText();
    const auto saveFiles = temp.Names();
    std::map<std::string, std::string> bytes;
    for (const auto& name : saveFiles)
        if (std::filesystem::is_regular_file(temp / name)) bytes[name] = *Engine::Files::ReadAllBytes(temp / name);

    App::PlayReplayHeadless(recorded.replay);

    EXPECT_EQ(userData.Get().ToJsonText(), before);
    EXPECT_EQ(Engine::DataFolder::Get(), std::filesystem::absolute(temp.Path()));
    EXPECT_EQ(temp.Names(), saveFiles) << "nothing new in the data folder";
    for (const auto& [name, content] : bytes) EXPECT_EQ(*Engine::Files::ReadAllBytes(temp / name), content) << name;
}

class ReplayFileTest : public ReplayTest {
protected:
    std::string ValidText() {
        static const std::string text = [this] {
            return Replay::ToText(PlayRecorded(StageCategory::Basic, 1, 3, 3).replay);
        }();
        return text;
    }
    static std::string Replace(std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        if (at == std::string::npos) ADD_FAILURE() << "no " << from;
        else text.replace(at, from.size(), to);
        return text;
    }
    // The refusal's message for a replay file with this text.
    std::string Refusal(const std::string& text) {
        const auto file = temp / "r.qfreplay";
        EXPECT_TRUE(Engine::Files::WriteAllBytesAtomic(file, text));
        const Replay::ReadResult read = App::LoadPlayableReplay(file.string());
        EXPECT_FALSE(read.replay);
        return read.error;
    }
};

TEST_F(ReplayFileTest, AReplayOfAnotherVersionIsRefusedWithItsMessage) {
    EXPECT_EQ(Refusal(Replace(ValidText(), "\"version\":\"" + Replay::GameVersion() + "\"", "\"version\":\"0.9.0\"")),
              "the replay was recorded by version 0.9.0 of the game; this is version " + Replay::GameVersion());
    EXPECT_EQ(Refusal(Replace(ValidText(), Replay::StageTableFingerprint(), "00000000deadbeef")),
              "the replay was recorded with another stage table (00000000deadbeef; this game's is " +
                  Replay::StageTableFingerprint() + ")");
}

TEST_F(ReplayFileTest, ADamagedFileIsRefusedWithItsMessage) {
    const std::string valid = ValidText();
    const std::string firstFrame = "F 1 3c888889 1920 1080\n";
    ASSERT_NE(valid.find(firstFrame), std::string::npos);
    const std::size_t factsEnd = valid.find('\n', valid.find('\n') + 1);
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty", "", "not a replay file (its first line is not \"QUELLFORT-REPLAY 1\")"},
        {"newer format", Replace(valid, "QUELLFORT-REPLAY 1", "QUELLFORT-REPLAY 2"),
         "a replay of format 2, and this game reads format 1"},
        {"cut after the facts", valid.substr(0, factsEnd + 1), "the file ends early"},
        {"cut in an event", valid.substr(0, valid.find("\nE ") + 4), "expected \"E kind id x y key\""},
        {"facts no JSON", Replace(valid, "{\"start\"", "{start"), "line 2: the battle's facts are damaged"},
        {"unknown category", Replace(valid, "\"category\":\"basic\"", "\"category\":\"hard\""),
         "line 2: the battle's facts are damaged"},
        // Numbers past 64 bits are read as floating point: converting one to an integer must be refused.
        {"stage number past 64 bits", Replace(valid, "\"num\":1}", "\"num\":22222222222222222222222222222222222222222}"),
         "line 2: the battle's facts are damaged"},
        {"stage number past int", Replace(valid, "\"num\":1}", "\"num\":4294967297}"),
         "line 2: the battle's facts are damaged"},
        {"negative seed", Replace(valid, "\"seed\":3", "\"seed\":-3"), "line 2: the battle's facts are damaged"},
        {"fractional seed", Replace(valid, "\"seed\":3", "\"seed\":3.5"), "line 2: the battle's facts are damaged"},
        {"frames out of range", Replace(valid, "frames ", "frames 99999999"), "line 3: the frame count is out of range"},
        {"unknown entry", Replace(valid, firstFrame, firstFrame + "X 1 2\n"), "line 5: an unknown entry \"X\""},
        {"event kind", Replace(valid, firstFrame, firstFrame + "E 99 0 00000000 00000000 0\n"),
         "line 5: an unknown event kind"},
        {"NaN position", Replace(valid, firstFrame, firstFrame + "E 0 0 7fc00000 00000000 0\n"),
         "line 5: expected \"E kind id x y key\""},
        {"far position", Replace(valid, firstFrame, firstFrame + "E 0 0 7f000000 00000000 0\n"),
         "line 5: a position out of range"},
        {"unknown key", Replace(valid, firstFrame, firstFrame + "E 3 0 00000000 00000000 9999\n"),
         "line 5: an unknown key"},
        {"frame out of order", Replace(valid, firstFrame, firstFrame + "F 1 3c888889 1920 1080\n"),
         "line 5: a frame out of order"},
        {"huge screen", Replace(valid, firstFrame, "F 1 3c888889 99999 1080\n"), "line 4: the screen size is out of range"},
        {"negative frame time", Replace(valid, firstFrame, "F 1 bf800000 1920 1080\n"),
         "the input is damaged: frame 1 has a frame time out of range"},
        {"unknown holder", Replace(valid, firstFrame, firstFrame + "B 77 1 Fire\n"),
         "the input is damaged: frame 1 names an unknown holder"},
        {"button name", Replace(valid, firstFrame, firstFrame + "B 0 1 " + std::string(80, 'x') + "\n"),
         "line 5: a button name too long"},
        {"line too long", Replace(valid, firstFrame, firstFrame + "B 0 1 " + std::string(2 << 20, 'x') + "\n"),
         "line 5 is too long"},
        {"end line", Replace(valid, "\nend ", "\nend 1"), "the end line does not match the frame count"},
        {"summary", valid.substr(0, valid.rfind('{')) + "{\"stage\":\n", "no JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(Refusal(c.text).find(c.message), std::string::npos) << Refusal(c.text);
    }
    // A missing file and a folder are refused by the bounded reader with the path named.
    EXPECT_NE(App::LoadPlayableReplay((temp / "none.qfreplay").string()).error.find("none.qfreplay"), std::string::npos);
    EXPECT_FALSE(App::LoadPlayableReplay(temp.Path().string()).replay);
}

// Bytes changed at random positions: each text is read as a replay or refused with a message, never a crash
// (the sanitizer build is the judge of that).
TEST_F(ReplayFileTest, RandomDamageIsReadOrRefusedSafely) {
    const std::string valid = ValidText();
    std::mt19937 random(14);
    const char bytes[] = "0123456789abcdef FEB-\n{}\"x";
    for (int i = 0; i < 3000; ++i) {
        std::string text = valid;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k) text[random() % text.size()] = bytes[random() % (sizeof bytes - 1)];
        const Replay::ReadResult read = Replay::FromText(text);
        if (!read.replay) {
            EXPECT_FALSE(read.error.empty());
        }
    }
}

TEST_F(ReplayTest, TheFolderKeepsTheLastTwentyAndNothingElseIsTouched) {
    const Replay::ReplayFolder folder(temp / "replays");
    ASSERT_TRUE(Engine::Files::WriteAllBytesAtomic(temp / "replays" / "notes.txt", "mine"));
    ASSERT_TRUE(Engine::Files::WriteAllBytesAtomic(temp / "replays" / "favourite.qfreplay", "mine too"));
    Replay::Replay replay;
    replay.info.userData = LocalUserData{}.ToJsonText();
    std::vector<std::filesystem::path> written;
    for (int stage = 1; stage <= 23; ++stage) {
        replay.info.stageNum = stage;
        std::string error;
        const auto file = folder.Save(replay, &error);
        ASSERT_TRUE(file) << error;
        written.push_back(*file);
    }
    const auto kept = folder.List();
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(std::vector(written.begin() + 3, written.end()), kept) << "the newest twenty, oldest first";
    EXPECT_TRUE(std::filesystem::exists(temp / "replays" / "notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(temp / "replays" / "favourite.qfreplay"));
    const Replay::ReadResult read = Replay::Load(kept.back());
    ASSERT_TRUE(read.replay) << read.error;
    EXPECT_EQ(read.replay->info.stageNum, 23);
}

// The battle's result is saved whatever becomes of its replay: a replays "folder" that is a file is logged.
TEST_F(ReplayTest, AReplayThatCannotBeWrittenLosesNothingElse) {
    ASSERT_TRUE(Engine::Files::WriteAllBytesAtomic(temp / "replays", "in the way"));
    Recorded recorded = PlayRecorded(StageCategory::Basic, 1, 3, 120);
    ASSERT_EQ(recorded.summary.result, "win");
    App::SaveReplay(recorded.replay);
    EXPECT_EQ(*Engine::Files::ReadAllBytes(temp / "replays"), "in the way");
    GameManager::ResetForTesting();  // the record read again from the file
    EXPECT_TRUE(GameManager::Instance().UserDataService().IsStagePassed(StageCategory::Basic, 1));
}

bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The two replay buttons lie inside the dialog and clear of its other buttons and the ability-point bar.
std::string LayoutFaults(GameOverDialog& dialog) {
    // Among the dialog's own children (the ability-point bar has a "Back" of its own).
    auto rectOf = [&dialog](const char* name) -> std::optional<Engine::Rect> {
        for (const auto& child : dialog.transform().Children())
            if (child->name() == name) return child->GetComponent<Engine::RectTransform>()->ScreenRect();
        return std::nullopt;
    };
    const Engine::Rect panel = dialog.GetComponent<Engine::RectTransform>()->ScreenRect();
    std::string faults;
    for (const char* button : {"WatchReplay", "ReplaySpeed"}) {
        const auto r = rectOf(button);
        if (!r) {
            faults += std::string(button) + " missing; ";
            continue;
        }
        if (!panel.Contains(r->min()) || !panel.Contains(r->max() - Engine::Vector2{1, 1}))
            faults += std::string(button) + " leaves the dialog; ";
        for (const char* other : {"NextStage", "RestartStage", "Back", "GameOverAbilityPointView"})
            if (auto o = rectOf(other); o && Overlap(*r, *o)) faults += std::string(button) + " covers " + other + "; ";
    }
    return faults;
}

// The result of a battle the bot has won, with the program able to replay it: two taps on "倍速" make it 4×, and
// a tap on "观看回放" hands that speed over. Without the program's action neither button shows.
TEST_F(ReplayTest, TheResultOffersTheReplayAtTheChosenSpeed) {
    std::optional<int> watched;
    GameOverDialog::WatchReplayAction() = [&watched](int speed) { watched = speed; };
    AutoplayBot bot(0.8f, AutoplayBot::SeedFor(3), Autoplay::ContinueAnswer::Watch);
    std::string speedCaption, layoutFaults = "not looked at";
    int openFrames = 0;
    App::BattleRunOptions options;
    options.stageNum = 1;
    options.seed = 3;
    options.timeLimitSeconds = 200;
    options.stopAtResult = false;
    options.keepPlaying = [&watched] { return !watched; };
    // A tap as a person makes it: down on one frame, up on the next, at the centre of the button.
    auto tapStep = [](GameObject* button, int step) {
        auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
        const Engine::Vector2 at = button->GetComponent<Engine::RectTransform>()->ScreenRect().center();
        if (step == 0) input->PointerDown(Engine::MousePointerId, at);
        if (step == 1) input->PointerUp(Engine::MousePointerId, at);
    };
    options.beforeFrame = [&] {
        GameOverDialog* dialog = Engine::Runtime::Current().FindObjectOfType<GameOverDialog>();
        if (!dialog || !dialog->gameObject().activeInHierarchy()) {
            bot.Tick();
            return;
        }
        speedCaption = dialog->replaySpeedText.Get()->text;
        if (openFrames == 60) layoutFaults = LayoutFaults(*dialog);
        const int step = openFrames++ - 60;  // the dialog has finished opening a second after it shows
        if (step >= 0 && step < 4) tapStep(dialog->replaySpeedButton.Get(), step % 2);
        if (step >= 4 && step < 6) tapStep(dialog->watchReplayButton.Get(), step % 2);
    };
    const App::BattleSummary summary = App::RunHeadlessBattle(options);
    GameOverDialog::WatchReplayAction() = nullptr;
    ASSERT_EQ(summary.result, "win");
    ASSERT_TRUE(watched);
    EXPECT_EQ(*watched, 4);
    EXPECT_EQ(speedCaption, "倍速 4×");
    EXPECT_EQ(layoutFaults, "");

    bool shown = false, hidden = false;
    options.keepPlaying = [&shown] { return !shown; };
    options.beforeFrame = [&] {
        bot.Tick();
        auto* dialog = Engine::Runtime::Current().FindObjectOfType<GameOverDialog>();
        if (!dialog || !dialog->gameObject().activeInHierarchy()) return;
        shown = true;
        hidden = !dialog->watchReplayButton.Get()->activeSelf() && !dialog->replaySpeedButton.Get()->activeSelf();
    };
    options.timeLimitSeconds = 200;
    GameManager::ResetForTesting();
    App::RunHeadlessBattle(options);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hidden) << "no replay button where nothing can play the replay";
}

}  // namespace
}  // namespace Quellfort::Testing

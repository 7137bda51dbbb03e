// The window game's sound output: with the dummy driver (as in CI) the battle's audio service plays through the
// device; with no driver, or --mute, one log line says the game runs silent. Either way the battle is played to
// its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/AudioSetup.h"
#include "app/HeadlessBattle.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/progression/GameSettings.h"
#include "tests/game/core/FreshGame.h"

namespace Quellfort::Testing {
namespace {

class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) _old = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (_old.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
    }

private:
    std::string _old;
};

using SoundOutputBattle = FreshGame;

TEST_F(SoundOutputBattle, WithADeviceWithoutOneOrMutedTheBattleIsPlayedToItsEnd) {
    struct Case {
        const char* driver;
        bool mute;
        bool opens;
        const char* logLine;
    };
    DefineGameSettings();  // as the game does before it reads its settings
    for (const Case& c : {Case{"dummy", false, true, "dummy driver, 48000 Hz stereo"},
                          Case{"no-such-driver", false, false, "no audio driver"},
                          Case{"dummy", true, false, "muted (--mute)"}}) {
        SCOPED_TRACE(c.logLine);
        AudioDriver driver(c.driver);
        Engine::LogCapture log;
        auto sound = App::OpenSoundOutput(c.mute);
        EXPECT_EQ(sound != nullptr, c.opens);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "") + log.Count(Engine::LogLevel::Info, ""), 1);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "runs silent") + log.Count(Engine::LogLevel::Info, "runs silent"),
                  c.opens ? 0 : 1);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, c.logLine) + log.Count(Engine::LogLevel::Info, c.logLine), 1);

        Autoplay::AutoplayBot bot(Autoplay::AutoplayBot::DefaultSkill, Autoplay::AutoplayBot::SeedFor(3));
        App::BattleRunOptions options;
        options.seed = 3;
        bool throughDevice = false;
        options.beforeFrame = [&] {
            const Engine::AudioService* audio = Engine::AudioService::Find();
            throughDevice = audio && !audio->recording();
            bot.Tick();
        };
        const App::BattleSummary summary = App::RunHeadlessBattle(options);
        EXPECT_EQ(summary.result, "win") << summary.ToJson().dump();
        EXPECT_EQ(throughDevice, c.opens);
    }
}

}  // namespace
}  // namespace Quellfort::Testing

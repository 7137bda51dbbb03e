// The player's volume settings: defaults, a settings file, bad values, and live changes through the service.
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "tests/engine/platform/TempFolder.h"

namespace Engine {
namespace {

// Volumes are stored as whole percentages and read as fractions, so a stored 70 for music is read
// as 0.7.
TEST(AudioSettings, DefaultsAreFullMasterAndEffectsSeventyMusicAndSound) {
    Settings settings;
    AudioSettings::Define(settings);
    AudioSettings::Define(settings);  // again: harmless
    const AudioLevels levels = AudioSettings::Read(settings);
    EXPECT_FLOAT_EQ(levels.master, 1.0f);
    EXPECT_FLOAT_EQ(levels.effects, 1.0f);
    EXPECT_FLOAT_EQ(levels.music, 0.7f);
    EXPECT_FALSE(levels.mute);
}

TEST(AudioSettings, AFileSetsTheLevelsAndOutOfRangeVolumesAreClampedWithAWarning) {
    Settings settings;
    AudioSettings::Define(settings);
    settings.LoadText(R"({"audioMasterVolume": 80, "audioEffectsVolume": 150, "audioMusicVolume": -5,
                          "audioMute": true})",
                      "settings.json");
    // Capturing starts after the load, so the range warnings counted below come from Read(). It
    // finds the raw 150 and -5 still stored, and returns them as 1.0 and 0.0.
    LogCapture log;
    const AudioLevels levels = AudioSettings::Read(settings);
    EXPECT_FLOAT_EQ(levels.master, 0.8f);
    EXPECT_FLOAT_EQ(levels.effects, 1.0f);
    EXPECT_FLOAT_EQ(levels.music, 0.0f);
    EXPECT_TRUE(levels.mute);
    EXPECT_EQ(log.Count(LogLevel::Warning, "audioEffectsVolume is 150, outside 0..100"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "audioMusicVolume is -5"), 1);
    // A value of the wrong type puts its key back to the default, with a warning naming the key.
    settings.LoadText(R"({"audioMusicVolume": "loud"})", "settings.json");
    // Counted before the next Read(), so this warning comes from the load itself.
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"audioMusicVolume\": expects int, found string"), 1);
    EXPECT_FLOAT_EQ(AudioSettings::Read(settings).music, 0.7f);
}

TEST(AudioSettings, ANewServiceStartsAtTheStoredLevelsAndChangesReachItLive) {
    Settings& global = Settings::Global();
    AudioSettings::Define(global);
    // Must be stored before the service is built, as a new service takes its starting levels from
    // the global settings: 40 becomes 0.4.
    global.SetInt(AudioSettings::MusicVolumeKey, 40);
    AudioService audio;
    RecordingAudioBackend& record = *audio.recording();
    EXPECT_FLOAT_EQ(record.groupVolume(AudioGroup::Music), 0.4f);
    EXPECT_FLOAT_EQ(record.groupVolume(AudioGroup::Effects), 1.0f);

    // Starting from the present levels keeps the fields that are not edited as they are.
    AudioLevels levels = audio.levels();
    // 0.254 is 25.4 percent and is stored as 25. The backend then gets 0.25, the stored value, so
    // what is heard now matches what a restart would load.
    levels.effects = 0.254f;
    levels.mute = true;
    AudioSettings::Change(global, levels, &audio);
    EXPECT_EQ(global.GetInt(AudioSettings::EffectsVolumeKey), 25);
    EXPECT_TRUE(global.GetBool(AudioSettings::MuteKey));
    EXPECT_FLOAT_EQ(record.groupVolume(AudioGroup::Effects), 0.25f);
    EXPECT_TRUE(record.masterMute());
    // The global settings outlive this test, so they are put back for tests that run later in the
    // same process.
    global.ResetToDefaults();
}

TEST(AudioSettings, ChangedLevelsSurviveTheSettingsFile) {
    Testing::TempFolder temp;
    Settings settings;
    AudioSettings::Define(settings);
    AudioLevels levels;
    levels.master = 0.6f;
    levels.music = 0.0f;
    // Without a service to tell, the change goes to the settings alone.
    AudioSettings::Change(settings, levels, nullptr);
    ASSERT_TRUE(settings.SaveFile(temp / "settings.json"));

    // Plays the part of the next program start, with the keys defined before the file is loaded.
    // The music volume of 0 must come back as 0 and not be taken for a missing value, which would
    // give 0.7.
    Settings restarted;
    AudioSettings::Define(restarted);
    restarted.LoadFile(temp / "settings.json");
    EXPECT_EQ(AudioSettings::Read(restarted), AudioSettings::Read(settings));
    EXPECT_FLOAT_EQ(AudioSettings::Read(restarted).master, 0.6f);
    EXPECT_FLOAT_EQ(AudioSettings::Read(restarted).music, 0.0f);
}

}  // namespace
}  // namespace Engine

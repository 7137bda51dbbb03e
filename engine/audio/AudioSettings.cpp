/*
 * Translates between the whole percentages kept in the settings and the 0..1 volumes the audio
 * service uses. Define has to run before Defined reports true, and a new service reads the levels
 * only then. Change writes first and then reads back, so settings and service agree.
 */
#include "engine/audio/AudioSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

namespace Engine::AudioSettings {

namespace {

// A stored 150 warns and yields 1.0; 70 yields 0.7. The stored value itself is not corrected.
float ReadVolume(const Settings& settings, const char* key) {
    const int value = settings.GetInt(key);
    const int clamped = std::clamp(value, 0, 100);
    if (clamped != value)
        Log::Warning(Log::Format("settings: ", key, " is ", value, ", outside 0..100; using ", clamped));
    return static_cast<float>(clamped) / 100.0f;
}

// Clamps before scaling and rounds to nearest: 0.706 becomes 71, not 70.
int Percent(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f)); }

}  // namespace

void Define(Settings& settings) {
    settings.DefineInt(MasterVolumeKey, 100);
    settings.DefineInt(EffectsVolumeKey, 100);
    settings.DefineInt(MusicVolumeKey, 70);
    settings.DefineBool(MuteKey, false);
}

bool Defined(const Settings& settings) {
    return settings.IsDefined(MasterVolumeKey) && settings.IsDefined(EffectsVolumeKey) &&
           settings.IsDefined(MusicVolumeKey) && settings.IsDefined(MuteKey);
}

AudioLevels Read(const Settings& settings) {
    AudioLevels levels;
    levels.master = ReadVolume(settings, MasterVolumeKey);
    levels.effects = ReadVolume(settings, EffectsVolumeKey);
    levels.music = ReadVolume(settings, MusicVolumeKey);
    levels.mute = settings.GetBool(MuteKey);
    return levels;
}

void Change(Settings& settings, const AudioLevels& levels, AudioService* service) {
    settings.SetInt(MasterVolumeKey, Percent(levels.master));
    settings.SetInt(EffectsVolumeKey, Percent(levels.effects));
    settings.SetInt(MusicVolumeKey, Percent(levels.music));
    settings.SetBool(MuteKey, levels.mute);
    // Reads back rather than passing `levels` on, so the service plays the rounded values a
    // restart would load: 0.706 is heard as 0.71.
    if (service) service->SetLevels(Read(settings));
}

}  // namespace Engine::AudioSettings

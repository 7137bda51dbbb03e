#pragma once
// The player's sound settings: master, effects and music volumes (whole numbers 0..100, defaults 100, 100 and
// 70) and mute (default off), kept in the engine's settings (and so in settings.json). Every audio service reads
// them when it is created; ChangeAudioLevels stores new levels and applies them at once to the running service.
#include "engine/audio/AudioLevels.h"

namespace Engine {

class Settings;
class AudioService;

namespace AudioSettings {

inline constexpr const char* MasterVolumeKey = "audioMasterVolume";
inline constexpr const char* EffectsVolumeKey = "audioEffectsVolume";
inline constexpr const char* MusicVolumeKey = "audioMusicVolume";
inline constexpr const char* MuteKey = "audioMute";

// Defines the four keys with their defaults (safe to call again).
void Define(Settings& settings);
bool Defined(const Settings& settings);
// The levels the settings hold; a volume outside 0..100 is clamped with a warning that names the key.
AudioLevels Read(const Settings& settings);
// Writes the levels (volumes rounded to whole numbers) into the settings and applies them to `service` when
// given. Saving the settings file is the caller's.
void Change(Settings& settings, const AudioLevels& levels, AudioService* service);

}  // namespace AudioSettings

}  // namespace Engine

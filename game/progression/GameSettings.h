#pragma once
// Every setting the game reads, defined with its built-in default before a settings file is loaded.
#include <filesystem>
#include <string>

namespace Quellfort {

// Name of the setting that holds the battle scene's name.
inline constexpr const char* GameSceneKeySetting = "gameSceneKey";
inline constexpr const char* DefaultGameSceneKey = "QuellfortGameV2";

// Names the engine's layer table and defines every game setting with its default (safe to call again).
void DefineGameSettings();
// The battle scene's name from the settings (DefineGameSettings must have run).
std::string GameSceneKey();

// The file the settings came from and go back to: the one named with SetSettingsFile (the app's --settings),
// else settings.json in the data folder.
void SetSettingsFile(std::filesystem::path file);
std::filesystem::path SettingsFile();
// Writes the settings to SettingsFile() atomically; a failure is logged (the settings in memory stay).
bool SaveSettings();

}  // namespace Quellfort

#pragma once
// Every setting the game reads, defined with its built-in default before a settings file is loaded.
#include <string>

namespace Quellfort {

// Name of the setting that holds the battle scene's name.
inline constexpr const char* GameSceneKeySetting = "gameSceneKey";
inline constexpr const char* DefaultGameSceneKey = "QuellfortGameV2";

// Names the engine's layer table and defines every game setting with its default (safe to call again).
void DefineGameSettings();
// The battle scene's name from the settings (DefineGameSettings must have run).
std::string GameSceneKey();

}  // namespace Quellfort

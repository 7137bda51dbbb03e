#pragma once
// Templates of the sound components: the battle scene's GameSound (with its audio source and every clip) and
// GameSoundControl, and the menu scene's MenuGameSound. Clip names are those the sound library registers.
#include "engine/core/Template.h"

namespace Quellfort {
class GameSound;
class GameSoundControl;
class MenuGameSound;
}  // namespace Quellfort

namespace Quellfort::Scenes {

Engine::TemplateOf<GameSound> GameSoundTemplate();
Engine::TemplateOf<GameSoundControl> GameSoundControlTemplate();
Engine::TemplateOf<MenuGameSound> MenuGameSoundTemplate();

}  // namespace Quellfort::Scenes

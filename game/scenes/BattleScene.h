#pragma once
// The battle scene: the bay (terrain, beach, sea, mountains, cover, landing points, the navmesh baked from the
// ground), the runtime services a battle needs, every parent object, the enemy factory with its templates, the
// player's position, the HUD and the battle driver. Built in code and registered under the gameSceneKey setting.
#include <string>

#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"

namespace Quellfort::Scenes {

// Measures of the bay (metres). The position stands at the world origin on a rise 15 m above the sea and
// faces +z (north); the ground of the rise is a little below the turret's pivot.
struct BayLayout {
    static constexpr float SeaLevel = -15.0f;         // world height of the sea surface
    static constexpr float RiseTop = -2.8f;           // world height of the ground the position's base stands on
    static constexpr float ShoreHalfAngle = 60.0f;    // the landing line spans this many degrees either side
    static constexpr float SeaReach = 600.0f;         // the sea surface reaches this far north
    static constexpr float SeaSouthEdge = -500.0f;    // and this far south, well behind the mountains
    static constexpr float SeaWidth = 1400.0f;        // east to west, centred on the position
    // The air-drop sector in front of the position. Paratroopers must come down on the beach (one that lands in
    // the water never lands), and the shore is 64 m out straight ahead, so the sector ends short of it.
    static constexpr float AirDropMinRadius = 40.0f;
    static constexpr float AirDropMaxRadius = 58.0f;
    static constexpr float AirDropAngleRange = 100.0f;  // full opening, degrees, centred on north
};

// Adds the services a battle needs (physics with the game's layers, navigation, input with the key bindings,
// UI events, audio) to the runtime if they are missing, after defining the game's settings.
void AddBattleServices(Engine::Runtime& runtime);
// The two halves of it: physics and navigation; input with the keyboard shortcuts, UI events and audio.
void AddWorldServices(Engine::Runtime& runtime);
void AddInputServices(Engine::Runtime& runtime);
// Builds the whole battle scene into the active scene. Throws std::logic_error with a clear message when a piece
// breaks a precondition (no landing point, a missing template, a failed navmesh bake).
void BuildBattleScene(Engine::Runtime& runtime);
// Registers the battle scene with the runtime's scene manager under the gameSceneKey setting; returns the name.
std::string RegisterBattleScene(Engine::Runtime& runtime);

}  // namespace Quellfort::Scenes

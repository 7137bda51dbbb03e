#pragma once
// The game's version and channel, its named physics layers and the masks built from them. The layers and
// masks are looked up once, on first use, in the engine's layer table, which must hold all eight names by then
// (DefineLayers() sets the game's table).
#include <cstdint>

namespace Quellfort {

class GameConfig {
public:
    GameConfig() = delete;

    static constexpr const char* VERSION = "1.0.1";
    static constexpr const char* CHANNEL = "taptap";
    // The data folder's name (under $XDG_DATA_HOME or ~/.local/share) and the variable that names it outright.
    static constexpr const char* DATA_FOLDER_NAME = "quellfort";
    static constexpr const char* DATA_FOLDER_VARIABLE = "QUELLFORT_DATA_DIR";

    // Gives the engine the game's eight layers: Default 0, Player 1, Bullet 2, Enemy 3, Ground 4, Mounting 5,
    // Sea 6, Parachute 7; every other slot unnamed.
    static void DefineLayers();

    // Layer indices. The first use throws std::logic_error when a name is missing from the layer table.
    static int LAYER_PLAYER();     // the player's position
    static int LAYER_BULLET();     // projectiles
    static int LAYER_ENAMY();      // enemy colliders
    static int LAYER_GROUND();     // land
    static int LAYER_MOUNTING();   // hills and mountains that block sight and flight
    static int LAYER_DEFAULT();    // everything else
    static int LAYER_SEA();        // the sea surface
    static int LAYER_PARACHUTE();  // paratroopers' parachutes

    // Layer masks (bit n set for layer n).
    static std::uint32_t MASK_AIM();               // Default, Ground, Enemy, Mounting, Parachute
    static std::uint32_t MASK_CHECKPOINT_ENEMY();  // Enemy, Mounting, Parachute
    static std::uint32_t MASK_GROUND();            // Ground
    static std::uint32_t MASK_ENEMY();             // Enemy
    static std::uint32_t MASK_ENMEY_BULLET_HIT();  // Default, Ground, Player
    static std::uint32_t MASK_MOUNTING();          // Mounting
};

}  // namespace Quellfort

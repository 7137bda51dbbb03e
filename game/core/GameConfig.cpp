/*
 * Resolves the game's physics layer names to indices and combines those into bit masks. All the
 * getters read one table that is built on the first call to any of them and then kept.
 * DefineLayers must therefore run before the first getter: a missing name makes that getter throw,
 * and a layer table defined later would not be noticed.
 */
#include "game/core/GameConfig.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/physics/Layers.h"

namespace Quellfort {

namespace {

// Stops on a negative index, so that a misspelt or undefined name fails with its name in the
// message instead of flowing into a mask.
int RequireLayer(std::string_view name) {
    int layer = Engine::Layers::NameToLayer(name);
    if (layer < 0)
        throw std::logic_error("physics layer \"" + std::string(name) +
                               "\" is not in the layer table (GameConfig::DefineLayers() sets the game's layers)");
    return layer;
}

std::uint32_t MaskOf(std::initializer_list<int> layers) {
    std::uint32_t mask = 0;
    for (int layer : layers) mask |= Engine::Layers::MaskOf(layer);
    return mask;
}

// Members are initialised in the order they are declared, so the indices must stay above the masks
// built from them.
struct LayerTable {
    int player = RequireLayer("Player");
    int bullet = RequireLayer("Bullet");
    int enemy = RequireLayer("Enemy");
    int ground = RequireLayer("Ground");
    int mounting = RequireLayer("Mounting");
    int defaultLayer = RequireLayer("Default");
    int sea = RequireLayer("Sea");
    int parachute = RequireLayer("Parachute");

    // Player, bullet and sea are left out, so aiming queries with this mask ignore them.
    std::uint32_t aim = MaskOf({defaultLayer, ground, enemy, mounting, parachute});
    std::uint32_t checkpointEnemy = MaskOf({enemy, mounting, parachute});
    std::uint32_t groundMask = MaskOf({ground});
    std::uint32_t enemyMask = MaskOf({enemy});
    std::uint32_t enemyBulletHit = MaskOf({defaultLayer, ground, player});
    std::uint32_t mountingMask = MaskOf({mounting});
};

const LayerTable& Table() {
    // Initialised once even if threads race for it. If a lookup throws, the table counts as not
    // built and the next call tries again.
    static const LayerTable table;
    return table;
}

}  // namespace

int GameConfig::LAYER_PLAYER() { return Table().player; }
int GameConfig::LAYER_BULLET() { return Table().bullet; }
int GameConfig::LAYER_ENAMY() { return Table().enemy; }
int GameConfig::LAYER_GROUND() { return Table().ground; }
int GameConfig::LAYER_MOUNTING() { return Table().mounting; }
int GameConfig::LAYER_DEFAULT() { return Table().defaultLayer; }
int GameConfig::LAYER_SEA() { return Table().sea; }
int GameConfig::LAYER_PARACHUTE() { return Table().parachute; }

std::uint32_t GameConfig::MASK_AIM() { return Table().aim; }
std::uint32_t GameConfig::MASK_CHECKPOINT_ENEMY() { return Table().checkpointEnemy; }
std::uint32_t GameConfig::MASK_GROUND() { return Table().groundMask; }
std::uint32_t GameConfig::MASK_ENEMY() { return Table().enemyMask; }
std::uint32_t GameConfig::MASK_ENMEY_BULLET_HIT() { return Table().enemyBulletHit; }
std::uint32_t GameConfig::MASK_MOUNTING() { return Table().mountingMask; }

void GameConfig::DefineLayers() {
    // The names must match those LayerTable asks for, and must be defined before the lookups
    // below. These go straight to the engine rather than through the getters, so defining the
    // layers does not build the cached table.
    Engine::Layers::Define({"Default", "Player", "Bullet", "Enemy", "Ground", "Mounting", "Sea", "Parachute"});
    // Living enemies and their canopies pass through one another: aircraft, paratroopers and units steer by
    // their own code and react to no contact among themselves, and such contacts only jostled aircraft flying
    // in one stream and paratroopers dropped into one another. Wrecks are on "Default" and still strike them.
    const int enemy = Engine::Layers::NameToLayer("Enemy");
    const int parachute = Engine::Layers::NameToLayer("Parachute");
    Engine::Layers::IgnoreCollision(enemy, enemy);
    Engine::Layers::IgnoreCollision(enemy, parachute);
    Engine::Layers::IgnoreCollision(parachute, parachute);
}

}  // namespace Quellfort

// The game's layers and masks against the engine's layer table.
#include <gtest/gtest.h>

#include "engine/physics/Layers.h"
#include "game/core/GameConfig.h"

namespace Quellfort::Testing {
namespace {

// Defines the layers, then compares each layer accessor with its table index, each mask with the
// bits of its layers, and the version and channel strings with fixed text. DefineLayers has to run
// first so that the table is filled.
TEST(GameConfig, LayersAreTheTableIndicesAndMasksHoldExactlyTheirLayers) {
    GameConfig::DefineLayers();  // Default 0, Player 1, Bullet 2, Enemy 3, Ground 4, Mounting 5, Sea 6, Parachute 7
    EXPECT_EQ(GameConfig::LAYER_DEFAULT(), 0);
    EXPECT_EQ(GameConfig::LAYER_PLAYER(), 1);
    EXPECT_EQ(GameConfig::LAYER_BULLET(), 2);
    EXPECT_EQ(GameConfig::LAYER_ENAMY(), 3);
    EXPECT_EQ(GameConfig::LAYER_GROUND(), 4);
    EXPECT_EQ(GameConfig::LAYER_MOUNTING(), 5);
    EXPECT_EQ(GameConfig::LAYER_SEA(), 6);
    EXPECT_EQ(GameConfig::LAYER_PARACHUTE(), 7);

    // Sets one bit per layer, in any order: {4} gives 16 and {3, 5, 7} gives 8 + 32 + 128 = 168.
    const auto bits = [](std::initializer_list<int> layers) {
        std::uint32_t mask = 0;
        for (int layer : layers) mask |= 1u << layer;
        return mask;
    };
    // Compared for equality, so a layer too many fails just like a missing one.
    EXPECT_EQ(GameConfig::MASK_AIM(), bits({0, 4, 3, 5, 7}));
    EXPECT_EQ(GameConfig::MASK_CHECKPOINT_ENEMY(), bits({3, 5, 7}));
    EXPECT_EQ(GameConfig::MASK_GROUND(), bits({4}));
    EXPECT_EQ(GameConfig::MASK_ENEMY(), bits({3}));
    EXPECT_EQ(GameConfig::MASK_ENMEY_BULLET_HIT(), bits({0, 4, 1}));
    EXPECT_EQ(GameConfig::MASK_MOUNTING(), bits({5}));
    EXPECT_STREQ(GameConfig::VERSION, "1.0.1");
    EXPECT_STREQ(GameConfig::CHANNEL, "taptap");
}

}  // namespace
}  // namespace Quellfort::Testing

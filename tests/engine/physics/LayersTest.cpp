/*
 * Checks the table of layer names, the bit masks built from it and the pairs of layers that ignore
 * each other. The table is static and shared by every test in the process, so each test defines it
 * before checking anything. The tests that leave other names or pairs behind define the test
 * layers again as their last step.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"
#include "tests/engine/physics/TestLayers.h"

namespace Engine {
namespace {

TEST(Layers, DefineNamesTheLayersInOrderAndUnnamesTheRest) {
    // Index 20 lies beyond the eight test layers, so its name goes only if defining also clears
    // the entries it does not fill.
    Layers::SetName(20, "Leftover");
    Testing::DefineTestLayers();
    const char* names[] = {"Default", "Player", "Bullet", "Enemy", "Ground", "Mounting", "Sea", "Parachute"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Layers::NameToLayer(names[i]), i) << names[i];
        EXPECT_EQ(Layers::LayerToName(i), names[i]);
    }
    EXPECT_EQ(Layers::LayerToName(20), "");
    EXPECT_EQ(Layers::NameToLayer("Leftover"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    // Reading a name just outside 0 .. 31 gives an empty one, while SetName throws for the same
    // indices.
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
}

TEST(Layers, MasksHoldExactlyTheNamedLayers) {
    Testing::DefineTestLayers();
    EXPECT_EQ(Layers::GetMask({"Enemy", "Ground"}), (1u << 3) | (1u << 4));
    // Bits 0, 3, 4, 5 and 7; the order of the names does not matter.
    EXPECT_EQ(Layers::GetMask({"Default", "Ground", "Enemy", "Mounting", "Parachute"}), 0b10111001u);
    EXPECT_EQ(Layers::GetMask({}), 0u);
    EXPECT_EQ(Layers::MaskOf(31), 0x80000000u);
    // A plain 1u << 32 would be undefined, so the index past the last layer has to give an empty
    // mask.
    EXPECT_EQ(Layers::MaskOf(32), 0u);
    EXPECT_TRUE(Layers::Contains(Layers::GetMask({"Sea"}), 6));
    EXPECT_FALSE(Layers::Contains(Layers::GetMask({"Sea"}), 5));

    LogCapture log;
    // The unknown name adds no bit and is warned about once; "Ground" still counts.
    EXPECT_EQ(Layers::GetMask({"Ground", "Grund"}), 1u << 4);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Grund"), 1);
}

TEST(Layers, SetNameRenamesAndRejectsIndicesOutsideTheTable) {
    Testing::DefineTestLayers();
    Layers::SetName(9, "Water");
    EXPECT_EQ(Layers::NameToLayer("Water"), 9);
    Layers::SetName(9, "");
    EXPECT_EQ(Layers::NameToLayer("Water"), -1);
    EXPECT_THROW(Layers::SetName(32, "X"), std::out_of_range);
    EXPECT_THROW(Layers::SetName(-1, "X"), std::out_of_range);
    // 33 names, one more than the table holds.
    EXPECT_THROW(Layers::Define({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
                                 "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29",
                                 "30", "31", "32"}),
                 std::out_of_range);
    Testing::DefineTestLayers();
}

TEST(Layers, IgnoredLayerPairsHoldEitherWayRoundUntilTheTableIsDefinedAgain) {
    Layers::Define({"Default", "Enemy", "Parachute"});
    Layers::IgnoreCollision(1, 2);
    Layers::IgnoreCollision(1, 1);
    EXPECT_TRUE(Layers::GetIgnoreCollision(2, 1));
    EXPECT_TRUE(Layers::GetIgnoreCollision(1, 1));
    EXPECT_FALSE(Layers::GetIgnoreCollision(2, 2));
    EXPECT_FALSE(Layers::GetIgnoreCollision(0, 1));
    // Layer 1 ignores itself and 2, so it loses both bits; layer 2 still meets itself and loses
    // only bit 1.
    EXPECT_EQ(Layers::ContactMask(1), Layers::All & ~Layers::MaskOf(1) & ~Layers::MaskOf(2));
    EXPECT_EQ(Layers::ContactMask(2), Layers::All & ~Layers::MaskOf(1));
    // Set as (1, 2) and cleared as (2, 1): a pair has one state, whichever way round it is given.
    Layers::IgnoreCollision(2, 1, false);
    EXPECT_FALSE(Layers::GetIgnoreCollision(1, 2));
    EXPECT_THROW(Layers::IgnoreCollision(0, Layers::Count), std::out_of_range);
    EXPECT_THROW(Layers::GetIgnoreCollision(-1, 0), std::out_of_range);
    // Layer 1 still ignores itself up to here, so the next check shows that defining resets the
    // pairs as well as the names.
    Layers::Define({"Default", "Enemy"});
    EXPECT_FALSE(Layers::GetIgnoreCollision(1, 1));
    Testing::DefineTestLayers();
}

}  // namespace
}  // namespace Engine

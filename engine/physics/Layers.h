#pragma once
// Physics layers: 32 numbered slots with names, and masks as bit sets of layers. Every collider is on the layer of
// its scene object (GameObject::layer()); queries take a mask and never report a collider whose layer is not in it.
// Colliders of two layers make contact unless that pair of layers is set to ignore each other (every pair makes
// contact by default); queries are not affected by it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

// Bit n is set when layer n is included.
using LayerMask = std::uint32_t;

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr LayerMask All = 0xFFFFFFFFu;

    // Names slot `index` (0..31); an empty name clears it. Throws std::out_of_range for other indices.
    static void SetName(int index, std::string name);
    // The lowest slot with this name, or -1 when no slot has it.
    static int NameToLayer(std::string_view name);
    // The name of slot `index`; empty when it is unnamed or out of range.
    static std::string LayerToName(int index);
    // The mask of the named layers. An unknown name adds nothing and logs a warning.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    // The mask holding only `layer` (0 for a layer outside 0..31).
    static LayerMask MaskOf(int layer);
    static bool Contains(LayerMask mask, int layer) { return (mask & MaskOf(layer)) != 0; }

    // Sets the whole table, as the game gives it at start-up: `names` in slots 0, 1, 2, ... and every other
    // slot unnamed; every pair of layers makes contact. Throws std::out_of_range for more than Count names.
    static void Define(std::initializer_list<std::string_view> names);
    // Unnames every slot and lets every pair of layers make contact again.
    static void Clear();

    // Whether colliders on `layer1` and on `layer2` pass through each other without contact (the pair either way
    // round; a layer with itself when both are the same). Throws std::out_of_range for indices outside 0..31.
    static void IgnoreCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreCollision(int layer1, int layer2);
    // The layers whose colliders make contact with colliders on `layer` (0 for a layer outside 0..31).
    static LayerMask ContactMask(int layer);
};

}  // namespace Engine

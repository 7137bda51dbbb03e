/*
 * Keeps two tables for the whole process, one of slot names and one of contact masks, both indexed
 * by layer. Names are resolved to indices and indices to bits, from which query masks are made;
 * the contact table is changed in pairs so that it stays symmetric. Define and Clear reset both
 * tables together.
 */
#include "engine/physics/Layers.h"

#include <array>
#include <stdexcept>

#include "engine/core/Log.h"

namespace Engine {

namespace {

// A local static is built on first use, so static initialisers in other source files can already
// call in.
std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> names;
    return names;
}

std::array<LayerMask, Layers::Count>& Contacts() {
    static std::array<LayerMask, Layers::Count> contacts = [] {
        std::array<LayerMask, Layers::Count> all;
        all.fill(Layers::All);
        return all;
    }();
    return contacts;
}

void CheckIndex(int index, const char* operation) {
    if (index < 0 || index >= Layers::Count)
        throw std::out_of_range(std::string(operation) + ": layer index out of range: " + std::to_string(index));
}

}  // namespace

void Layers::SetName(int index, std::string name) {
    if (index < 0 || index >= Count) throw std::out_of_range("layer index out of range: " + std::to_string(index));
    Names()[static_cast<std::size_t>(index)] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < Count; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int index) {
    if (index < 0 || index >= Count) return {};
    return Names()[static_cast<std::size_t>(index)];
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warning(Log::Format("unknown physics layer name: '", name, "'"));
            // The known names still count; if none is known the mask is 0, which includes no
            // layer.
            continue;
        }
        mask |= MaskOf(layer);
    }
    return mask;
}

LayerMask Layers::MaskOf(int layer) {
    if (layer < 0 || layer >= Count) return 0;
    // The one is unsigned so that layer 31 can be shifted into the top bit; layer 3 gives 8.
    return LayerMask{1} << layer;
}

void Layers::Define(std::initializer_list<std::string_view> names) {
    if (names.size() > static_cast<std::size_t>(Count))
        throw std::out_of_range("Layers::Define: more than " + std::to_string(Count) + " layer names");
    // Comes after the count check, so too many names throw with the old table intact. It also
    // undoes earlier IgnoreCollision calls, which must therefore follow Define.
    Clear();
    int index = 0;
    for (std::string_view name : names) SetName(index++, std::string(name));
}

void Layers::Clear() {
    for (auto& name : Names()) name.clear();
    Contacts().fill(All);
}

void Layers::IgnoreCollision(int layer1, int layer2, bool ignore) {
    CheckIndex(layer1, "Layers::IgnoreCollision");
    CheckIndex(layer2, "Layers::IgnoreCollision");
    auto& contacts = Contacts();
    auto& mask1 = contacts[static_cast<std::size_t>(layer1)];
    auto& mask2 = contacts[static_cast<std::size_t>(layer2)];
    // Both directions are written: ignoring 2 and 5 clears bit 5 in entry 2 and bit 2 in entry 5.
    // For a layer with itself both references name the same entry, and the second write changes
    // nothing.
    if (ignore) {
        mask1 &= ~MaskOf(layer2);
        mask2 &= ~MaskOf(layer1);
    } else {
        mask1 |= MaskOf(layer2);
        mask2 |= MaskOf(layer1);
    }
}

bool Layers::GetIgnoreCollision(int layer1, int layer2) {
    CheckIndex(layer1, "Layers::GetIgnoreCollision");
    CheckIndex(layer2, "Layers::GetIgnoreCollision");
    // One direction is enough to read because IgnoreCollision keeps both in step.
    return !Contains(Contacts()[static_cast<std::size_t>(layer1)], layer2);
}

LayerMask Layers::ContactMask(int layer) {
    if (layer < 0 || layer >= Count) return 0;
    return Contacts()[static_cast<std::size_t>(layer)];
}

}  // namespace Engine

#include "engine/physics/Layers.h"

#include <array>
#include <stdexcept>

#include "engine/core/Log.h"

namespace Engine {

namespace {

std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> names;
    return names;
}

}  // namespace

void Layers::SetName(int index, std::string name) {
    if (index < 0 || index >= Count) throw std::out_of_range("layer index out of range: " + std::to_string(index));
    Names()[static_cast<std::size_t>(index)] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) {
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
            continue;
        }
        mask |= MaskOf(layer);
    }
    return mask;
}

LayerMask Layers::MaskOf(int layer) {
    if (layer < 0 || layer >= Count) return 0;
    return LayerMask{1} << layer;
}

void Layers::Define(std::initializer_list<std::string_view> names) {
    if (names.size() > static_cast<std::size_t>(Count))
        throw std::out_of_range("Layers::Define: more than " + std::to_string(Count) + " layer names");
    Clear();
    int index = 0;
    for (std::string_view name : names) SetName(index++, std::string(name));
}

void Layers::Clear() {
    for (auto& name : Names()) name.clear();
}

}  // namespace Engine

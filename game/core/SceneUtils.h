#pragma once
// Small static helpers for scene-object trees, shuffles, random points on circles, straight-line movement and
// non-breaking spaces.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace Kiv::Utils {

class NodeUtils {
public:
    // Schedules the destruction of every direct child (at the end of the frame).
    static void ClearChildren(Engine::Transform& parent);
    static void ClearChildren(Engine::GameObject& parent) { ClearChildren(parent.transform()); }
    static void ClearChildrenImmediate(Engine::Transform& parent);

    // Instantiates a UI template under `parent` with unit scale at the parent's origin.
    template <typename T>
    static T& CreateUIElement(const Engine::TemplateOf<T>& prefab, Engine::Transform& parent) {
        T& element = Engine::Instantiate(prefab, &parent);
        element.transform().SetLocalScale(Engine::Vector3::one());
        element.transform().SetLocalPosition(Engine::Vector3::zero());
        return element;
    }

    // The T of each direct child in child order; null where a child has none.
    template <typename T>
    static std::vector<T*> GetChildren(const Engine::Transform& parent) {
        std::vector<T*> out;
        for (int i = 0; i < parent.childCount(); ++i) out.push_back(parent.GetChild(i).gameObject().GetComponent<T>());
        return out;
    }

    static void SetLayerRecursive(Engine::GameObject& parent, int layer) { parent.SetLayerRecursively(layer); }
};

class ShuffleUtils {
public:
    // A new list ordered by an independent uniform key per element; equal keys keep their order.
    template <typename T>
    static std::vector<T> Shuffle(const std::vector<T>& list) {
        std::vector<std::pair<float, std::size_t>> keys;
        keys.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) keys.emplace_back(Engine::Random::Value(), i);
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T> out;
        out.reserve(list.size());
        for (auto& k : keys) out.push_back(list[k.second]);
        return out;
    }

    template <typename T>
    static std::vector<T> ShuffleSlice(const std::vector<T>& list, int count) {
        auto shuffled = Shuffle(list);
        if (count >= 0 && static_cast<std::size_t>(count) < shuffled.size()) shuffled.resize(static_cast<std::size_t>(count));
        return shuffled;
    }
};

class PositionRandomUtils {
public:
    // A point on the horizontal circle of that radius around the origin, at a uniform random bearing.
    static Engine::Vector3 GetRandomPosInCircle(float radius);
    static Engine::Vector3 GetRandomPosInCircle(float minRadius, float maxRadius);
};

class MoveUtils {
public:
    // Moves straight toward the target by speed × frame time; snaps onto it and returns true once closer than
    // one step.
    static bool Move3D(Engine::Transform& transform, float moveSpeed, Engine::Vector3 targetPosition);
};

class NoBreakingSpaceUtils {
public:
    static const std::string NO_BREAKING_SPACE;  // U+00A0 in UTF-8
    // Every U+0020 space becomes U+00A0 so a label never breaks its line there.
    static std::string ReplaceSpace(const std::string& text);
};

}  // namespace Kiv::Utils

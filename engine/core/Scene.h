#pragma once
// A loaded scene: a name and the root objects it owns.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return _name; }
    const std::vector<std::unique_ptr<GameObject>>& RootObjects() const { return _roots; }
    // The first object of this scene with the name that is active in the hierarchy, depth first.
    GameObject* Find(std::string_view name) const;

private:
    friend class Transform;
    friend class Runtime;

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace Engine

#pragma once
// Templates: builders that create a fresh object tree (components and their tuning values) under a parent.
// Creating from a template is calling its builder inside a build, so that Awake and OnEnable of the new
// components run once the whole tree is built, with every field already set.
#include <functional>
#include <map>
#include <string>

namespace Engine {

class GameObject;

struct Template {
    std::string name;                         // name of the created root object
    std::function<void(GameObject&)> build;  // adds components and children to the root

    explicit operator bool() const { return static_cast<bool>(build); }
};

// A template whose root carries a component of type T: creating it gives that component ("a prefab of T").
template <typename T>
struct TemplateOf {
    Template base;

    const std::string& name() const { return base.name; }
    explicit operator bool() const { return static_cast<bool>(base); }
};

// Templates reachable by resource path ("CommonPrefabs/Prompt").
class TemplateRegistry {
public:
    void Register(const std::string& path, Template t);
    // Null when nothing is registered under the path.
    const Template* Find(const std::string& path) const;
    void Clear() { _templates.clear(); }

private:
    std::map<std::string, Template> _templates;
};

}  // namespace Engine

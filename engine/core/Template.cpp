/*
 * Stores templates by path; registering a path again replaces its template, and Find points into
 * the map.
 */
#include "engine/core/Template.h"

namespace Engine {

void TemplateRegistry::Register(const std::string& path, Template t) { _templates[path] = std::move(t); }

const Template* TemplateRegistry::Find(const std::string& path) const {
    auto it = _templates.find(path);
    return it == _templates.end() ? nullptr : &it->second;
}

}  // namespace Engine

/*
 * Keeps scene definitions by name and at most one waiting request, direct or asynchronous, where
 * the latest call wins. ProcessPending carries it out at the end of a frame, and each route ends
 * in Switch, which empties the active scene, builds the new one and raises sceneLoaded.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

void SceneManager::Register(const std::string& name, SceneDefinition definition) {
    _definitions[name] = std::move(definition);
}

const SceneDefinition& SceneManager::Definition(const std::string& name) const {
    auto it = _definitions.find(name);
    if (it == _definitions.end()) throw std::invalid_argument("unknown scene: " + name);
    return it->second;
}

// An unknown name throws here, before the waiting request is touched.
void SceneManager::LoadScene(const std::string& name) {
    Definition(name);
    _pendingName = name;
    _pending = true;
    _async.reset();
}

// An operation replaced by a later request makes no further progress and never reports done.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    Definition(name);
    _async = std::make_shared<AsyncOperation>();
    _async->_sceneName = name;
    _pending = false;
    return _async;
}

void SceneManager::LoadSceneNow(const std::string& name) {
    const SceneDefinition& def = Definition(name);
    for (auto& step : def.preparationSteps) step();
    Switch(name);
}

void SceneManager::Switch(const std::string& name) {
    const SceneDefinition& def = Definition(name);
    _runtime.ReplaceActiveScene(name);
    if (def.build) _runtime.Build([&] { def.build(_runtime.activeScene()); });
    Log::Info("scene loaded: " + name);
    sceneLoaded.Raise(name);
}

void SceneManager::ProcessPending() {
    if (_pending) {
        _pending = false;
        // Copied because a step or callback may call LoadScene and overwrite _pendingName.
        std::string name = _pendingName;
        const SceneDefinition& def = Definition(name);
        for (auto& step : def.preparationSteps) step();
        Switch(name);
        return;
    }
    if (!_async) return;
    auto op = _async;
    const SceneDefinition& def = Definition(op->_sceneName);
    std::size_t total = def.preparationSteps.size();
    if (op->_stepsDone < total) {
        def.preparationSteps[op->_stepsDone++]();  // one step per frame, so the loading page can animate
    }
    // With four steps and one done this is 0.225; without steps it goes straight to 0.9 and avoids
    // dividing by zero.
    op->_progress = total == 0 ? 0.9f : 0.9f * static_cast<float>(op->_stepsDone) / static_cast<float>(total);
    if (op->_stepsDone < total || !op->allowSceneActivation) return;
    // Cleared before the switch, so a load requested by a sceneLoaded handler is kept.
    _async.reset();
    Switch(op->_sceneName);
    op->_progress = 1.0f;
    op->_done = true;
}

}  // namespace Engine

#pragma once
// Loading scenes by name. A scene is registered as a definition: optional preparation steps (run one per frame
// during an asynchronous load) and a builder that creates its objects. The switch itself happens at the end of
// a frame: the old scene's objects are destroyed (except those marked to survive), then the new one is built.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace Engine {

class Scene;
class Runtime;

struct SceneDefinition {
    std::vector<std::function<void()>> preparationSteps;
    std::function<void(Scene&)> build;
};

// The progress of an asynchronous load: 0 to 0.9 while preparing, held at 0.9 until activation is allowed,
// 1 once the new scene is active.
class AsyncOperation {
public:
    float progress() const { return _progress; }
    bool isDone() const { return _done; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string _sceneName;
    std::size_t _stepsDone = 0;
    float _progress = 0;
    bool _done = false;
};

class SceneManager {
public:
    explicit SceneManager(Runtime& runtime) : _runtime(runtime) {}

    void Register(const std::string& name, SceneDefinition definition);
    bool IsRegistered(const std::string& name) const { return _definitions.count(name) > 0; }

    // Switches to the scene at the end of this frame. Throws std::invalid_argument for an unknown name.
    void LoadScene(const std::string& name);
    // Prepares the scene over the next frames and switches once prepared and allowed.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Builds the scene at once (start-up and tests).
    void LoadSceneNow(const std::string& name);

    // Raised after a scene has been built, with its name.
    Event<const std::string&> sceneLoaded;

    // Called by the runtime at the end of each frame.
    void ProcessPending();

private:
    const SceneDefinition& Definition(const std::string& name) const;
    void Switch(const std::string& name);

    Runtime& _runtime;
    std::map<std::string, SceneDefinition> _definitions;
    std::string _pendingName;
    bool _pending = false;
    std::shared_ptr<AsyncOperation> _async;
};

}  // namespace Engine

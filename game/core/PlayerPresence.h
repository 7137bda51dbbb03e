#pragma once
// Where the player is, for the code below the player's folder: the enemies aim at its camera and place
// themselves around it, the sounds are heard from its camera. The player registers itself while it lives.
#include <optional>

#include "engine/math/Vector.h"

namespace Quellfort {

class PlayerPresence {
public:
    // The player of the loaded scene; null when there is none.
    static PlayerPresence* Current() { return _current; }

    virtual Engine::Vector3 Position() const = 0;        // the player's root
    virtual Engine::Vector3 CameraPosition() const = 0;  // the player's camera
    // The right of the player's camera; none when the player has no camera.
    virtual std::optional<Engine::Vector3> CameraRight() const = 0;

protected:
    ~PlayerPresence() = default;
    void RegisterPresence() { _current = this; }
    void UnregisterPresence() {
        if (_current == this) _current = nullptr;
    }

private:
    static inline PlayerPresence* _current = nullptr;
};

}  // namespace Quellfort

#pragma once
// A sound by name. The device looks the sound data up by its name (the game's clips are synthesised at start-up
// and registered under these names); the duration tells when a clip played once has ended.
#include <string>

namespace Engine {

struct AudioClip {
    std::string name;     // empty: no clip
    float duration = 0;   // seconds one play lasts

    AudioClip() = default;
    AudioClip(std::string clipName, float durationSeconds) : name(std::move(clipName)), duration(durationSeconds) {}

    bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

}  // namespace Engine

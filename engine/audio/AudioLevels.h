#pragma once
// The player's volume levels: a master volume over everything, and one volume each for the two groups a clip
// belongs to (effects: guns, explosions, the interface, engines; music: the menu and battle loops).
namespace Engine {

enum class AudioGroup { Effects, Music };

struct AudioLevels {
    float master = 1.0f;   // 0..1
    float effects = 1.0f;  // 0..1
    float music = 0.7f;    // 0..1
    bool mute = false;     // silences everything, on top of the volumes

    float Group(AudioGroup group) const { return group == AudioGroup::Music ? music : effects; }
    bool operator==(const AudioLevels&) const = default;
};

}  // namespace Engine

#pragma once
// The game's sound bank: every clip the battle and the menu name, made by the synthesiser at start-up (in a few
// tens of milliseconds, see bench_sound) and registered with the mixer under the names the sound templates use.
// Deterministic: the same build gives the same samples.
//
// Folder: game/content/sound includes only the engine (engine/audio) and itself.
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

namespace Quellfort::Content {

struct BankClip {
    std::string name;
    std::vector<Engine::PcmClip> variants;  // played in turn (the explosions have three)
    bool loop = false;                      // made to loop without a seam

    double seconds() const { return variants.empty() ? 0 : variants.front().seconds(); }
};

// Builds every clip. Levels are balanced here: the player's own guns sit below the world's big sounds and the
// interface, so a long burst does not drown the battle.
std::vector<BankClip> BuildSoundBank();
// Registers the clips with the mixer (replacing clips of the same names).
void RegisterSoundBank(Engine::Mixer& mixer, std::vector<BankClip> bank);

}  // namespace Quellfort::Content

#pragma once
// The two music loops, stereo (interleaved) and seamless: every note is written into the loop with wrap-around,
// so what rings past the end is heard at the start. Made of simple layered patterns over 16 bars.
#include "game/content/sound/Synth.h"

namespace Quellfort::Content::Music {

// A minor at 120 beats a minute: drums, an eighth-note bass, a pad and, in the second half, an arpeggio.
// 16 bars, 32 s.
Synth::Buffer BattleLoop();
// C major at 96 beats a minute: a soft pad, a bass on the half notes and slow bell arpeggios. 16 bars, 40 s.
Synth::Buffer MenuLoop();

inline constexpr double BattleLoopSeconds = 32.0;
inline constexpr double MenuLoopSeconds = 40.0;

}  // namespace Quellfort::Content::Music

// The sound bank is built once at start-up: the whole bank must take well under 100 ms. Also the mixer's cost
// for one device buffer with a busy battle's worth of voices.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/Mixer.h"
#include "game/content/sound/Music.h"
#include "game/content/sound/SoundBank.h"
#include "game/content/sound/SoundEffects.h"

namespace {

void BM_BuildSoundBank(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Quellfort::Content::BuildSoundBank());
}
BENCHMARK(BM_BuildSoundBank)->Unit(benchmark::kMillisecond);

void BM_BattleMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Quellfort::Content::Music::BattleLoop());
}
BENCHMARK(BM_BattleMusic)->Unit(benchmark::kMillisecond);

void BM_Explosion(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Quellfort::Content::Effects::Explosion(301));
}
BENCHMARK(BM_Explosion)->Unit(benchmark::kMillisecond);

// 24 one-shots, the rotor loop and the music mixed into one 1024-frame buffer (21 ms of sound at 48 kHz).
void BM_MixBusyBuffer(benchmark::State& state) {
    Engine::Mixer mixer;
    Quellfort::Content::RegisterSoundBank(mixer, Quellfort::Content::BuildSoundBank());
    const int rotor = mixer.OpenChannel();
    mixer.PlayChannel(rotor, "helicopter_rotor", 0.8f, true);
    const int music = mixer.OpenChannel();
    mixer.PlayChannel(music, "battle_music", 1.0f, true);
    std::vector<float> out(2048);
    for (auto _ : state) {
        for (int i = 0; i < 24; ++i) mixer.PlayOneShot("explosion", 0.5f, 0.3f);
        mixer.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixBusyBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

/*
 * Renders the effects and music, scales each clip by a balancing gain and hands the finished bank
 * to the mixer. An effect's buffer goes through Mono to become a clip and through One to become a
 * named entry, while effects with several seeds gather their variants in an entry first. The music
 * loops are rendered on other threads and collected last, so BuildSoundBank returns only when they
 * are done. RegisterSoundBank then uses the bank up, moving the samples into the mixer's call.
 */
#include "game/content/sound/SoundBank.h"

#include <future>
#include <utility>

#include "game/content/sound/Music.h"
#include "game/content/sound/SoundEffects.h"
#include "game/content/sound/Synth.h"

namespace Quellfort::Content {

namespace {

// Overall gains on top of each clip's peak level, so that loudness sits where the battle needs it.
Engine::PcmClip Mono(Synth::Buffer samples, float gain) {
    // The gain multiplies a peak already set by the effect: a machine gun round normalised to 0.9
    // and given 0.5 here ends at 0.45.
    Engine::PcmClip clip;
    clip.sampleRate = Synth::SampleRate;
    clip.channels = 1;
    for (float& v : samples) v *= gain;
    clip.samples = std::move(samples);
    return clip;
}

Engine::PcmClip Stereo(Synth::Buffer samples, float gain) {
    // Scaling treats interleaved samples like any others, so Mono can do the work. The channel
    // count must then be corrected, or left and right would be read as successive mono frames.
    Engine::PcmClip clip = Mono(std::move(samples), gain);
    clip.channels = 2;
    clip.group = Engine::AudioGroup::Music;
    return clip;
}

BankClip One(std::string name, Engine::PcmClip clip, bool loop = false) {
    BankClip entry;
    entry.name = std::move(name);
    entry.variants.push_back(std::move(clip));
    entry.loop = loop;
    return entry;
}

}  // namespace

std::vector<BankClip> BuildSoundBank() {
    // The two music loops are the bulk of the work: made on threads of their own while the effects are made here.
    auto battleMusic = std::async(std::launch::async, [] { return Stereo(Music::BattleLoop(), 0.6f); });
    auto menuMusic = std::async(std::launch::async, [] { return Stereo(Music::MenuLoop(), 0.6f); });
    std::vector<BankClip> bank;
    // The player's guns fire many times a second: kept well below the enemies' big sounds.
    BankClip gun;
    gun.name = "player_gun_shot";
    for (std::uint32_t seed : {11u, 12u, 13u}) gun.variants.push_back(Mono(Effects::MachineGunShot(seed), 0.5f));
    bank.push_back(std::move(gun));
    bank.push_back(One("cannon_shot", Mono(Effects::CannonShot(), 0.8f)));
    bank.push_back(One("enemy_soldier_gun_shot", Mono(Effects::SoldierRifleBurst(), 0.75f)));
    bank.push_back(One("enemy_helicopter_gun_shot", Mono(Effects::AircraftGunVolley(), 0.75f)));
    BankClip metal;
    metal.name = "bullet_hit_metal";
    for (std::uint32_t seed : {201u, 202u}) metal.variants.push_back(Mono(Effects::BulletHitMetal(seed), 0.5f));
    bank.push_back(std::move(metal));
    bank.push_back(One("hit", Mono(Effects::HitConfirm(), 0.45f)));
    BankClip explosion;
    explosion.name = "explosion";
    for (std::uint32_t seed : {301u, 302u, 303u}) explosion.variants.push_back(Mono(Effects::Explosion(seed), 1.0f));
    bank.push_back(std::move(explosion));
    bank.push_back(One("soldier_die", Mono(Effects::SoldierDie(), 0.7f)));
    bank.push_back(One("reloading", Mono(Effects::Reloading(), 0.8f)));
    bank.push_back(One("win", Mono(Effects::Win(), 0.75f)));
    bank.push_back(One("start_game", Mono(Effects::StartGame(), 0.7f)));
    bank.push_back(One("helicopter_rotor", Mono(Effects::RotorLoop(), 0.7f), true));
    bank.push_back(One("plane_pass", Mono(Effects::PlanePass(), 0.75f)));
    bank.push_back(One("button_click", Mono(Effects::ButtonClick(), 0.5f)));
    bank.push_back(One("strengthen", Mono(Effects::Strengthen(), 0.6f)));
    // get() waits for the thread if it is still rendering and rethrows anything it threw. It can
    // be called only once on each future.
    bank.push_back(One("battle_music", battleMusic.get(), true));
    bank.push_back(One("menu_music", menuMusic.get(), true));
    return bank;
}

void RegisterSoundBank(Engine::Mixer& mixer, std::vector<BankClip> bank) {
    // The variants are moved out, so the bank is taken by value; a caller that still needs its
    // samples must pass a copy.
    for (BankClip& clip : bank) mixer.RegisterClip(clip.name, std::move(clip.variants));
}

}  // namespace Quellfort::Content

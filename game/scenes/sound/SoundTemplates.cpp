/*
 * Builds the templates of three sound components. Each template pairs a name with a builder that
 * receives the root object, adds the component and fills in its fields. The two components that
 * hold clips first get an audio source on the same root through a shared helper and keep a plain
 * pointer to it, while the third gets only an interval and a distance.
 */
#include "game/scenes/sound/SoundTemplates.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/enemies/GameSoundControl.h"
#include "game/sound/GameSound.h"
#include "game/sound/MenuGameSound.h"

namespace Quellfort::Scenes {

namespace {

// The one-shot source every sound component plays its short sounds through.
Engine::AudioSource& AddOneShotSource(Engine::GameObject& root) {
    auto& source = root.AddComponent<Engine::AudioSource>();
    // Keeps the source silent when its object wakes, so that sound starts only when a component
    // asks for it.
    source.playOnAwake = false;
    return source;
}

}  // namespace

Engine::TemplateOf<GameSound> GameSoundTemplate() {
    return {Engine::Template{"GameSound", [](Engine::GameObject& root) {
        // The source comes first because its address goes into the component below; both belong to
        // the same root object.
        Engine::AudioSource& source = AddOneShotSource(root);
        auto& sound = root.AddComponent<GameSound>();
        sound.audioSource = &source;
        sound.playerGunShotAudioClip = {"player_gun_shot", 0.18f};
        sound.cannonShotAudioClip = {"cannon_shot", 1.2f};
        sound.enemySoliderGunShotAudioClip = {"enemy_soldier_gun_shot", 0.6f};
        sound.enemyHelicopterGunShotAudioClip = {"enemy_helicopter_gun_shot", 0.35f};
        sound.battleBackgroundAudioClip = {"battle_music", 32.0f};
        sound.bulletHitMetal = {"bullet_hit_metal", 0.25f};
        sound.explosion = {"explosion", 2.0f};
        sound.soldierDie = {"soldier_die", 0.8f};
        sound.soldierDieVolumeRatio = 0.8f;
        sound.startGame = {"start_game", 1.5f};
        sound.win = {"win", 3.0f};
        sound.reloading = {"reloading", 1.0f};
        sound.hit = {"hit", 0.12f};
        sound.helicopter = {"helicopter_rotor", 1.6f};
        sound.plane = {"plane_pass", 6.0f};
        sound.soundMaxDistance = 100;
        // A tighter limit than the general one above: 30 against 100.
        sound.soldierDieSoundMaxDistance = 30;
        sound.minVolume = 0.1f;
    }}};
}

Engine::TemplateOf<GameSoundControl> GameSoundControlTemplate() {
    return {Engine::Template{"GameSoundControl", [](Engine::GameObject& root) {
        auto& control = root.AddComponent<GameSoundControl>();
        control.helicopterSoundRefreshInterval = 0.2f;
        // Separate from GameSound's soundMaxDistance of 100, so changing one leaves the other as
        // it is.
        control.helicopterSoundHearMaxDistance = 220;
    }}};
}

Engine::TemplateOf<MenuGameSound> MenuGameSoundTemplate() {
    return {Engine::Template{"MenuGameSound", [](Engine::GameObject& root) {
        Engine::AudioSource& source = AddOneShotSource(root);
        auto& sound = root.AddComponent<MenuGameSound>();
        sound.audioSource = &source;
        sound.menuBackgroundAudioClip = {"menu_music", 40.0f};
        sound.button5AudioClip = {"button_click", 0.1f};
        sound.strengthenAudioClip = {"strengthen", 1.2f};
    }}};
}

}  // namespace Quellfort::Scenes

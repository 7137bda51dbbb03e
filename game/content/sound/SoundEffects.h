#pragma once
// The battle's and the menu's sound effects, each made by the synthesiser as a mono buffer of exactly its
// length. Levels are set by peak here; the bank balances them (SoundBank.cpp).
#include <cstdint>

#include "game/content/sound/Synth.h"

namespace Quellfort::Content::Effects {

Synth::Buffer MachineGunShot(std::uint32_t seed);  // the player's machine gun, one round (seeds vary it a little)
Synth::Buffer CannonShot();          // the player's cannon and the enemy tanks' guns
Synth::Buffer SoldierRifleBurst();   // an enemy soldier's burst of five
Synth::Buffer AircraftGunVolley();   // helicopter and plane guns, four heavy rounds
Synth::Buffer BulletHitMetal(std::uint32_t seed);
Synth::Buffer HitConfirm();          // the player's bullet has hit
Synth::Buffer Explosion(std::uint32_t seed);
Synth::Buffer SoldierDie();
Synth::Buffer Reloading();
Synth::Buffer Win();
Synth::Buffer StartGame();
Synth::Buffer RotorLoop();           // seamless loop
Synth::Buffer PlanePass();
Synth::Buffer ButtonClick();
Synth::Buffer Strengthen();

}  // namespace Quellfort::Content::Effects

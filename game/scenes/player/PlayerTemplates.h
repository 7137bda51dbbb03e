#pragma once
// Templates of the player's side of the battle: the defence position (body, camera, machine gun with its
// barrels, cannon, launcher, health, buffs, camera effects, colliders on "Player"), the four projectiles, the
// two factories and the hit effects. Every tuning value of a template is set in its builder.
#include "engine/core/Template.h"
#include "game/player/AntiaircraftMissile.h"
#include "game/player/BulletFactory.h"
#include "game/player/BulletHitEffectFactory.h"
#include "game/player/CommonEnemyBulletV2.h"
#include "game/player/Player.h"
#include "game/player/PlayerCannonBulletV2.h"
#include "game/player/PlayerGunBulletV2.h"

namespace Quellfort::Scenes {

// The position, facing +z; its root is the turret's pivot (place it on the rise).
Engine::TemplateOf<Player> PlayerPositionTemplate();

Engine::TemplateOf<PlayerGunBulletV2> PlayerGunBulletTemplate();
Engine::TemplateOf<PlayerCannonBulletV2> PlayerCannonBulletTemplate();
Engine::TemplateOf<CommonEnemyBulletV2> EnemyGunBulletTemplate();
Engine::TemplateOf<CommonEnemyBulletV2> EnemyTankBulletTemplate();
Engine::TemplateOf<AntiaircraftMissile> AntiaircraftMissileTemplate();

// The factory with its pool, a "Bullets" child as the parent of live projectiles, and the four templates.
Engine::TemplateOf<BulletFactory> BulletFactoryTemplate();
// The factory with an "Effects" child as the parent of spawned effects, and every effect template.
Engine::TemplateOf<BulletHitEffectFactory> BulletHitEffectFactoryTemplate();

// Effect templates (particle systems that remove themselves once played).
Engine::Template MetalHitEffectTemplate();       // sparks: an enemy bullet on the position
Engine::Template BulletHitMetalEffectTemplate(); // sparks: a player bullet on a metal enemy
Engine::Template SandHitEffectTemplate();        // sand and dust puff
Engine::Template FleshHitEffectTemplate();       // blood and dust
Engine::Template RockHitEffectTemplate();        // chips and a grey puff off a cover rock
Engine::Template WaterSplashEffectTemplate();    // a splash on the sea surface
Engine::Template SmallExplosionEffectTemplate();
Engine::Template BigExplosionEffectTemplate();

}  // namespace Quellfort::Scenes

#pragma once
// The compass and minimap markers of the enemies: every enemy the factory spawns gets one of each, and loses
// them when it fades away.
namespace Quellfort {

class EnemyFactory;
class GameView;

// Subscribes the HUD's compass and minimap to the factory's EnemySpawned event.
void TrackSpawnedEnemies(GameView& hud, EnemyFactory& factory);

}  // namespace Quellfort

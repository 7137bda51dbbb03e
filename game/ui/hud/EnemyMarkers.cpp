/*
 * Links the enemy factory's events to the compass and minimap, for enemies spawned after the call.
 */
#include "game/ui/hud/EnemyMarkers.h"

#include "engine/core/Weak.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/EnemyFactory.h"
#include "game/ui/hud/Compass.h"
#include "game/ui/hud/GameView.h"
#include "game/ui/hud/Minimap.h"

namespace Quellfort {

void TrackSpawnedEnemies(GameView& hud, EnemyFactory& factory) {
    // The handlers may outlive the HUD, so they hold weak references and test them on each call.
    Engine::Weak<Compass> compass(hud.compass);
    Engine::Weak<Minimap> minimap(hud.minimap);
    factory.EnemySpawned.Add([compass, minimap](EnemyBase& enemy) {
        // The transform's address identifies the enemy to both views, so adding and removing must
        // pass the same pointer.
        Engine::Transform* marker = &enemy.transform();
        if (compass) compass->AddEnemy(marker);
        if (minimap) minimap->AddEnemy(marker);
        enemy.FadeAway.Add([compass, minimap, marker] {
            if (compass) compass->RemoveEnemy(marker);
            if (minimap) minimap->RemoveEnemy(marker);
        });
    });
}

}  // namespace Quellfort

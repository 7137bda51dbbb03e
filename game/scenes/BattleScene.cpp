#include "game/scenes/BattleScene.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/battle/QuellfortGame.h"
#include "game/core/BattleEvents.h"
#include "game/core/GameConfig.h"
#include "game/enemies/AirDropAreaTool.h"
#include "game/enemies/GameSoundControl.h"
#include "game/player/BulletHitEffectFactory.h"
#include "game/player/Player.h"
#include "game/player/PlayerCameraControl.h"
#include "game/progression/ControlOptions.h"
#include "game/progression/GameSettings.h"
#include "game/scenes/BayMeshCache.h"
#include "game/scenes/BayTerrain.h"
#include "game/scenes/enemies/AirDropTemplates.h"
#include "game/scenes/enemies/EnemyTemplates.h"
#include "game/scenes/hud/HudTemplates.h"
#include "game/scenes/player/PlayerTemplates.h"
#include "game/scenes/sound/SoundTemplates.h"
#include "game/sound/GameSound.h"
#include "game/ui/DialogTemplates.h"
#include "game/ui/TopUIManager.h"
#include "game/ui/hud/AttentionView.h"
#include "game/ui/hud/Compass.h"
#include "game/ui/hud/CrosshairView.h"
#include "game/ui/hud/DamageNumberContainerView.h"
#include "game/ui/hud/GameView.h"
#include "game/ui/hud/Minimap.h"

namespace Quellfort::Scenes {

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr int LandingPointCount = 9;

// Navmesh voxels of half a metre in tiles of 64 cells (32 m): the beach (about 3100 triangles) bakes in a few
// hundredths of a second; one tile over everything takes about three times as long.
Engine::NavMeshBuildSettings BattleNavMeshSettings() {
    Engine::NavMeshBuildSettings settings;
    settings.cellSize = 0.5f;
    settings.cellHeight = 0.2f;
    settings.tileSize = 64;
    return settings;
}

[[noreturn]] void Fail(const std::string& what) { throw std::logic_error("battle scene: " + what); }

// Where a file the bay's build keeps between battles lies; none when no data folder is named.
std::optional<std::filesystem::path> DataFile(const std::string& name) {
    try {
        return Engine::DataFolder::Get() / name;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Engine::GameObject& TerrainPiece(const char* name, Engine::Transform& parent, int layer, BayTerrain::Mesh mesh,
                                 const char* meshName, const char* material) {
    if (mesh.indices.empty()) Fail(std::string("the terrain piece \"") + name + "\" has no triangles");
    Engine::GameObject& object = Engine::GameObject::Create(name, &parent);
    object.SetLayer(layer);
    auto& collider = object.AddComponent<Engine::MeshCollider>(std::move(mesh.vertices), std::move(mesh.indices));
    // The bay never changes between battles: its collision trees are built once and laid out from a file after.
    if (std::optional<std::filesystem::path> file = DataFile(std::string(meshName) + "-trees.cache"))
        collider.SetTreeCacheFile(*file);
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = meshName;
    renderer.material = material;
    return object;
}

// The beach, the hills and the seabed; returns the walkable ground's collider for the navmesh.
Engine::MeshCollider& BuildTerrain(Engine::Transform& root, BayTerrain::Meshes meshes) {
    Engine::GameObject& terrain = Engine::GameObject::Create("Terrain", &root);
    Engine::GameObject& beach = TerrainPiece("Beach", terrain.transform(), GameConfig::LAYER_GROUND(),
                                             std::move(meshes.ground), "terrain_beach", "sand");
    Engine::GameObject& hills = TerrainPiece("Hills", terrain.transform(), GameConfig::LAYER_MOUNTING(),
                                             std::move(meshes.hills), "terrain_hills", "grass_rock");
    Engine::GameObject& seabed = TerrainPiece("Seabed", terrain.transform(), GameConfig::LAYER_DEFAULT(),
                                              std::move(meshes.seabed), "terrain_seabed", "seabed");
    // The collision of the three is laid out on another core while the rest of the scene is built.
    auto& ground = *beach.GetComponent<Engine::MeshCollider>();
    Engine::MeshCollider::PrepareShapes(
        {&ground, hills.GetComponent<Engine::MeshCollider>(), seabed.GetComponent<Engine::MeshCollider>()});
    return ground;
}

Engine::Transform& BuildSea(Engine::Transform& root) {
    Engine::GameObject& sea = Engine::GameObject::Create("Sea", &root);
    sea.SetLayer(GameConfig::LAYER_SEA());
    // A flat surface from well behind the mountains to SeaReach metres out, its height the sea level.
    sea.transform().SetPosition({0, BayLayout::SeaLevel, (BayLayout::SeaSouthEdge + BayLayout::SeaReach) / 2});
    sea.transform().SetLocalScale({BayLayout::SeaWidth, 1.0f, BayLayout::SeaReach - BayLayout::SeaSouthEdge});
    auto& renderer = sea.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = "sea_plane";
    renderer.material = "sea";
    renderer.castShadows = false;
    return sea.transform();
}

// Clouds high over the sea (the mesh is laid out in world metres).
void BuildClouds(Engine::Transform& root) {
    Engine::GameObject& clouds = Engine::GameObject::Create("Clouds", &root);
    auto& renderer = clouds.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = "clouds";
    renderer.material = "white";
    renderer.castShadows = false;
}

// A few knee-high rocks on the slope in front of the position, inside the ring where ground units stop (so none
// walks through them). They stop rounds from both sides and hide the legs of a unit standing behind one, never
// its body: a unit that could not be hit could never be killed, and the stage never won.
void BuildCover(Engine::Transform& root) {
    struct Rock {
        float bearing, distance, width, height, depth;
    };
    const Rock rocks[] = {{-47, 15.0f, 3.2f, 1.2f, 1.8f}, {-38, 17.0f, 2.2f, 1.1f, 1.4f}, {36, 16.0f, 3.6f, 1.1f, 2.0f}};
    Engine::GameObject& cover = Engine::GameObject::Create("Cover", &root);
    int index = 0;
    for (const Rock& rock : rocks) {
        const float rad = rock.bearing * Pi / 180.0f;
        const float x = rock.distance * std::sin(rad);
        const float z = rock.distance * std::cos(rad);
        Engine::GameObject& object = Engine::GameObject::Create("Rock_" + std::to_string(index++), &cover.transform());
        object.SetLayer(GameConfig::LAYER_DEFAULT());
        // Half sunk into the slope, turned to face the position.
        object.transform().SetPositionAndRotation({x, BayTerrain::Height(x, z) + rock.height * 0.35f, z},
                                                  Engine::Quaternion::Euler(0, rock.bearing, 0));
        const Engine::Vector3 size{rock.width, rock.height, rock.depth};
        object.AddComponent<Engine::BoxCollider>(size);
        // The look is a unit rock scaled to the collider on a child, so the collider keeps its own size.
        Engine::GameObject& look = Engine::GameObject::Create("Look", &object.transform());
        look.transform().SetLocalScale(size);
        auto& renderer = look.AddComponent<Engine::MeshRenderer>();
        renderer.mesh = "rock";
        renderer.material = "rock";
    }
}


void BakeNavMesh(Engine::Runtime& runtime, const Engine::MeshCollider& ground) {
    auto* nav = runtime.GetService<Engine::NavigationService>();
    if (!nav) Fail("the runtime has no NavigationService");
    // The ground's colliders are not awake until the scene's build ends, so their triangles are read directly.
    const auto collect = [&ground](std::vector<Engine::Vector3>& vertices, std::vector<int>& indices) {
        ground.CollectWorldTriangles(vertices, indices);
    };
    // The bay never changes between battles: its mesh is baked once and read back from the data folder after.
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    Engine::NavCacheStatus cache = Engine::NavCacheStatus::Missing;
    const std::optional<std::filesystem::path> cacheFile = DataFile("bay-navmesh.cache");
    const bool ready = cacheFile ? nav->BakeFromCached(collect, BattleNavMeshSettings(), *cacheFile, &cache, &error)
                                 : nav->BakeFrom(collect, BattleNavMeshSettings(), &error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!ready) Fail("the navmesh bake of the beach failed: " + error);
    const bool loaded = cache == Engine::NavCacheStatus::Loaded;
    Engine::Log::Info(Engine::Log::Format("battle scene: navmesh ", loaded ? "read from the cache" : "baked", " in ",
                                          seconds, " s"));
}

LandingArea& BuildShore(Engine::Transform& root) {
    Engine::GameObject& object = Engine::GameObject::Create("LandingArea", &root);
    LandingArea& area = BuildLandingArea(object, BayTerrain::LandingPoints(LandingPointCount));
    area.Validate();
    return area;
}

// The air-drop sector in front of the position, for the transport planes' drop tool: the marker stands at the
// position and its "DirectionPoint" child gives the sector's middle direction (north).
AirDropAreaTool& BuildAirDropMarker(Engine::Transform& root) {
    Engine::GameObject& marker = Engine::GameObject::Create("AirDropArea", &root);
    return BuildAirDropAreaTool(marker, {Engine::Vector3::forward(), BayLayout::AirDropAngleRange,
                                         BayLayout::AirDropMinRadius, BayLayout::AirDropMaxRadius});
}

// The HUD and the dialog layers are canvases of their own at the top of the scene.
GameView& BuildHud() {
    Engine::Instantiate(DialogContainerTemplate());
    Engine::Instantiate(TopUIManagerTemplate());
    return Engine::Instantiate(GameViewTemplate());
}

// An explosion is heard, shown and felt: its sound, its effect and a camera shake by distance.
void Explode(Engine::Vector3 position, float scale, bool big) {
    if (GameSound* sound = GameSound::Instance()) sound->PlayExplosion(position);
    if (BulletHitEffectFactory* effects = BulletHitEffectFactory::Instance()) {
        if (big)
            effects->SpawnBigExplosionEffect(position, scale);
        else
            effects->SpawnSmallExplosionEffect(position, scale);
    }
    if (Player* player = Player::Instance(); player && player->playerCameraControl)
        player->playerCameraControl->ShakeCamera(position);
}

// The battle's events to the sound, the effects, the camera and the HUD.
void WireBattleEvents(BattleEvents& events, GameView& gameView) {
    Engine::Weak<GameView> hud(&gameView);
    events.SmallExplosion.Add([](Engine::Vector3 position, float scale) { Explode(position, scale, false); });
    events.BigExplosion.Add([](Engine::Vector3 position, float scale) { Explode(position, scale, true); });
    events.EnemyHit.Add([hud] {
        if (hud && hud->crosshairView) hud->crosshairView->ShowHitMark();
        if (GameSound* sound = GameSound::Instance()) sound->PlayHit();
    });
    events.DamageDealt.Add([hud](Engine::Vector3 position, int damage) {
        if (damage <= 0) return;
        if (hud && hud->damageNumberContainerView) hud->damageNumberContainerView->CreateDamageNumber(position, -damage);
    });
    events.TroopshipWarning.Add([hud] {
        if (hud && hud->attentionView) hud->attentionView->WarnTroopship();
    });
    events.AirAttackWarning.Add([hud] {
        if (hud && hud->attentionView) hud->attentionView->WarnAirAttack();
    });
    events.AirDropWarning.Add([hud] {
        if (hud && hud->attentionView) hud->attentionView->WarnAirDrop();
    });
    events.BattleStarting.Add([hud] {
        if (hud) {
            if (hud->compass) hud->compass->ClearEnemies();
            if (hud->minimap) hud->minimap->ClearEnemies();
            if (hud->damageNumberContainerView) hud->damageNumberContainerView->ClearDamageNumbers();
        }
        if (Kiv::Common::TopUIManager* top = Kiv::Common::TopUIManager::Instance(); top && top->prompt)
            top->prompt->Hide();
    });
    events.BattleWon.Add([] {
        if (GameSound* sound = GameSound::Instance()) sound->PlayWin();
    });
}

void BuildDriver(Engine::Transform& root, GameView& gameView, Engine::Transform& sea, Engine::Transform& bullets,
                 Engine::Transform& effects) {
    Engine::GameObject& object = Engine::GameObject::Create("QuellfortGame", &root);
    WireBattleEvents(object.AddComponent<BattleEvents>(), gameView);
    QuellfortGame& game = object.AddComponent<QuellfortGame>();
    game.bulletParent = &bullets;
    game.effectParent = &effects;
    Engine::Weak<GameView> hud(&gameView);
    game.playerHud = [hud]() -> IPlayerHud* { return hud.Get(); };
    game.sea = &sea;
    game.gameOverDialogPrefab = GameOverDialogTemplate();
    game.gameOverWaitingDialogPrefab = GameOverWaitingDialogTemplate();
    game.limitEnemyCount = 30;
    if (!game.gameOverDialogPrefab || !game.gameOverWaitingDialogPrefab) Fail("a game-over dialog template is empty");
}

}  // namespace

void AddWorldServices(Engine::Runtime& runtime) {
    if (!runtime.GetService<Engine::PhysicsWorld>()) runtime.AddService<Engine::PhysicsWorld>();
    if (!runtime.GetService<Engine::NavigationService>()) runtime.AddService<Engine::NavigationService>();
}

void AddInputServices(Engine::Runtime& runtime) {
    auto* input = runtime.GetService<Engine::InputService>();
    if (!input) input = &runtime.AddService<Engine::InputService>();
    ApplyBindings(*input);  // the player's key bindings, and the gamepad's
    if (!runtime.GetService<Engine::EventSystem>()) runtime.AddService<Engine::EventSystem>(*input);
    if (!runtime.GetService<Engine::AudioService>()) runtime.AddService<Engine::AudioService>();
}

void AddBattleServices(Engine::Runtime& runtime) {
    DefineGameSettings();
    AddWorldServices(runtime);
    AddInputServices(runtime);
}

void BuildBattleScene(Engine::Runtime& runtime) {
    AddBattleServices(runtime);
    Engine::GameObject& root = Engine::GameObject::Create("Battle");
    Engine::Transform& world = root.transform();

    // The bay's meshes come from the data folder's file on the game's thread: read back they cost less than a
    // thread to read them would (a first battle builds them, its heights on two threads).
    BayMeshLoad bay = LoadOrBuildBayMeshes(DataFile("bay-meshes.cache"));
    if (!bay.note.empty()) Engine::Log::Info(bay.note);
    if (!bay.warning.empty()) Engine::Log::Warning(bay.warning);
    Engine::MeshCollider& ground = BuildTerrain(world, std::move(bay.meshes));
    Engine::Transform& sea = BuildSea(world);
    BuildClouds(world);
    BuildCover(world);
    BakeNavMesh(runtime, ground);
    LandingArea& landingArea = BuildShore(world);
    AirDropAreaTool& airDropArea = BuildAirDropMarker(world);

    GameView& gameView = BuildHud();
    Player& player = Engine::Instantiate(PlayerPositionTemplate(), &world);
    player.transform().SetPositionAndRotation(Engine::Vector3::zero(), Engine::Quaternion::identity());

    BulletFactory& bulletFactory = Engine::Instantiate(BulletFactoryTemplate(), &world);
    BulletHitEffectFactory& effectFactory = Engine::Instantiate(BulletHitEffectFactoryTemplate(), &world);
    if (!bulletFactory.bulletParent) Fail("the bullet factory has no bullet parent");
    if (!effectFactory.effectParent) Fail("the hit effect factory has no effect parent");

    Engine::GameObject& enemies = Engine::GameObject::Create("Enemies", &world);
    Engine::GameObject& factoryObject = Engine::GameObject::Create("EnemyFactory", &world);
    BuildEnemyFactory(factoryObject, enemies.transform(), landingArea, &gameView, &sea, &airDropArea);

    Engine::Instantiate(GameSoundTemplate(), &world);
    Engine::Instantiate(GameSoundControlTemplate(), &world);

    BuildDriver(world, gameView, sea, bulletFactory.bulletParent->transform(), effectFactory.effectParent->transform());
}

std::string RegisterBattleScene(Engine::Runtime& runtime) {
    DefineGameSettings();
    const std::string name = GameSceneKey();
    runtime.scenes.Register(name, {{}, [&runtime](Engine::Scene&) { BuildBattleScene(runtime); }});
    return name;
}

}  // namespace Quellfort::Scenes

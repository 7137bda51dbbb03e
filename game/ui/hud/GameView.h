#pragma once
// The root of the battle HUD: holds the views that the player and the battle driver reach, hides the reloading
// view at the start and opens the pause dialog from the pause button, and by itself when the window loses focus
// during play.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "game/player/IPlayerHud.h"

namespace Engine {
class GameObject;
}

namespace Kiv::Common {
class Dialog;
}

namespace Quellfort {

class Compass;
class AmmoView;
class ReloadingView;
class Minimap;
class CrosshairView;
class CommonCoolDownImageView;
class MissileLaunchButtonView;
class DamageNumberContainerView;
class AttentionView;
class FeedbackFlashView;
class PlayerHpBar;
class EnemyCountBar;
class StageStateView;
class BuffContainerView;
class TelescopeControlView;
class WeaponSwitchView;
class AudioControlView;

class GameView : public Engine::Component, public IPlayerHud {
public:
    // Views of the HUD, set by the HUD builder; they live exactly as long as the HUD.
    Compass* compass = nullptr;
    AmmoView* ammoView = nullptr;
    ReloadingView* reloadingView = nullptr;
    Minimap* minimap = nullptr;
    Engine::Weak<Kiv::Common::Dialog> gameSettingDialog;  // the pause dialog
    CrosshairView* crosshairView = nullptr;
    Engine::Weak<Engine::GameObject> autoFireView;  // the auto-fire toggle's object (AutoFireView on it)
    CommonCoolDownImageView* fireCoolDownView = nullptr;
    MissileLaunchButtonView* missileLaunchButtonView = nullptr;
    DamageNumberContainerView* damageNumberContainerView = nullptr;
    AttentionView* attentionView = nullptr;

    // The other views of the HUD (they find their data themselves; listed here for tests and tools).
    FeedbackFlashView* feedbackFlashView = nullptr;
    PlayerHpBar* playerHpBar = nullptr;
    EnemyCountBar* enemyCountBar = nullptr;
    StageStateView* stageStateView = nullptr;
    BuffContainerView* buffContainerView = nullptr;
    TelescopeControlView* telescopeControlView = nullptr;
    WeaponSwitchView* weaponSwitchView = nullptr;
    AudioControlView* audioControlView = nullptr;

    // Hides the reloading view's object before the first frame (the builder sets the fields after creating the
    // component).
    void Start() override;
    // The player's weapons, auto-fire toggle and cool-downs on the views above (each absent view shows nothing).
    void SubscribeWeapon(WeaponBase& weapon) override;
    void ShowAutoFire(bool shown) override;
    void RefreshMissileButton(bool isCoolDown, float coolDownRatio) override;
    void RefreshFireCoolDown(bool visible, float coolDownRatio) override;

    // Bound to the pause button: opens the pause dialog.
    void OnGamePauseButtonClick();
    // Pauses a running battle when the window loses focus.
    void Update() override;
};

}  // namespace Quellfort

/*
 * Assembles the battle interface in code, as trees of game objects that come into being when a
 * template is instantiated. Small helpers place rectangles, images and labels, and one builder per
 * HUD part attaches its view component, wires the widgets into it and stores its address in the
 * GameView on the root. The views therefore hold plain pointers into the same tree, and their
 * run-time behaviour is driven from elsewhere. Build order matters, because later siblings are
 * drawn over earlier ones. Dialog builders work the same way but start from a shared panel, and
 * the pause dialog is instantiated inside the HUD itself.
 */
#include "game/scenes/hud/HudTemplates.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VirtualButton.h"
#include "game/core/UiBuild.h"
#include "game/menu/options/LeftHandedLayout.h"
#include "game/menu/options/OptionsDialog.h"
#include "game/player/AutoFireView.h"
#include "game/player/CommonGameInputButtonView.h"
#include "game/player/DeviceAimInput.h"
#include "game/player/PlayerBuffControl.h"
#include "game/player/TouchMoveInput.h"
#include "game/progression/ControlOptions.h"
#include "game/ui/Dialog.h"
#include "game/ui/GameOverAbilityPointView.h"
#include "game/ui/hud/AmmoView.h"
#include "game/ui/hud/AttentionView.h"
#include "game/ui/hud/AudioControlView.h"
#include "game/ui/hud/BuffContainerView.h"
#include "game/ui/hud/BuffItemView.h"
#include "game/ui/hud/CommonCoolDownImageView.h"
#include "game/ui/hud/Compass.h"
#include "game/ui/hud/CompassElement.h"
#include "game/ui/hud/CrosshairView.h"
#include "game/ui/hud/DamageNumber.h"
#include "game/ui/hud/DamageNumberContainerView.h"
#include "game/ui/hud/EnemyCountBar.h"
#include "game/ui/hud/FeedbackFlashView.h"
#include "game/ui/hud/HudLayout.h"
#include "game/ui/hud/Minimap.h"
#include "game/ui/hud/MissileLaunchButtonView.h"
#include "game/ui/hud/PlayerHpBar.h"
#include "game/ui/hud/ReloadingView.h"
#include "game/ui/hud/StageStateView.h"
#include "game/ui/hud/TelescopeControlView.h"
#include "game/ui/hud/WeaponSwitchView.h"

namespace Quellfort::Scenes {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// Colours are red, green, blue and alpha, each from 0 to 1; an alpha below 1 lets what lies
// beneath show through.
constexpr Color kPanelColor{0.10f, 0.12f, 0.16f, 0.95f};
constexpr Color kButtonColor{0.15f, 0.18f, 0.22f, 0.8f};
constexpr Color kGameButtonColor{0.5f, 0.58f, 0.68f, 0.85f};  // the round buttons' sprites carry their own dark face
constexpr Color kCoverColor{0, 0, 0, 0.55f};
constexpr Color kEnemyColor{1, 0.25f, 0.2f, 1};
constexpr Color kWarningColor{1, 0.8f, 0.1f, 1};
constexpr float kAttentionSeconds = 3;  // one warning's appear, hold and fade

// A full-parent rectangle child.
GameObject& Layer(GameObject& parent, const char* name) {
    GameObject& child = UiBuild::Child(parent, name);
    UiBuild::Stretch(child);
    return child;
}

// Placed rectangles have their pivot at their anchor: a bottom-right element's position is its bottom-right
// corner, measured from the screen's bottom-right corner.

// A fixed-size child with an image that lets the pointer through.
Engine::Image& Graphic(GameObject& parent, const char* name, Vector2 anchor, Vector2 size, Vector2 position,
                       Color color, const char* sprite = "") {
    GameObject& child = UiBuild::Child(parent, name);
    UiBuild::Place(child, anchor, size, position);
    // The `false` keeps the image out of pointer hits. Decorations made here are laid over buttons
    // and the drag area, and would otherwise swallow their presses.
    Engine::Image& image = UiBuild::AddPanel(child, color, false);
    image.sprite = sprite;
    return image;
}

// Makes a Graphic and switches it to the filled type, so that a bar or ring can be drawn in part.
// `size` is the size when completely full. Radial callers set `fillOrigin` themselves afterwards,
// because only they need a starting edge.
Engine::Image& FilledImage(GameObject& parent, const char* name, Vector2 anchor, Vector2 size, Vector2 position,
                           Color color, Engine::Image::FillMethod method, const char* sprite = "") {
    Engine::Image& image = Graphic(parent, name, anchor, size, position, color, sprite);
    image.type = Engine::Image::Type::Filled;
    image.fillMethod = method;
    return image;
}

// A label in its own fixed rectangle.
Engine::Text& Label(GameObject& parent, const char* name, const std::string& text, int fontSize, Vector2 anchor,
                    Vector2 size, Vector2 position, Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter,
                    Color color = Color::white()) {
    GameObject& box = UiBuild::Child(parent, name);
    UiBuild::Place(box, anchor, size, position);
    // The text sits in a child of the box, not on the box itself. The returned reference is thus
    // one level below the rectangle that was placed, which LabelBox relies on.
    return UiBuild::AddLabel(box, "Text", text, fontSize, alignment, color);
}

// The same label's own rectangle object (for views that show and hide labels).
GameObject& LabelBox(GameObject& parent, const char* name, const std::string& text, int fontSize, Vector2 size) {
    // Goes up from the text to its box, so that hiding the returned object hides the whole label.
    // Adding another level between box and text would make this return the wrong object.
    return Label(parent, name, text, fontSize, {0.5f, 0.5f}, size, {}).transform().parent()->gameObject();
}

// A round on-screen game button that holds the virtual button while pressed and shrinks when pressed.
GameObject& GameButton(GameObject& parent, const char* buttonName, const char* caption, Vector2 position,
                       float size) {
    // `buttonName` serves three purposes: the object's name, the virtual button that is held, and
    // the sprite's suffix, so "Fire" looks for "button_Fire". Renaming a button therefore means
    // renaming its sprite and whatever reads that virtual button.
    GameObject& button = UiBuild::Child(parent, buttonName);
    // Anchored at the bottom-right corner, so `position` normally has a negative x and a positive
    // y.
    UiBuild::Place(button, {1, 0}, {size, size}, position);
    UiBuild::AddPanel(button, kGameButtonColor).sprite = std::string("button_") + buttonName;
    button.AddComponent<Engine::VirtualButton>().buttonName = buttonName;
    button.AddComponent<Quellfort::CommonGameInputButtonView>();
    UiBuild::AddLabel(button, "Caption", caption, 40);
    return button;
}

// Puts the view on the button and the cover in a child. Pass the button's own size, or the cover
// will not match its edge. The cover is made after the caption and so darkens it too, while
// presses still reach the button through it.
CommonCoolDownImageView& CoolDownCover(GameObject& button, float size) {
    auto& view = button.AddComponent<CommonCoolDownImageView>();
    // A round cover over the round button, filled radially as the cool-down runs.
    Engine::Image& cover = FilledImage(button, "CoolDown", {0.5f, 0.5f}, {size, size}, {}, kCoverColor,
                                       Engine::Image::FillMethod::Radial360, "button_cover");
    cover.fillOrigin = Engine::Image::Radial360Top;
    // Starts hidden, as no cool-down is running when the HUD is built; the view keeps a pointer to
    // the cover so that it can be shown later.
    cover.gameObject().SetActive(false);
    view.coolDownImage = &cover;
    return view;
}

// ---- element templates ----

Engine::TemplateOf<DirectionCompassElement> DirectionElementTemplate() {
    // Like the other element templates, this only describes the object: the lambda runs for each
    // instance made. It captures nothing, so the template depends on no object that was alive when
    // it was created. The component named in TemplateOf has to be added by the builder.
    return {{"DirectionCompassElement", [](GameObject& root) {
                 UiBuild::Place(root, {0.5f, 0.5f}, {90, 50});
                 auto& element = root.AddComponent<DirectionCompassElement>();
                 element.text = &UiBuild::AddLabel(root, "Text", "", HudLayout::MinFontSize);
             }}};
}

Engine::TemplateOf<EnemyCompassElement> EnemyElementTemplate() {
    return {{"EnemyCompassElement", [](GameObject& root) {
                 // Anchor and pivot are in the centre, so an element's position is an offset from
                 // the middle of the zero-sized parent that the compass gives it.
                 UiBuild::Place(root, {0.5f, 0.5f}, {16, 16});
                 UiBuild::AddPanel(root, kEnemyColor, false).sprite = "compass_enemy";
                 root.AddComponent<EnemyCompassElement>();
             }}};
}

Engine::TemplateOf<EnemyMinimapElement> MinimapDotTemplate() {
    return {{"EnemyMinimapElement", [](GameObject& root) {
                 UiBuild::Place(root, {0.5f, 0.5f}, {10, 10});  // the element sizes itself by the kind
                 UiBuild::AddPanel(root, kEnemyColor, false).sprite = "minimap_enemy";
                 root.AddComponent<EnemyMinimapElement>();
             }}};
}

Engine::TemplateOf<DamageNumber> DamageNumberTemplate() {
    return {{"DamageNumber", [](GameObject& root) {
                 UiBuild::Place(root, {0.5f, 0.5f}, {200, 60});
                 auto& number = root.AddComponent<DamageNumber>();
                 number.canvasGroup = &root.AddComponent<Engine::CanvasGroup>();
                 // Numbers appear above the drag area; without this, one popping up under a finger
                 // could take a drag meant for aiming or moving.
                 number.canvasGroup->blocksRaycasts = false;
                 number.numberText = &UiBuild::AddLabel(root, "Text", "", 48, Engine::TextAnchor::MiddleCenter,
                                                        {1, 0.9f, 0.3f, 1});
                 number.numberText->outlineWidth = 3;  // readable over sky, sand and fire alike
             }}};
}

Engine::TemplateOf<BuffItemView> BuffItemTemplate() {
    return {{"BuffItemView", [](GameObject& root) {
                 // The pivot is the top-left corner, unlike the centred elements above, so an
                 // item's position is where its left and top edges begin within the buff row.
                 UiBuild::Place(root, {0, 1}, {80, 80});
                 auto& item = root.AddComponent<BuffItemView>();
                 item.iconImage = &Graphic(root, "Icon", {0.5f, 0.5f}, {80, 80}, {}, Color::white());
                 item.frontText = &Label(root, "Time", "", HudLayout::MinFontSize, {0.5f, 0.5f}, {80, 80}, {});
                 item.frontText->outlineWidth = 2;
             }}};
}

// A two-state machine: the idle state is left on the trigger, and the warning state returns by
// itself on its exit time. One trigger thus gives one warning of 3 seconds and then idle again. No
// transition leads from the warning state back into itself, so a trigger that arrives during a
// warning does not restart it. State and trigger names shared with AttentionView come from its
// constants to keep both sides in step.
std::shared_ptr<const Engine::AnimatorController> AttentionController() {
    auto controller = std::make_shared<Engine::AnimatorController>("AttentionView");
    controller->AddState(AttentionView::NONE_STATE, 1, true);
    controller->AddState("AttentionView_Appear", kAttentionSeconds, false);
    controller->AddTrigger(AttentionView::APPEAR_TRIGGER);
    controller->AddTransition(AttentionView::NONE_STATE, "AttentionView_Appear")
        .WhenTrigger(AttentionView::APPEAR_TRIGGER);
    controller->AddTransition("AttentionView_Appear", AttentionView::NONE_STATE).ExitTime(1);
    return controller;
}

// ---- HUD parts ----

void BuildDragArea(GameObject& root) {
    // Has to be built before the other parts: it covers the whole parent, so if it were a later
    // sibling it would lie over the buttons and take their presses.
    GameObject& area = Layer(root, "TouchMoveInput");
    UiBuild::AddPanel(area, Color::clear());  // catches the drags that reach no control
    area.AddComponent<TouchMoveInput>();
    area.AddComponent<DeviceAimInput>();  // the gamepad's stick and mouse-look aim through the same area
}

void BuildCrosshair(GameObject& root, GameView& view) {
    GameObject& holder = UiBuild::Child(root, "Crosshair");
    UiBuild::Place(holder, {0.5f, 0.5f}, {120, 120});
    auto& crosshair = holder.AddComponent<CrosshairView>();
    // Set before the image is made, since the image takes its starting colour from `colorNormal`.
    crosshair.colorNormal = {1, 1, 1, 0.9f};
    crosshair.colorTargetInSight = {1, 0.2f, 0.15f, 1};
    crosshair.crosshairImage = &Graphic(holder, "CrosshairImage", {0.5f, 0.5f}, {55, 55}, {}, crosshair.colorNormal,
                                        "crosshair");
    GameObject& hitMark = UiBuild::Child(holder, "HitMark");
    UiBuild::Place(hitMark, {0.5f, 0.5f}, {70, 70});
    UiBuild::AddPanel(hitMark, Color::white(), false).sprite = "hit_mark";
    // The canvas group lets the view fade the hit mark as a whole without touching the sprite's
    // colour.
    crosshair.hitMarkCanvasGroup = &hitMark.AddComponent<Engine::CanvasGroup>();
    view.crosshairView = &crosshair;
}

void BuildFeedbackFlash(GameObject& root, GameView& view) {
    // The flash and the vignette both cover the full parent and are stacked above the drag area.
    // Their panels therefore pass `false` to let the pointer through; otherwise each hit or heal
    // would interrupt the player's drag while the effect is visible.
    GameObject& holder = Layer(root, "FeedbackFlash");
    auto& flash = holder.AddComponent<FeedbackFlashView>();
    flash.damageFlashColor = {1, 0.1f, 0.05f, 1};
    flash.healFlashColor = {0.3f, 1, 0.4f, 1};
    GameObject& flashObject = Layer(holder, "Flash");
    flash.flashImage = &UiBuild::AddPanel(flashObject, Color::white(), false);
    flash.flashCanvasGroup = &flashObject.AddComponent<Engine::CanvasGroup>();
    // Both effects start inactive, and the view reaches them through their canvas groups. Wire
    // those groups before anything tries to play an effect.
    flashObject.SetActive(false);
    GameObject& vignette = Layer(holder, "Vignette");
    UiBuild::AddPanel(vignette, {0.8f, 0, 0, 1}, false).sprite = "vignette";
    flash.vignetteCanvasGroup = &vignette.AddComponent<Engine::CanvasGroup>();
    vignette.SetActive(false);
    view.feedbackFlashView = &flash;
}

void BuildDamageNumbers(GameObject& root, GameView& view) {
    GameObject& area = Layer(root, "DamageNumberContainer");
    auto& container = area.AddComponent<DamageNumberContainerView>();
    // The container gets a template rather than an object, so no number exists until one is
    // spawned from it.
    container.damageNumberPrefab = DamageNumberTemplate();
    view.damageNumberContainerView = &container;
}

void BuildCompass(GameObject& root, GameView& view) {
    GameObject& strip = UiBuild::Child(root, "Compass");
    // The strip hangs 20 below the top edge and is 90 high, so it ends at 110; the warnings start
    // at 130, which leaves a gap of 20.
    UiBuild::Place(strip, {0.5f, 1}, {1000, 90}, {0, -20});
    strip.AddComponent<FitToParentWidth>();  // a narrow window shrinks the strip instead of cutting it
    UiBuild::AddPanel(strip, {0, 0, 0, 0.35f}, false).sprite = "compass_strip";
    GameObject& elements = UiBuild::Child(strip, "Elements");
    // A zero-sized parent in the middle makes element positions plain offsets from the strip's
    // centre, whatever width FitToParentWidth gives the strip.
    UiBuild::Place(elements, {0.5f, 0.5f}, {0, 0});
    auto& compass = strip.AddComponent<Compass>();
    compass.directionCompassElementPrefab = DirectionElementTemplate();
    compass.enemyCompassElementPrefab = EnemyElementTemplate();
    compass.compassElementParent = &elements.transform();
    view.compass = &compass;
}

void BuildMinimap(GameObject& root, GameView& view) {
    GameObject& map = UiBuild::Child(root, "Minimap");
    // Spans from 90 to 340 below the top edge. The buff row starts at 360, so enlarging the map by
    // more than 20 would run into it.
    UiBuild::Place(map, {0, 1}, {250, 250}, {0, -90});
    UiBuild::AddPanel(map, {0, 0.1f, 0.05f, 0.5f}, false).sprite = "minimap";
    GameObject& dots = UiBuild::Child(map, "Elements");
    UiBuild::Place(dots, {0.5f, 0.5f}, {0, 0});  // origin at the map's centre, the player's place
    // Made after the dots' parent, and therefore drawn over the enemy dots, so that the player's
    // mark stays visible when an enemy is close to the centre.
    Engine::Image& myself = Graphic(map, "Myself", {0.5f, 0.5f}, {24, 24}, {}, {0.3f, 0.8f, 1, 1}, "minimap_player");
    auto& minimap = map.AddComponent<Minimap>();
    minimap.myself = &myself.transform();
    minimap.enemyMinimapElementPrefab = MinimapDotTemplate();
    minimap.minimapElementParent = &dots.transform();
    view.minimap = &minimap;
}

void BuildStatusBars(GameObject& root, GameView& view) {
    GameObject& hp = UiBuild::Child(root, "PlayerHpBar");
    // The fill is 512×44 in a 520×52 back, centred, which leaves a dark border of (520 - 512) / 2
    // = 4 on each side. Change both sizes together to keep it.
    UiBuild::Place(hp, {0, 0}, {520, 52}, {0, 0});
    UiBuild::AddPanel(hp, {0, 0, 0, 0.5f}, false);
    auto& hpBar = hp.AddComponent<PlayerHpBar>();
    hpBar.hpImage = &FilledImage(hp, "Fill", {0.5f, 0.5f}, {512, 44}, {}, {0.3f, 0.9f, 0.3f, 1},
                                 Engine::Image::FillMethod::Horizontal);
    hpBar.hpText = &Label(hp, "HpText", "", HudLayout::MinFontSize, {0.5f, 0.5f}, {512, 44}, {});
    hpBar.hpText->outlineWidth = 2;
    view.playerHpBar = &hpBar;

    GameObject& enemies = UiBuild::Child(root, "EnemyCountBar");
    // Bar and stage figures are stacked in the top-right corner: the bar covers 20 to 48 below the
    // edge, the figures 55 to 155, and the sound and pause buttons follow from 210.
    UiBuild::Place(enemies, {1, 1}, {360, 28}, {0, -20});
    UiBuild::AddPanel(enemies, {0, 0, 0, 0.5f}, false);
    auto& enemyBar = enemies.AddComponent<EnemyCountBar>();
    enemyBar.barImage = &FilledImage(enemies, "Fill", {0.5f, 0.5f}, {352, 20}, {}, kEnemyColor,
                                     Engine::Image::FillMethod::Horizontal);
    view.enemyCountBar = &enemyBar;

    GameObject& stage = UiBuild::Child(root, "StageStateView");
    UiBuild::Place(stage, {1, 1}, {360, 100}, {0, -55});
    auto& stageState = stage.AddComponent<StageStateView>();
    // A placed rectangle's pivot is its anchor, so the halves sit at the two ends with a gap between.
    stageState.completeProgressText = &Label(stage, "CompleteProgress", "0%", 40, {0, 0.5f}, {170, 90}, {});
    stageState.killEnemyCountText = &Label(stage, "KillEnemyCount", "0", 40, {1, 0.5f}, {170, 90}, {});
    view.stageStateView = &stageState;
}

void BuildAmmoAndReloading(GameObject& root, GameView& view) {
    GameObject& ammo = UiBuild::Child(root, "AmmoView");
    // The right edge lies 480 from the screen's right. The reload button reaches from 290 to 440,
    // so 40 are left between them. The texts take 140 of the 300 each and are aligned toward the
    // middle, so the two figures stay together however many digits they have.
    UiBuild::Place(ammo, {1, 0}, {300, 70}, {-480, 20});
    auto& ammoView = ammo.AddComponent<AmmoView>();
    // The rounds in the magazine on the left half, the magazine's size on the right (pivots at the anchors).
    ammoView.currentAmmoText = &Label(ammo, "CurrentAmmo", "0", 48, {0, 0.5f}, {140, 70}, {},
                                      Engine::TextAnchor::MiddleRight);
    ammoView.totalAmmoText = &Label(ammo, "TotalAmmo", "0", HudLayout::MinFontSize, {1, 0.5f}, {140, 70}, {},
                                    Engine::TextAnchor::MiddleLeft);
    view.ammoView = &ammoView;

    GameObject& reloading = UiBuild::Child(root, "ReloadingView");
    // Centred 120 below the middle and 110 high, so the ring covers 65 to 175 below it and just
    // clears the 120×120 crosshair, which ends at 60.
    UiBuild::Place(reloading, {0.5f, 0.5f}, {110, 110}, {0, -120});
    auto& reloadingView = reloading.AddComponent<ReloadingView>();
    Engine::Image& progress = FilledImage(reloading, "Progress", {0.5f, 0.5f}, {110, 110}, {}, Color::white(),
                                          Engine::Image::FillMethod::Radial360, "reload_ring");
    progress.fillOrigin = Engine::Image::Radial360Top;
    reloadingView.progressImage = &progress;
    view.reloadingView = &reloadingView;
}

void BuildWeaponButtons(GameObject& root, GameView& view) {
    // The right thumb's cluster, measured from the bottom-right corner. Fire covers 20 to 260
    // leftwards and Reload 290 to 440, a gap of 30. FireMissile starts at a height of 200, 30
    // above Reload's top at 170, and SwitchWeapon starts at 290, 30 above Fire's top at 260.
    // Resizing one button means moving its neighbours.
    GameObject& fire = GameButton(root, "Fire", "开火", {-20, 20}, 240);
    view.fireCoolDownView = &CoolDownCover(fire, 240);
    GameButton(root, "Reload", "换弹", {-290, 20}, 150);

    GameObject& switchWeapon = GameButton(root, "SwitchWeapon", "", {-50, 290}, 150);
    auto& weaponSwitch = switchWeapon.AddComponent<WeaponSwitchView>();
    // Both labels take the same rectangle on the button and are handed over in separate lists, so
    // the view can show the one and hide the other. Nothing is hidden here.
    weaponSwitch.gunViewObjs.push_back(&LabelBox(switchWeapon, "Gun", "机枪", 40, {150, 150}));
    weaponSwitch.cannonViewObjs.push_back(&LabelBox(switchWeapon, "Cannon", "火炮", 40, {150, 150}));
    view.weaponSwitchView = &weaponSwitch;

    GameObject& missile = GameButton(root, "FireMissile", "导弹", {-290, 200}, 150);
    auto& missileView = missile.AddComponent<MissileLaunchButtonView>();
    missileView.coolDownImageView = &CoolDownCover(missile, 150);
    // The ready and not-ready tints are laid over the cool-down cover because they are made after
    // it. Their alpha of 0.35 keeps the caption and the cover visible through them.
    missileView.readyGameObj =
        &Graphic(missile, "Ready", {0.5f, 0.5f}, {150, 150}, {}, {0.3f, 1, 0.4f, 0.35f}, "button_cover").gameObject();
    missileView.notReadyGameObj =
        &Graphic(missile, "NotReady", {0.5f, 0.5f}, {150, 150}, {}, {0.4f, 0.4f, 0.4f, 0.35f}, "button_cover")
             .gameObject();
    view.missileLaunchButtonView = &missileView;
}

void BuildToggles(GameObject& root, GameView& view) {
    Engine::Button& autoFireButton = UiBuild::AddTextButton(root, "AutoFire", "", {1, 0}, {150, 80}, {-290, 380});
    auto& autoFire = autoFireButton.gameObject().AddComponent<AutoFireView>();
    // With auto-fire on the button lights green behind its label, so its state reads at a glance.
    autoFire.autoFireObjs.push_back(&Graphic(autoFireButton.gameObject(), "AutoOn", {0.5f, 0.5f}, {150, 80}, {},
                                             {0.2f, 0.62f, 0.3f, 0.95f})
                                         .gameObject());
    // The manual list holds just its label, while the automatic list holds the green plate and its
    // label. The plate has to be made before the labels to be drawn behind them.
    autoFire.manualFireObjs.push_back(&LabelBox(autoFireButton.gameObject(), "Manual", "手动", HudLayout::MinFontSize, {150, 80}));
    autoFire.autoFireObjs.push_back(&LabelBox(autoFireButton.gameObject(), "Auto", "自动", HudLayout::MinFontSize, {150, 80}));
    // `autoFire` is a reference to the component, so the handler stays bound to that component
    // after this function returns. It must not be called once the component is gone. The other
    // handlers in these builders rest on the same rule.
    autoFireButton.onClick.Add([&autoFire] { autoFire.OnClick(); });
    // The GameView gets the button's object here, not the AutoFireView component, unlike the other
    // parts it points to.
    view.autoFireView = &autoFireButton.gameObject();

    Engine::Button& telescopeButton = UiBuild::AddTextButton(root, "Telescope", "", {0, 0}, {220, 80}, {0, 80});
    auto& telescope = telescopeButton.gameObject().AddComponent<TelescopeControlView>();
    // Picks up the label that AddTextButton made, so the view can change the button's own text.
    telescope.telescopeText = telescopeButton.gameObject().GetComponentInChildren<Engine::Text>();
    // The slider is a child of the root rather than of the telescope button, so it can be shown or
    // hidden on its own. It stands 40 to the right of the button, which ends at 220.
    GameObject& sliderObject = UiBuild::Child(root, "MagnificationSlider");
    UiBuild::Place(sliderObject, {0, 0}, {60, 300}, {260, 80});
    UiBuild::AddPanel(sliderObject, kButtonColor);
    auto& slider = sliderObject.AddComponent<Engine::Slider>();
    slider.direction = Engine::SlideDirection::BottomToTop;
    // The slider runs from 0 at the bottom to 1 at the top; code that reads it has to turn that
    // share into a magnification.
    slider.SetRange(0, 1);
    telescope.magnificationSlider = &slider;
    telescopeButton.onClick.Add([&telescope] { telescope.OnClick(); });
    view.telescopeControlView = &telescope;

    Engine::Button& soundButton = UiBuild::AddTextButton(root, "Sound", "", {1, 1}, {90, 90}, {-110, -210});
    auto& audio = soundButton.gameObject().AddComponent<AudioControlView>();
    // Both icons lie in the same place and start out active; the view holds both so that it can
    // choose between them.
    audio.iconOn = &Graphic(soundButton.gameObject(), "IconOn", {0.5f, 0.5f}, {60, 60}, {}, Color::white(), "sound_on")
                        .gameObject();
    audio.iconOff = &Graphic(soundButton.gameObject(), "IconOff", {0.5f, 0.5f}, {60, 60}, {}, Color::white(), "sound_off")
                         .gameObject();
    soundButton.onClick.Add([&audio] { audio.OnClick(); });
    view.audioControlView = &audio;

    Engine::Button& pause = UiBuild::AddTextButton(root, "Pause", "暂停", {1, 1}, {90, 90}, {0, -210});
    // Pausing goes through the GameView, which also holds the pause dialog; this button has no
    // view of its own.
    pause.onClick.Add([&view] { view.OnGamePauseButtonClick(); });
}

void BuildAttention(GameObject& root, GameView& view) {
    GameObject& holder = UiBuild::Child(root, "AttentionView");
    UiBuild::Place(holder, {0.5f, 1}, {900, 90}, {0, -130});
    auto& attention = holder.AddComponent<AttentionView>();
    attention.animator = &holder.AddComponent<Engine::Animator>(AttentionController());
    // Makes one hidden warning line and returns the address of its object in the tree. The three
    // lines share one rectangle, so only one can be read at a time. Their names and texts differ,
    // but colour, outline and size are kept equal here.
    auto warning = [&holder](const char* name, const char* text) {
        GameObject& object = LabelBox(holder, name, text, 48, {900, 90});
        auto* label = object.GetComponentInChildren<Engine::Text>();
        label->color = kWarningColor;
        label->outlineWidth = 3;
        object.SetActive(false);
        return &object;
    };
    attention.warnTroopship = warning("WarnTroopship", "敌方登陆舰正在接近");
    attention.warnAirAttack = warning("WarnAirAttack", "敌方空中力量来袭");
    attention.warnAirDrop = warning("WarnAirDrop", "敌方正在空降");
    view.attentionView = &attention;
}

void BuildBuffs(GameObject& root, GameView& view) {
    GameObject& list = UiBuild::Child(root, "BuffContainer");
    // The row starts 360 below the top edge, 20 under the minimap. At 80 per item, its width of
    // 400 fits five items without gaps.
    UiBuild::Place(list, {0, 1}, {400, 80}, {0, -360});
    auto& buffs = list.AddComponent<BuffContainerView>();
    buffs.buffItemViewsParent = &list.transform();
    buffs.buffItemViewPrefab = BuffItemTemplate();
    // The configuration is a component on the HUD root, so it lives as long as the HUD does, and
    // the container only points to it.
    buffs.buffConfig = &root.AddComponent<BuffConfig>();
    view.buffContainerView = &buffs;
}

void BuildPauseDialog(GameObject& root, GameView& view) {
    // Instantiated as the last child of the HUD, so it is drawn over the controls. It is
    // deactivated straight away and waits there for the pause button.
    GameSettingDialog& dialog = Engine::Instantiate(GameSettingDialogTemplate(), &root.transform());
    dialog.gameObject().SetActive(false);
    // The GameView needs the general Dialog, not the GameSettingDialog. Both sit on the same root
    // object because DialogPanel adds the first and the builder the second, which is why
    // GetComponent finds it here.
    view.gameSettingDialog = dialog.GetComponent<Kiv::Common::Dialog>();
}

void BuildGameView(GameObject& root) {
    root.AddComponent<Engine::Canvas>().sortingOrder = HudCanvasSortingOrder;
    // Has to exist before the parts are built, as each of them stores its view's address in it.
    auto& view = root.AddComponent<GameView>();
    // Drawing order: the drag area at the back, the controls above it, the dialog last.
    BuildDragArea(root);
    BuildDamageNumbers(root, view);
    BuildFeedbackFlash(root, view);
    BuildCrosshair(root, view);
    BuildCompass(root, view);
    BuildMinimap(root, view);
    BuildStatusBars(root, view);
    BuildAmmoAndReloading(root, view);
    BuildAttention(root, view);
    BuildBuffs(root, view);
    BuildWeaponButtons(root, view);
    BuildToggles(root, view);
    // Everything along the screen's edges stands in by the safe-area margin (a notch, rounded corners).
    root.AddComponent<SafeAreaInset>();
    BuildPauseDialog(root, view);
    Menu::ApplyOptions(false);
    // Applied after the controls are in place, with the setting as it is when the HUD is built. A
    // later change of the option does not pass through here.
    root.AddComponent<Menu::LeftHandedLayout>().Apply(ReadControlOptions().leftHandedLayout);
}

// ---- dialogs ----

void DialogPanel(GameObject& root, Vector2 size, bool modal) {
    // The shared base of the three dialogs: a centred panel of the given size with a Dialog that
    // cannot be moved. Call it first in a builder, so that the panel is in place before the
    // contents and handlers are added. The panel does catch the pointer, so a press between the
    // buttons does not reach the HUD beneath.
    UiBuild::Place(root, {0.5f, 0.5f}, size);
    UiBuild::AddPanel(root, kPanelColor);
    auto& dialog = root.AddComponent<Kiv::Common::Dialog>();
    dialog.modal = modal;
    dialog.movable = false;
}

void BuildGameOverDialog(GameObject& root) {
    DialogPanel(root, {1100, 860}, false);  // room for the replay row above the bottom buttons
    auto& dialog = root.AddComponent<GameOverDialog>();
    dialog.titleText = &Label(root, "Title", "", 72, {0.5f, 1}, {600, 120}, {0, -90});
    // The win and lose graphics share one rectangle and are drawn over the title text, as they are
    // made after it. An alpha of 0.4 leaves the text readable through them.
    dialog.winTitle = &Graphic(root, "WinTitle", {0.5f, 1}, {700, 140}, {0, -90}, {1, 0.8f, 0.2f, 0.4f}, "win_title")
                           .gameObject();
    dialog.loseTitle = &Graphic(root, "LoseTitle", {0.5f, 1}, {700, 140}, {0, -90}, {0.5f, 0.5f, 0.6f, 0.4f},
                                "lose_title")
                            .gameObject();
    // The stars are centred about the middle one: (i - 1) × 160 gives -160, 0 and 160, and with a
    // width of 120 there are 40 between neighbours. They start in the dialog's own "off" colour.
    for (int i = 0; i < 3; ++i) {
        dialog.stars[static_cast<size_t>(i)] =
            &Graphic(root, ("Star" + std::to_string(i)).c_str(), {0.5f, 1}, {120, 120},
                     {static_cast<float>(i - 1) * 160, -260}, dialog.starOffColor, "star");
    }
    GameObject& growth = UiBuild::Child(root, "GameOverAbilityPointView");
    // The fill is 792×32 and starts 24 above the bottom, inside a back of 800×40 starting at 20,
    // so 4 of the back show on each side.
    UiBuild::Place(growth, {0.5f, 0.5f}, {800, 120}, {0, -30});
    auto& points = growth.AddComponent<GameOverAbilityPointView>();
    Graphic(growth, "Back", {0.5f, 0}, {800, 40}, {0, 20}, {0, 0, 0, 0.5f});
    points.abilityPointFillImage = &FilledImage(growth, "Fill", {0.5f, 0}, {792, 32}, {0, 24}, {0.3f, 0.7f, 1, 1},
                                                Engine::Image::FillMethod::Horizontal);
    points.abilityPointText = &Label(growth, "Text", "", 36, {0.5f, 1}, {800, 60}, {0, -30});
    dialog.gameOverAbilityPointView = &points;

    // Next and restart occupy the same rectangle, left of the back button, so only one of them
    // should be active at a time. The dialog gets both objects to choose between them.
    auto& next = UiBuild::AddTextButton(root, "NextStage", "下一关", {0.5f, 0}, {320, 110}, {-190, 90});
    next.onClick.Add([&dialog] { dialog.OnNextStageButtonClick(); });
    dialog.nextStageButton = &next.gameObject();
    auto& restart = UiBuild::AddTextButton(root, "RestartStage", "重新开始", {0.5f, 0}, {320, 110}, {-190, 90});
    restart.onClick.Add([&dialog] { dialog.OnRestartStageButtonClick(); });
    dialog.restartStageButton = &restart.gameObject();
    UiBuild::AddTextButton(root, "Back", "返回主菜单", {0.5f, 0}, {320, 110}, {190, 90})
        .onClick.Add([&dialog] { dialog.OnBackButtonClick(); });
    // The replay row starts at 220, 20 above the bottom buttons, which reach from 90 to 200. Its
    // objects are stored so the dialog can show or hide them.
    auto& watch = UiBuild::AddTextButton(root, "WatchReplay", "观看回放", {0.5f, 0}, {320, 100}, {-190, 220});
    watch.onClick.Add([&dialog] { dialog.OnWatchReplayButtonClick(); });
    dialog.watchReplayButton = &watch.gameObject();
    auto& speed = UiBuild::AddTextButton(root, "ReplaySpeed", "倍速 1×", {0.5f, 0}, {320, 100}, {190, 220});
    speed.onClick.Add([&dialog] { dialog.OnReplaySpeedButtonClick(); });
    dialog.replaySpeedButton = &speed.gameObject();
    // The label is stored separately from the button, so the dialog can update the speed shown
    // while the button stays the same.
    dialog.replaySpeedText = speed.gameObject().GetComponentInChildren<Engine::Text>();
}

void BuildGameOverWaitingDialog(GameObject& root) {
    // Modal, unlike the other two dialogs: this offer has to be answered before anything beneath
    // it can be used.
    DialogPanel(root, {900, 560}, true);
    auto& dialog = root.AddComponent<GameOverWaitingDialog>();
    Label(root, "Message", "观看视频即可复活继续战斗", 48, {0.5f, 1}, {800, 120}, {0, -100});
    // Starts blank; the dialog writes the remaining time into it.
    dialog.countDownText = &Label(root, "CountDown", "", 80, {0.5f, 0.5f}, {300, 120}, {0, 20});
    UiBuild::AddTextButton(root, "GoOn", "复活", {0.5f, 0}, {320, 110}, {-190, 90})
        .onClick.Add([&dialog] { dialog.OnGoOnButtonClick(); });
    UiBuild::AddTextButton(root, "GiveUp", "放弃", {0.5f, 0}, {320, 110}, {190, 90})
        .onClick.Add([&dialog] { dialog.OnGiveUpButtonClick(); });
}

void BuildGameSettingDialog(GameObject& root) {
    DialogPanel(root, {800, 660}, false);
    // The handlers below call this component, so it has to be added before the buttons are wired.
    auto& dialog = root.AddComponent<GameSettingDialog>();
    Label(root, "Title", "暂停", 64, {0.5f, 1}, {600, 120}, {0, -90});
    // The three buttons are 110 high and their centres are 130 apart (60, -70, -200), which leaves
    // 20 between them. A fourth at the same step would need a taller panel.
    UiBuild::AddTextButton(root, "Resume", "继续游戏", {0.5f, 0.5f}, {360, 110}, {0, 60})
        .onClick.Add([&dialog] { dialog.OnResumeButtonClick(); });
    UiBuild::AddTextButton(root, "Options", "设置", {0.5f, 0.5f}, {360, 110}, {0, -70})
        .onClick.Add([] { Menu::OpenOptionsDialog(); });
    UiBuild::AddTextButton(root, "Quit", "退出游戏", {0.5f, 0.5f}, {360, 110}, {0, -200})
        .onClick.Add([&dialog] { dialog.OnQuitButtonClick(); });
}

}  // namespace

// The type in TemplateOf has to match the component that the builder adds to the root, as
// Instantiate hands back a reference of that type.
Engine::TemplateOf<GameView> GameViewTemplate() { return {{"GameView", BuildGameView}}; }

Engine::TemplateOf<GameOverDialog> GameOverDialogTemplate() { return {{"GameOverDialog", BuildGameOverDialog}}; }

Engine::TemplateOf<GameOverWaitingDialog> GameOverWaitingDialogTemplate() {
    return {{"GameOverWaitingDialog", BuildGameOverWaitingDialog}};
}

// Also used by BuildPauseDialog above, which can call it before this definition thanks to the
// declaration in the header. A change to this dialog therefore changes the one inside the HUD.
Engine::TemplateOf<GameSettingDialog> GameSettingDialogTemplate() {
    return {{"GameSettingDialog", BuildGameSettingDialog}};
}

}  // namespace Quellfort::Scenes

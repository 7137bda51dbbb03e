// The status views: ammunition, reloading, cool-downs, missile button, HP, enemy share, completion, warnings,
// buffs, telescope, weapon switch, sound switch, and the on-screen buttons of the HUD.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/StageConfig.h"
#include "game/enemies/Health.h"
#include "game/player/AutoFireView.h"
#include "game/player/PlayerBuffControl.h"
#include "game/player/TouchMoveInput.h"
#include "game/scenes/sound/SoundTemplates.h"
#include "game/sound/GameSound.h"
#include "game/ui/Dialog.h"
#include "game/ui/hud/AmmoView.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/hud/AttentionView.h"
#include "game/ui/hud/AudioControlView.h"
#include "game/ui/hud/BuffContainerView.h"
#include "game/ui/hud/BuffItemView.h"
#include "game/ui/hud/CommonCoolDownImageView.h"
#include "game/ui/hud/EnemyCountBar.h"
#include "game/ui/hud/MissileLaunchButtonView.h"
#include "game/ui/hud/PlayerHpBar.h"
#include "game/ui/hud/ReloadingView.h"
#include "game/ui/hud/StageStateView.h"
#include "game/ui/hud/TelescopeControlView.h"
#include "game/ui/hud/WeaponSwitchView.h"
#include "tests/game/hud/HudWorld.h"

namespace Quellfort::Testing {
namespace {

using StatusViewsTest = HudTest;

// Reads the object's own switch only; a hidden parent doesn't make it false.
bool Shown(const Engine::Weak<Engine::GameObject>& object) { return object->activeSelf(); }

TEST_F(StatusViewsTest, TheHudTemplateSetsEveryViewOfTheRoot) {
    // A mixed list of pointers brought down to const void*, with Get() where the view holds a
    // handle. A failure names only the index, counted from 0 in this order: field 4 is the
    // settings dialog. A view added to the root is covered only once it is added here.
    const void* views[] = {view.compass, view.ammoView, view.reloadingView, view.minimap,
                           view.gameSettingDialog.Get(), view.crosshairView, view.autoFireView.Get(),
                           view.fireCoolDownView, view.missileLaunchButtonView, view.damageNumberContainerView,
                           view.attentionView, view.feedbackFlashView, view.playerHpBar, view.enemyCountBar,
                           view.stageStateView, view.buffContainerView, view.telescopeControlView,
                           view.weaponSwitchView, view.audioControlView};
    for (size_t i = 0; i < std::size(views); ++i) EXPECT_NE(views[i], nullptr) << "field " << i;
    EXPECT_NE(HudObject("TouchMoveInput").GetComponent<TouchMoveInput>(), nullptr);
    EXPECT_NE(view.autoFireView->GetComponent<AutoFireView>(), nullptr);
    EXPECT_FALSE(view.gameSettingDialog->gameObject().activeSelf());
}

TEST_F(StatusViewsTest, ControlsAndDisplaysLieOnTheScreenWithoutOverlapping) {
    // The slider is hidden while the telescope is off, so it is switched on here to be laid out
    // and compared with the other controls.
    view.telescopeControlView->magnificationSlider->gameObject().SetActive(true);
    const char* names[] = {"Fire",        "Reload",        "FireMissile",    "SwitchWeapon", "AutoFire",
                           "Telescope",   "MagnificationSlider", "Sound",    "Pause",        "Compass",
                           "Minimap",     "PlayerHpBar",   "EnemyCountBar",  "StageStateView", "AmmoView",
                           "AttentionView", "BuffContainer"};
    std::vector<Engine::Rect> rects;
    for (const char* name : names) rects.push_back(HudObject(name).GetComponent<Engine::RectTransform>()->ScreenRect());
    for (size_t i = 0; i < rects.size(); ++i) {
        const Engine::Rect& a = rects[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.max().x <= 1920 && a.max().y <= 1080) << names[i] << " leaves the screen";
        // Starting at i + 1 compares each pair once and no control with itself.
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Engine::Rect& b = rects[j];
            // Two rectangles are apart if one ends before the other begins in x or in y. Touching
            // counts as apart: a right edge at 400 and a left edge at 400 don't overlap.
            bool apart = a.max().x <= b.x || b.max().x <= a.x || a.max().y <= b.y || b.max().y <= a.y;
            EXPECT_TRUE(apart) << names[i] << " overlaps " << names[j];
        }
    }
    // The two labels of a display sit side by side inside it, the first on the left.
    const char* pairs[][2] = {{"StageStateView/CompleteProgress", "StageStateView/KillEnemyCount"},
                              {"AmmoView/CurrentAmmo", "AmmoView/TotalAmmo"}};
    for (const auto& pair : pairs) {
        const Engine::Rect left = HudObject(pair[0]).GetComponent<Engine::RectTransform>()->ScreenRect();
        const Engine::Rect right = HudObject(pair[1]).GetComponent<Engine::RectTransform>()->ScreenRect();
        // The parent's rectangle is the display that has to hold both labels. Together the three
        // checks give the order display's left edge, first label, second label, display's right
        // edge.
        const Engine::Rect whole = HudObject(pair[0]).transform().parent()->gameObject()
                                       .GetComponent<Engine::RectTransform>()->ScreenRect();
        EXPECT_LE(left.max().x, right.x) << pair[0] << " overlaps or follows " << pair[1];
        EXPECT_GE(left.x, whole.x) << pair[0];
        EXPECT_LE(right.max().x, whole.max().x) << pair[1];
    }
}

TEST_F(StatusViewsTest, AmmoReloadAndCoolDownViewsShowWhatTheyAreGiven) {
    view.ammoView->Refresh(27, 240);
    EXPECT_EQ(view.ammoView->currentAmmoText->text, "27");
    EXPECT_EQ(view.ammoView->totalAmmoText->text, "240");

    ReloadingView& reloading = *view.reloadingView;
    EXPECT_FALSE(reloading.gameObject().activeSelf());  // hidden from the start
    // Progress 0 is tried on purpose: the flag alone decides whether the view is shown, so a
    // reload that has just begun is visible with an empty ring.
    for (float progress : {0.0f, 0.5f}) {
        reloading.Refresh(true, progress);
        EXPECT_TRUE(reloading.gameObject().activeSelf());
        EXPECT_FLOAT_EQ(reloading.progressImage->fillAmount(), progress);
    }
    // The other side of the same rule: with the flag off the view is hidden even at full progress.
    reloading.Refresh(false, 1);
    EXPECT_FALSE(reloading.gameObject().activeSelf());

    CommonCoolDownImageView& fire = *view.fireCoolDownView;
    // The flag hides or shows the image object, not the view itself, and the fill is the value as
    // given.
    fire.RefreshCoolDown(true, 0.75f);
    EXPECT_TRUE(fire.coolDownImage->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(fire.coolDownImage->fillAmount(), 0.75f);
    fire.RefreshCoolDown(false, 0);
    EXPECT_FALSE(fire.coolDownImage->gameObject().activeSelf());
}

TEST_F(StatusViewsTest, MissileButtonShowsReadyOrItsCoolDown) {
    MissileLaunchButtonView& missile = *view.missileLaunchButtonView;
    Engine::Image& cover = *missile.coolDownImageView->coolDownImage;
    // The first argument says whether a missile is ready, the second how far the cover is filled.
    // The ready and not-ready objects must swap together with the cover, so that exactly one of
    // the two is shown.
    missile.Refresh(false, 0.4f);  // not ready yet
    EXPECT_TRUE(cover.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(cover.fillAmount(), 0.4f);
    EXPECT_FALSE(Shown(missile.readyGameObj));
    EXPECT_TRUE(Shown(missile.notReadyGameObj));
    missile.Refresh(true, 0);
    EXPECT_FALSE(cover.gameObject().activeSelf());
    EXPECT_TRUE(Shown(missile.readyGameObj));
    EXPECT_FALSE(Shown(missile.notReadyGameObj));
}

TEST_F(StatusViewsTest, HpBarRoundsHitPointsUpAndFollowsChanges) {
    Health& health = world.Create("PlayerHealth").AddComponent<Health>();
    health.Init(1000);
    view.playerHpBar->Bind(health);
    // The bar is not checked right after SetHp. The zero damage that follows leaves the 729.2
    // points as they are and only makes the bar refresh.
    health.SetHp(729.2f);
    health.Damage(0);  // raises Changed
    // The text rounds 729.2 up to 730, while the fill below uses the exact share 0.7292. Rounding
    // up keeps a position that has a fraction of a point left from reading 0.
    EXPECT_EQ(view.playerHpBar->hpText->text, "730 / 1000");
    EXPECT_NEAR(view.playerHpBar->hpImage->fillAmount(), 0.7292f, 1e-5);
    // The damage is larger than what is left, so the points must stop at 0 and neither the text
    // nor the fill may go negative.
    health.Damage(2000);
    EXPECT_EQ(view.playerHpBar->hpText->text, "0 / 1000");
    EXPECT_FLOAT_EQ(view.playerHpBar->hpImage->fillAmount(), 0);
}

TEST_F(StatusViewsTest, EnemyShareAndCompletionFollowThePlayState) {
    // No stage has been started yet, so there are no enemies to take a share of; the text must
    // still read 0%.
    world.Frame();
    EXPECT_EQ(view.stageStateView->completeProgressText->text, "0%");

    StageConfig::StageInfo stage(1);
    // The count is set before StartStage is given the stage. Three soldiers make a share that
    // doesn't come out even, so the rounding of the text can be seen.
    stage.soldierCount = 3;
    play().StartStage(stage);
    play().KillEnemy(EnemyType::Soldier, 2);
    world.Frame();
    EXPECT_EQ(view.stageStateView->completeProgressText->text, "66%");  // 2 of 3, floored
    EXPECT_EQ(view.stageStateView->killEnemyCountText->text, "2");
    // This bar runs the other way from the completion text: it shows the enemies still left, (3 -
    // 2) / 3.
    EXPECT_NEAR(view.enemyCountBar->barImage->fillAmount(), 1.0f / 3, 1e-6);
}

TEST_F(StatusViewsTest, AWarningPlaysOnlyWhenNoOtherIsPlaying) {
    AttentionView& attention = *view.attentionView;
    Engine::Animator& animator = *attention.animator;
    EXPECT_EQ(animator.currentStateName(), "AttentionView_None");

    // The return value tells whether the warning was taken. The second call comes before the
    // animator has had a frame, so the gate can't rely on the animator's state having changed
    // already.
    EXPECT_TRUE(attention.ShowAttention(AttentionView::AttentionType::Troopship));
    EXPECT_FALSE(attention.ShowAttention(AttentionView::AttentionType::AirDrop));  // same frame: dropped
    // Only after a frame has run is the animator expected to have left its resting state.
    world.Frame();
    EXPECT_NE(animator.currentStateName(), "AttentionView_None");
    // This call reports nothing back, so the drop is seen from the objects: the troopship warning
    // stays and neither of the others appears.
    attention.WarnAirAttack();  // while the troopship warning animates
    EXPECT_TRUE(Shown(attention.warnTroopship));
    EXPECT_FALSE(Shown(attention.warnAirAttack));
    EXPECT_FALSE(Shown(attention.warnAirDrop));

    input.PressKey(Engine::Key::F3);  // the developer key goes through the same gate
    EXPECT_FALSE(Shown(attention.warnAirDrop));

    // A warning lasts three seconds; the extra 0.1 s makes sure that the animator is back at rest
    // and the gate open.
    world.Seconds(3.1f);
    EXPECT_EQ(animator.currentStateName(), "AttentionView_None");
    EXPECT_FALSE(Shown(attention.warnTroopship));  // the warning is gone with its animation
    attention.WarnAirAttack();
    EXPECT_TRUE(Shown(attention.warnAirAttack));
    EXPECT_FALSE(Shown(attention.warnTroopship));

    // The air attack warning has to run out first, or the gate would drop the key's warning as it
    // did above.
    world.Seconds(3.1f);
    input.PressKey(Engine::Key::F3);
    EXPECT_TRUE(Shown(attention.warnAirDrop));
}

// The warning pops in large and settles within a fifth of a second, holds, and fades out before it goes.
TEST_F(StatusViewsTest, AWarningPopsInSettlesAndFadesOut) {
    AttentionView& attention = *view.attentionView;
    auto* group = attention.gameObject().GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    attention.WarnTroopship();
    // Two frames are early enough to catch the view while it is still larger than normal and not
    // yet opaque.
    world.Frames(2);
    const float popScale = attention.transform().localScale().x;
    EXPECT_GT(popScale, 1.05f);
    EXPECT_LT(group->alpha, 1.0f);
    world.Seconds(1.0f);
    EXPECT_FLOAT_EQ(attention.transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // About 2.7 of the 3 seconds have passed, so the alpha must be on its way down but not yet at
    // 0.
    world.Seconds(1.7f);  // in the last tenth or so of the three seconds
    EXPECT_LT(group->alpha, 0.9f);
    EXPECT_GT(group->alpha, 0.0f);
    world.Seconds(0.5f);
    EXPECT_FALSE(Shown(attention.warnTroopship));
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "at rest the next warning starts from a clean view";
    // The pose is a function of t alone, so it can be sampled without a running animation. The
    // samples run from 0 to 1 and lie closest together in the pop at the start, where an overshoot
    // would show: the alpha has to stay within 0 to 1 and the scale must not drop below 1.
    for (float t : {0.0f, 0.03f, 0.06f, 0.5f, 0.9f, 1.0f}) {
        const AttentionView::Pose pose = AttentionView::AppearPose(t);
        EXPECT_GE(pose.alpha, 0.0f);
        EXPECT_LE(pose.alpha, 1.0f);
        EXPECT_GE(pose.scale, 1.0f);
    }
}

TEST_F(StatusViewsTest, BuffListShowsEachBuffWithItsWholeSecondsLeft) {
    BuffContainerView& buffs = *view.buffContainerView;
    PlayerBuffControl& control = world.Create("Buffs").AddComponent<PlayerBuffControl>();
    buffs.Bind(control);
    // Frames of 0.1 s make the buff's time easy to count: ten frames are one second.
    world.SetFrameTime(0.1f);

    control.AddShieldBuff(8);
    ASSERT_EQ(buffs.BuffItemViews().size(), 1u);
    BuffItemView& item = *buffs.BuffItemViews()[0];
    EXPECT_EQ(item.iconImage->sprite, "buff_shield");
    // After one frame 7.9 s are left, and the text rounds up to 8. The rounding keeps a buff that
    // is still running from showing 0.
    world.Frame();
    EXPECT_EQ(item.frontText->text, "8");  // during the first second
    // With the frame before, this makes 78 frames or 7.8 s, and the last 0.2 s still read as 1.
    world.Frames(77);                      // 7.8 s in: 0.2 s left
    EXPECT_EQ(item.frontText->text, "1");

    // The new buff has the same type as the one running, so it takes over that view and adds no
    // second one. Without a time limit there is nothing to count down, so the text object is
    // hidden.
    control.AddBuff({BuffType::Shield, false, 0});  // a buff without time limit reuses the view
    ASSERT_EQ(buffs.BuffItemViews().size(), 1u);
    // Compares addresses: it has to be the very same view, not a new one in its place.
    EXPECT_EQ(buffs.BuffItemViews()[0], &item);
    EXPECT_FALSE(item.frontText->gameObject().activeSelf());

    // Taken before the clearing, since the reference item must not be used once its view is
    // destroyed. The handle shows that the view is really gone and not just dropped from the list.
    Engine::Weak<BuffItemView> gone = &item;
    control.Clear();
    world.Frame();
    EXPECT_TRUE(buffs.BuffItemViews().empty());
    EXPECT_FALSE(gone);
}

TEST_F(StatusViewsTest, TelescopeSwitchTogglesItsTextSliderAndMagnification) {
    TelescopeControlView& telescope = *view.telescopeControlView;
    Engine::Slider& slider = *telescope.magnificationSlider;
    // The label names what the next tap will do, not the present state: it offers to turn the
    // telescope on while it is off, and to turn it off while it is on.
    EXPECT_EQ(telescope.telescopeText->text, "开启望远镜");
    EXPECT_FALSE(slider.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(play().TelescopeMagnification, 0);

    // The first switch goes through a real tap at the centre of the control, the second calls the
    // handler directly; both must toggle the same state.
    input.Tap(CentreOf(telescope.gameObject()));
    EXPECT_TRUE(play().Telescope);
    EXPECT_EQ(telescope.telescopeText->text, "关闭望远镜");
    EXPECT_TRUE(slider.gameObject().activeSelf());
    // Moving the slider writes the value to the play state at once, with no frame in between.
    slider.SetValue(0.5f);
    EXPECT_FLOAT_EQ(play().TelescopeMagnification, 0.5f);

    telescope.OnClick();
    EXPECT_FALSE(play().Telescope);
    EXPECT_EQ(telescope.telescopeText->text, "开启望远镜");
    EXPECT_FALSE(slider.gameObject().activeSelf());
}

TEST_F(StatusViewsTest, WeaponSwitchViewShowsTheCurrentWeaponsObjects) {
    WeaponSwitchView& weapons = *view.weaponSwitchView;
    // Going to the cannon and then back to the gun shows each set of objects both on and off.
    for (WeaponType type : {WeaponType::Cannon, WeaponType::Gun}) {
        weapons.RefreshFor(type);
        EXPECT_EQ(Shown(weapons.cannonViewObjs[0]), type == WeaponType::Cannon);
        EXPECT_EQ(Shown(weapons.gunViewObjs[0]), type == WeaponType::Gun);
    }
}

TEST_F(StatusViewsTest, TappingTheSoundSwitchTwiceBringsBackTheStateOfBefore) {
    // The audio service is added before the sound object is instantiated. Its recording backend
    // keeps what was played, so the test can ask about it.
    auto& audioService = world.runtime().AddService<Engine::AudioService>();
    Engine::RecordingAudioBackend& heard = *audioService.recording();
    GameSound& sound = Engine::Instantiate(Scenes::GameSoundTemplate());
    sound.PlayBattleBackground();
    world.Frame();
    auto backgroundMuted = [&] {
        // The background is found by the name of its clip among the channels now playing. With no
        // such channel the answer is false, so a true result means that the music is still playing
        // and is muted.
        std::vector<int> channels = heard.PlayingChannels(sound.battleBackgroundAudioClip.name);
        return !channels.empty() && heard.Channel(channels[0])->mute;
    };
    auto hitHeard = [&] {
        // The record is emptied first, so only the hit played on the next line can be counted and
        // not one from an earlier call.
        heard.Clear();
        sound.PlayHit();
        return heard.Count(Engine::AudioRecord::Kind::OneShot, sound.hit.name) > 0;
    };
    // The state before the first tap: music unmuted and hits heard. The second tap has to bring
    // back exactly this.
    ASSERT_FALSE(backgroundMuted());
    ASSERT_TRUE(hitHeard());

    AudioControlView& audio = *view.audioControlView;
    EXPECT_TRUE(Shown(audio.iconOn));
    EXPECT_FALSE(Shown(audio.iconOff));
    input.Tap(CentreOf(audio.gameObject()));
    EXPECT_TRUE(GameManager::Instance().Mute);
    EXPECT_FALSE(Shown(audio.iconOn));
    EXPECT_TRUE(Shown(audio.iconOff));
    // The two sounds are silenced in different ways. The music stays on its channel with the mute
    // flag set, so it can go on after the second tap, while a hit is not started at all and leaves
    // no record.
    EXPECT_TRUE(backgroundMuted());
    EXPECT_FALSE(hitHeard());
    input.Tap(CentreOf(audio.gameObject()));
    EXPECT_FALSE(GameManager::Instance().Mute);
    EXPECT_TRUE(Shown(audio.iconOn));
    EXPECT_FALSE(Shown(audio.iconOff));
    EXPECT_FALSE(backgroundMuted());
    EXPECT_TRUE(hitHeard());
}

TEST_F(StatusViewsTest, OnScreenButtonsHoldTheirNamedVirtualButtons) {
    Engine::VirtualInput& virtualInput = input.input().virtualInput();
    // Each name is used twice, as the HUD object to press and as the virtual button it must hold,
    // so renaming either side alone makes the test fail.
    for (const char* name : {"Fire", "Reload", "FireMissile", "SwitchWeapon"}) {
        SCOPED_TRACE(name);
        Engine::Vector2 at = CentreOf(HudObject(name));
        input.input().PointerDown(Engine::MousePointerId, at);
        // The virtual button is read after a frame has run, on the press as on the release. The
        // release is checked too, so no button may stay held when the next name is tried.
        world.Frame();
        EXPECT_TRUE(virtualInput.GetButton(name));
        input.input().PointerUp(Engine::MousePointerId, at);
        world.Frame();
        EXPECT_FALSE(virtualInput.GetButton(name));
    }
}

}  // namespace
}  // namespace Quellfort::Testing

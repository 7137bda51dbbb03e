/*
 * Builds the foot soldier's tree of parts and the keyframed clips that pose it, and binds the
 * clips into two animator controllers. Clips address the parts by name, so a part renamed in
 * BuildSoldierParts must be renamed in each clip too. The rest and holding constants serve both
 * sides: the tree, the walk and the start of each death share the same grip on the rifle. Each
 * controller is built at its first request and then handed out as one shared, read-only object.
 */
#include "game/scenes/enemies/SoldierModel.h"

#include <string>

#include "engine/anim/AnimationClip.h"
#include "game/scenes/enemies/EnemyParts.h"

namespace Quellfort::Scenes {

namespace {

using Engine::AnimationClip;
using Engine::Vector3;
using Clip = std::shared_ptr<AnimationClip>;

// The rest pose: where BuildSoldierParts puts each joint.
constexpr Vector3 PelvisRest{0, 0.95f, 0};
// Rifle positions are relative to the torso, whose origin is at the pelvis: at rest the rifle is
// 0.95 + 0.26 = 1.21 above the feet, at the shoulder 0.95 + 0.44 = 1.39.
constexpr Vector3 RifleRest{0.04f, 0.26f, 0.22f};
constexpr Vector3 RifleAtShoulder{0.13f, 0.44f, 0.2f};
// Euler angles (degrees): +x pitches a part's forward down (so a hanging limb swings back), +z rolls its up
// toward -x (so a hanging limb swings out toward +x).
const Vector3 RifleAtPort{-60, -35, 0};
const Vector3 ArmLHolding{-55, 25, 0};
const Vector3 ArmRHolding{-30, -10, 0};
// A turn of -90 about x would lift a hanging arm to point straight ahead, so -88 is nearly level,
// while the -55 of the holding pose leaves the arm sloping down.
const Vector3 ArmLAiming{-88, 28, 0};
const Vector3 ArmRAiming{-70, -8, 0};

// The length is given again in the AddState call of the state that plays the clip, so change both
// together.
Clip MakeClip(const char* name, float length) { return std::make_shared<AnimationClip>(name, length); }

// Both arms and the rifle held in one pose from start to end.
void Hold(AnimationClip& clip, float end, Vector3 armL, Vector3 armR, Vector3 riflePosition, Vector3 rifleAngles) {
    // Two equal keys keep the pose constant; callers pass the clip's own length as `end`.
    for (float t : {0.0f, end}) {
        clip.Rotation("ArmL", t, armL).Rotation("ArmR", t, armR);
        clip.Position("Rifle", t, riflePosition).Rotation("Rifle", t, rifleAngles);
    }
}

// A stride: legs swing 30° each way, the pelvis bobs twice per cycle, the rifle at the port.
Clip Walk() {
    Clip c = MakeClip("Walk", 0.8f);
    // Five keys, 0.2 apart, cover the 0.8 of the clip. The fifth repeats the first, so the loop
    // closes without a jump.
    for (int i = 0; i <= 4; ++i) {
        const float t = 0.2f * static_cast<float>(i);
        // Gives -30, 0, 30, 0, -30 for i = 0 to 4. The right leg takes the negated value, so the
        // legs are always opposed.
        const float swing = i % 4 == 0 ? -30.0f : i % 4 == 2 ? 30.0f : 0.0f;
        c->Rotation("LegL", t, Vector3{swing, 0, 0}).Rotation("LegR", t, Vector3{-swing, 0, 0});
        // The pelvis is 0.04 lower at the odd keys, when both legs pass through zero.
        c->Position("Pelvis", t, PelvisRest + Vector3{0, i % 2 == 1 ? -0.04f : 0.0f, 0});
    }
    c->Rotation("Torso", 0, Vector3{6, 0, 0});
    Hold(*c, 0.8f, ArmLHolding, ArmRHolding, RifleRest, RifleAtPort);
    return c;
}

// Standing with the rifle at the shoulder, feet apart, breathing.
Clip Aim() {
    Clip c = MakeClip("Aim", 1.6f);
    // Opposite z angles spread the feet: -7 swings the left leg toward -x and 7 the right leg
    // toward +x. The x angles set the left foot forward and the right one back.
    c->Rotation("LegL", 0, Vector3{-6, 0, -7}).Rotation("LegR", 0, Vector3{8, 0, 7});
    c->Position("Pelvis", 0, PelvisRest + Vector3{0, -0.03f, 0});
    // The breath is the torso leaning from 2 to 4 degrees and back; equal first and last keys keep
    // the loop smooth.
    c->Rotation("Torso", 0.0f, Vector3{2, 0, 0}).Rotation("Torso", 0.8f, Vector3{4, 0, 0});
    c->Rotation("Torso", 1.6f, Vector3{2, 0, 0});
    c->Rotation("Head", 0, Vector3{8, 0, 0});
    Hold(*c, 1.6f, ArmLAiming, ArmRAiming, RifleAtShoulder, Vector3{0, 0, 0});
    return c;
}

// The aim with a kick: the rifle jumps back and up and the shoulders rock back.
Clip Shoot() {
    // Legs, pelvis, head and arms repeat the pose of Aim, so blending between the two moves only
    // the rifle and the torso. A change to the stance in Aim has to be made here as well.
    Clip c = MakeClip("Shoot", 0.35f);
    c->Rotation("LegL", 0, Vector3{-6, 0, -7}).Rotation("LegR", 0, Vector3{8, 0, 7});
    c->Position("Pelvis", 0, PelvisRest + Vector3{0, -0.03f, 0});
    c->Rotation("Head", 0, Vector3{8, 0, 0});
    c->Rotation("ArmL", 0, ArmLAiming).Rotation("ArmR", 0, ArmRAiming);
    c->Position("Rifle", 0.0f, RifleAtShoulder).Rotation("Rifle", 0.0f, Vector3{0, 0, 0});
    // The kick peaks after 0.05: 0.07 back, 0.02 up and the muzzle raised by 8 degrees. The
    // remaining 0.3 brings the rifle back to where Aim holds it.
    c->Position("Rifle", 0.05f, RifleAtShoulder + Vector3{0, 0.02f, -0.07f}).Rotation("Rifle", 0.05f, Vector3{-8, 0, 0});
    c->Position("Rifle", 0.35f, RifleAtShoulder).Rotation("Rifle", 0.35f, Vector3{0, 0, 0});
    c->Rotation("Torso", 0.0f, Vector3{2, 0, 0}).Rotation("Torso", 0.05f, Vector3{-5, 0, 0});
    c->Rotation("Torso", 0.35f, Vector3{2, 0, 0});
    return c;
}

// Death 1: thrown back, lands on the back with the arms flung out and the rifle gone.
Clip DeathBackward() {
    Clip c = MakeClip("Death1", 1.0f);
    // The other parts all hang below the pelvis, so its track alone carries the whole body down.
    // It ends at a height of 0.12 rather than 0 because the joint lies inside the body, not on its
    // surface.
    c->Position("Pelvis", 0.0f, PelvisRest).Rotation("Pelvis", 0.0f, Vector3{0, 0, 0});
    c->Position("Pelvis", 0.35f, {0, 0.7f, -0.25f}).Rotation("Pelvis", 0.35f, Vector3{-35, 0, 0});
    c->Position("Pelvis", 0.8f, {0, 0.14f, -0.6f}).Rotation("Pelvis", 0.8f, Vector3{-88, 0, 0});
    c->Position("Pelvis", 1.0f, {0, 0.12f, -0.6f}).Rotation("Pelvis", 1.0f, Vector3{-90, 0, 0});
    c->Rotation("LegL", 0.0f, Vector3{0, 0, 0}).Rotation("LegL", 0.8f, Vector3{-25, 0, -8});
    c->Rotation("LegR", 0.0f, Vector3{0, 0, 0}).Rotation("LegR", 0.8f, Vector3{-8, 0, 12});
    c->Rotation("ArmL", 0.0f, ArmLHolding).Rotation("ArmL", 0.6f, Vector3{-150, 0, 40});
    c->Rotation("ArmR", 0.0f, ArmRHolding).Rotation("ArmR", 0.6f, Vector3{-140, 0, -50});
    c->Rotation("Head", 0.0f, Vector3{0, 0, 0}).Rotation("Head", 0.5f, Vector3{-25, 0, 0});
    c->Rotation("Head", 1.0f, Vector3{-10, 20, 0});
    c->Position("Rifle", 0.0f, RifleRest).Rotation("Rifle", 0.0f, RifleAtPort);
    // The rifle is still a child of the torso, so this place beside the body is relative to the
    // falling torso, not to the ground.
    c->Position("Rifle", 0.6f, {0.55f, 0.25f, 0.3f}).Rotation("Rifle", 0.6f, Vector3{0, 70, 90});
    return c;
}

// Death 2, the fall from a cut parachute: the legs fold on impact, the body crumples and topples onto its side.
Clip DeathCrumple() {
    Clip c = MakeClip("Death2", 1.2f);
    c->Position("Pelvis", 0.0f, PelvisRest).Rotation("Pelvis", 0.0f, Vector3{0, 0, 0});
    // The pelvis drops 0.6 in 0.15, and the legs fold forward by 85 and 75 degrees in the same
    // time. Keep these times equal, or the feet go through the ground before the legs are folded.
    c->Position("Pelvis", 0.15f, {0, 0.35f, 0}).Rotation("Pelvis", 0.15f, Vector3{10, 0, 0});
    c->Position("Pelvis", 0.5f, {0, 0.3f, 0.05f}).Rotation("Pelvis", 0.5f, Vector3{15, 0, 10});
    c->Position("Pelvis", 1.1f, {0.25f, 0.16f, 0.1f}).Rotation("Pelvis", 1.1f, Vector3{10, 0, 82});
    c->Rotation("LegL", 0.0f, Vector3{0, 0, 0}).Rotation("LegL", 0.15f, Vector3{-85, 0, -15});
    c->Rotation("LegL", 1.1f, Vector3{-70, 0, -10});
    c->Rotation("LegR", 0.0f, Vector3{0, 0, 0}).Rotation("LegR", 0.15f, Vector3{-75, 0, 15});
    c->Rotation("LegR", 1.1f, Vector3{-50, 0, 5});
    c->Rotation("Torso", 0.0f, Vector3{0, 0, 0}).Rotation("Torso", 0.3f, Vector3{45, 0, 0});
    c->Rotation("Head", 0.0f, Vector3{0, 0, 0}).Rotation("Head", 0.4f, Vector3{35, 0, 15});
    c->Rotation("ArmL", 0.0f, ArmLHolding).Rotation("ArmL", 0.3f, Vector3{-20, 0, -10});
    c->Rotation("ArmR", 0.0f, ArmRHolding).Rotation("ArmR", 0.3f, Vector3{-10, 0, 20});
    c->Position("Rifle", 0.0f, RifleRest).Rotation("Rifle", 0.0f, RifleAtPort);
    c->Position("Rifle", 0.3f, {-0.45f, -0.2f, 0.3f}).Rotation("Rifle", 0.3f, Vector3{60, -40, 0});
    return c;
}

// Death 3: pitches forward onto the face, arms reaching ahead.
Clip DeathForward() {
    Clip c = MakeClip("Death3", 0.9f);
    c->Position("Pelvis", 0.0f, PelvisRest).Rotation("Pelvis", 0.0f, Vector3{0, 0, 0});
    // The fall of Death1 in the other direction: the pelvis pitches to +90 instead of -90 and
    // moves forward along z instead of back.
    c->Position("Pelvis", 0.3f, {0, 0.8f, 0.15f}).Rotation("Pelvis", 0.3f, Vector3{25, 0, 0});
    c->Position("Pelvis", 0.7f, {0, 0.14f, 0.5f}).Rotation("Pelvis", 0.7f, Vector3{88, 0, 0});
    c->Position("Pelvis", 0.9f, {0, 0.12f, 0.5f}).Rotation("Pelvis", 0.9f, Vector3{90, 0, 0});
    c->Rotation("LegL", 0.0f, Vector3{0, 0, 0}).Rotation("LegL", 0.7f, Vector3{15, 0, -6});
    c->Rotation("LegR", 0.0f, Vector3{0, 0, 0}).Rotation("LegR", 0.7f, Vector3{-5, 0, 8});
    // Angles near -180 raise the arms past the head, which is straight ahead once the body lies
    // face down.
    c->Rotation("ArmL", 0.0f, ArmLHolding).Rotation("ArmL", 0.5f, Vector3{-170, 0, 15});
    c->Rotation("ArmR", 0.0f, ArmRHolding).Rotation("ArmR", 0.5f, Vector3{-160, 0, -20});
    c->Rotation("Head", 0.0f, Vector3{0, 0, 0}).Rotation("Head", 0.7f, Vector3{-30, 35, 0});
    c->Position("Rifle", 0.0f, RifleRest).Rotation("Rifle", 0.0f, RifleAtPort);
    c->Position("Rifle", 0.5f, {0.35f, 0.7f, 0.3f}).Rotation("Rifle", 0.5f, Vector3{-80, 30, 0});
    return c;
}

// Death 4: sinks to the knees, sags, then rolls over to the left with a twist.
Clip DeathKneel() {
    Clip c = MakeClip("Death4", 1.4f);
    c->Position("Pelvis", 0.0f, PelvisRest).Rotation("Pelvis", 0.0f, Vector3{0, 0, 0});
    // Goes down upright from 0.95 to 0.5, then stays near that height until 0.8, so the kneeling
    // pause is visible before the body rolls over.
    c->Position("Pelvis", 0.4f, {0, 0.5f, 0}).Rotation("Pelvis", 0.4f, Vector3{0, 0, 0});
    c->Position("Pelvis", 0.8f, {0, 0.45f, 0}).Rotation("Pelvis", 0.8f, Vector3{0, 10, -10});
    c->Position("Pelvis", 1.3f, {-0.35f, 0.14f, 0}).Rotation("Pelvis", 1.3f, Vector3{0, 40, -84});
    c->Rotation("LegL", 0.0f, Vector3{0, 0, 0}).Rotation("LegL", 0.4f, Vector3{-10, 0, 0});
    c->Rotation("LegL", 1.3f, Vector3{-40, 0, 0});
    c->Rotation("LegR", 0.0f, Vector3{0, 0, 0}).Rotation("LegR", 0.4f, Vector3{-10, 0, 0});
    c->Rotation("LegR", 1.3f, Vector3{-60, 0, 0});
    c->Rotation("Torso", 0.0f, Vector3{0, 0, 0}).Rotation("Torso", 0.6f, Vector3{35, 0, 0});
    c->Rotation("Torso", 1.3f, Vector3{20, 0, 0});
    c->Rotation("Head", 0.0f, Vector3{0, 0, 0}).Rotation("Head", 0.6f, Vector3{40, 0, 0});
    c->Rotation("ArmL", 0.0f, ArmLHolding).Rotation("ArmL", 0.6f, Vector3{-5, 0, -5});
    c->Rotation("ArmR", 0.0f, ArmRHolding).Rotation("ArmR", 0.6f, Vector3{-5, 0, 5});
    c->Position("Rifle", 0.0f, RifleRest).Rotation("Rifle", 0.0f, RifleAtPort);
    c->Position("Rifle", 0.5f, {0.1f, -0.35f, 0.45f}).Rotation("Rifle", 0.5f, Vector3{70, 0, 80});
    return c;
}

// Hanging in the harness: hands up on the risers, rifle slung on the back, legs dangling and swinging slowly.
Clip Hang() {
    Clip c = MakeClip("Hang", 2.4f);
    const float quarter = 0.6f;
    for (int i = 0; i <= 4; ++i) {
        const float t = quarter * static_cast<float>(i);
        // Gives 0, 5, 0, -5, 0 over the five keys: one full swing in 2.4 that ends where it began.
        const float sway = i % 4 == 1 ? 5.0f : i % 4 == 3 ? -5.0f : 0.0f;
        c->Rotation("Pelvis", t, Vector3{0, 0, sway});
        // The sway is added to one leg and taken from the other, so they swing against each other:
        // at i = 3 the left leg is at -17 and the right at 1.
        c->Rotation("LegL", t, Vector3{-12.0f + sway, 0, -4}).Rotation("LegR", t, Vector3{-4.0f - sway, 0, 4});
    }
    // -168 puts the arms almost straight up, and the negative z moves the rifle from the chest to
    // behind the torso.
    Hold(*c, 2.4f, Vector3{-168, 0, 12}, Vector3{-168, 0, -12}, {0.05f, 0.3f, -0.22f}, Vector3{-75, 0, 0});
    return c;
}

}  // namespace

// Positions are relative to the parent. The pelvis is a bare joint without a mesh, and the torso
// shares its origin, so the upper body leans from the hips; the head's joint ends up at 0.95 +
// 0.55 = 1.5 above the feet.
void BuildSoldierParts(Engine::GameObject& model) {
    using Parts::Child;
    using Parts::Part;
    Engine::GameObject& pelvis = Child(model, "Pelvis", PelvisRest);
    Part(pelvis, "LegL", "soldier_leg", "soldier_kit", {-0.1f, 0, 0});
    Part(pelvis, "LegR", "soldier_leg", "soldier_kit", {0.1f, 0, 0});
    Engine::GameObject& torso = Part(pelvis, "Torso", "soldier_torso", "soldier_kit", Vector3::zero());
    Part(torso, "Head", "soldier_head", "soldier_kit", {0, 0.55f, 0});
    // Arms and rifle get their holding angles here as well, so the soldier already grips the rifle
    // before a clip has posed it.
    Part(torso, "ArmL", "soldier_arm", "soldier_kit", {-0.27f, 0.5f, 0})
        .transform()
        .SetLocalRotation(Engine::Quaternion::Euler(ArmLHolding));
    Part(torso, "ArmR", "soldier_arm", "soldier_kit", {0.27f, 0.5f, 0})
        .transform()
        .SetLocalRotation(Engine::Quaternion::Euler(ArmRHolding));
    Part(torso, "Rifle", "soldier_rifle", "soldier_kit", RifleRest)
        .transform()
        .SetLocalRotation(Engine::Quaternion::Euler(RifleAtPort));
}

std::shared_ptr<const Engine::AnimatorController> SoldierAnimatorController() {
    // A local static is initialised once, at the first call, even when threads race for it.
    // Soldiers share these states and clips, so a change here affects them all.
    static const std::shared_ptr<const Engine::AnimatorController> controller = [] {
        auto c = std::make_shared<Engine::AnimatorController>("Soldier");
        // The third argument makes a state loop: walking and aiming repeat, while the shot and the
        // deaths play once.
        c->AddState("Walk", 0.8f, true).AddState("Aim", 1.6f, true).AddState("Shoot", 0.35f);
        c->AddState("Death1", 1.0f).AddState("Death2", 1.2f).AddState("Death3", 0.9f).AddState("Death4", 1.4f);
        c->SetClip("Walk", Walk()).SetClip("Aim", Aim()).SetClip("Shoot", Shoot());
        c->SetClip("Death1", DeathBackward()).SetClip("Death2", DeathCrumple());
        c->SetClip("Death3", DeathForward()).SetClip("Death4", DeathKneel());
        c->AddBool("Arrived").AddTrigger("Attack").AddInt("DeathNum").AddBool("Dead");
        // There is no transition back to Walk, so clearing "Arrived" later does not make the
        // soldier stride again.
        c->AddTransition("Walk", "Aim").WhenBool("Arrived", true).Duration(0.2f);
        // Only Aim reacts to "Attack"; a soldier still walking has no way into Shoot.
        c->AddTransition("Aim", "Shoot").WhenTrigger("Attack").Duration(0.05f);
        // Exit time 1.0 lets the whole recoil play before the blend back to Aim begins.
        c->AddTransition("Shoot", "Aim").ExitTime(1.0f).Duration(0.1f);
        // Each death needs both "Dead" and its own number, from any state. "DeathNum" must be 1 to
        // 4 when "Dead" is set: with 0 or 5 no transition matches and the soldier keeps its
        // current state.
        for (int n = 1; n <= 4; ++n)
            c->AddAnyStateTransition("Death" + std::to_string(n))
                .WhenBool("Dead", true)
                .WhenInt("DeathNum", Engine::AnimatorCompare::Equals, n)
                .Duration(0.1f);
        return std::shared_ptr<const Engine::AnimatorController>(std::move(c));
    }();
    return controller;
}

std::shared_ptr<const Engine::AnimatorController> ParatrooperAnimatorController() {
    static const std::shared_ptr<const Engine::AnimatorController> controller = [] {
        auto c = std::make_shared<Engine::AnimatorController>("Paratrooper");
        // With a single looping state there are no parameters or transitions, so nothing has to be
        // set to start the sway.
        c->AddState("Hang", 2.4f, true).SetClip("Hang", Hang());
        return std::shared_ptr<const Engine::AnimatorController>(std::move(c));
    }();
    return controller;
}

}  // namespace Quellfort::Scenes

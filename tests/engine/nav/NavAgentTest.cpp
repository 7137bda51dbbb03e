// Agents walking over baked meshes: around obstacles, up slopes, stopping, crowds, and their lifecycle.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "tests/engine/nav/NavScene.h"

namespace Engine::Testing {
namespace {

// Runs agents over small worlds baked from triangle soups and watches their transforms frame by
// frame. A test typically builds a soup, wraps it in a NavScene, spawns agents, sets destinations
// and lets RunUntil advance frames until a condition holds or the limit runs out. Its optional
// callback samples each frame, so a brief fault such as an overlap or a jump shows up even when
// the final position is right. The crowd moves in steps of kCrowdStep, separate from the frame
// time, and many tolerances are derived from that step.
const auto kFlat = [](float, float) { return 0.0f; };

// Gives the heading in degrees between -180 and 180: 0 along +z and 90 along +x. It jumps at the
// half turn, so differences between two headings have to go through Mathf::DeltaAngle.
float Yaw(const Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

TEST(NavAgentWalk, GoesAroundAHoleOrABoxWithoutEnteringIt) {
    // The straight line from start to target crosses this rectangle. The shortest way past its
    // corners is about 7.9 + 6 + 8.2 = 22.1 m even for a point without width, which is why more
    // than 21 is expected below.
    const Rect footprint{-3, -4, 3, 4};
    struct Case {
        const char* name;
        bool box;
    } cases[] = {{"hole", false}, {"box", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriangleSoup soup;
        // The hole leaves the footprint out of the ground, whereas the box keeps the ground whole
        // and stands on top of it. The two cases block the same area by different means.
        soup.AddGrid({-20, -20, 20, 20}, 1.0f, kFlat, c.box ? nullptr : &footprint);
        if (c.box) soup.AddBox(footprint, 0, 1.5f);
        NavScene scene(soup);
        NavAgent& agent = scene.Spawn({-10, 0, 0.3f});
        const Vector3 target{10, 0, -0.2f};
        ASSERT_TRUE(agent.SetDestination(target));
        EXPECT_FALSE(agent.pathPending());
        EXPECT_GT(agent.remainingDistance(), 21.0f);  // the way around is longer than the straight line

        int framesInside = 0;
        float maxHeight = 0;
        const bool arrived = scene.RunUntil(
            30, [&] { return agent.hasArrived(); },
            [&] {
                const Vector3 p = agent.transform().position();
                if (footprint.Contains(p.x, p.z, 0.25f)) ++framesInside;
                maxHeight = std::max(maxHeight, std::fabs(p.y));
            });
        EXPECT_TRUE(arrived);
        EXPECT_EQ(framesInside, 0);
        // The top of the box is at 1.5, so an agent that climbed onto it would break this limit.
        EXPECT_LT(maxHeight, 0.25f);
        EXPECT_LT(HorizontalDistance(agent.transform().position(), target), 0.1f);
    }
}

// Ground at y 0 up to x 0, a ramp of `degrees` rising 4 m, and a plateau beyond it.
struct RampWorld {
    // The horizontal run that gives a rise of 4 m at the chosen angle: about 10.99 for 20 degrees
    // and 2.80 for 55. It is declared before the soup because the constructor body uses it to
    // place the ramp and the plateau.
    float length;
    TriangleSoup soup;
    explicit RampWorld(float degrees) : length(4.0f / std::tan(degrees * 0.01745329f)) {
        soup.AddGrid({-20, -6, 0, 6}, 1.0f, kFlat);
        // The ramp shares its lower edge with the ground at x 0 and its upper edge with the
        // plateau at x = length, so the surface has no gap or step at either end.
        soup.AddQuad({0, 0, -6}, {0, 0, 6}, {length, 4, 6}, {length, 4, -6});
        soup.AddGrid({length, -6, length + 15, 6}, 1.0f, [](float, float) { return 4.0f; });
    }
    // The exact height to hold an agent against: flat, then linear, then flat. On the 20 degree
    // ramp x = 5.5 gives about 2.0.
    float SurfaceY(float x) const { return x <= 0 ? 0 : (x >= length ? 4 : 4 * x / length); }
};

TEST(NavAgentWalk, ClimbsAWalkableRampAndFollowsItsSurface) {
    RampWorld ramp(20);
    NavScene scene(ramp.soup);
    NavAgent& agent = scene.Spawn({-10, 0, 0});
    const Vector3 target{ramp.length + 8, 4, 1};
    ASSERT_TRUE(agent.SetDestination(target));
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
    float worstOffSurface = 0;
    const bool arrived = scene.RunUntil(
        30, [&] { return agent.hasArrived(); },
        [&] {
            const Vector3 p = agent.transform().position();
            // Keeps the worst gap of any frame, in either direction. Comparing only the final
            // height would miss an agent that floats or sinks halfway up the ramp.
            worstOffSurface = std::max(worstOffSurface, std::fabs(p.y - ramp.SurfaceY(p.x)));
        });
    EXPECT_TRUE(arrived);
    EXPECT_LT(worstOffSurface, 0.02f);
    EXPECT_NEAR(agent.transform().position().y, 4.0f, 0.02f);
}

TEST(NavAgentWalk, TooSteepARampLeavesThePlateauOutOfReach) {
    RampWorld ramp(55);
    NavScene scene(ramp.soup);
    NavAgent& agent = scene.Spawn({-10, 0, 0});
    // A destination that cannot be reached is still accepted; the path's status tells that it ends
    // early.
    ASSERT_TRUE(agent.SetDestination({ramp.length + 8, 4, 0}));
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Partial);
    // Arrival refers to the end of the path found, so an agent on a partial path arrives too, here
    // at the foot of the ramp.
    EXPECT_TRUE(scene.RunUntil(20, [&] { return agent.hasArrived(); }));
    const Vector3 p = agent.transform().position();
    EXPECT_LT(p.x, 0.5f);
    EXPECT_LT(p.y, 0.3f);
}

TEST(NavAgentWalk, AnIslandDestinationLeavesTheAgentAtTheNearestShore) {
    TriangleSoup soup;
    soup.AddGrid({-15, -10, 5, 10}, 1.0f, kFlat);
    soup.AddGrid({15, -10, 25, 10}, 1.0f, kFlat);
    NavScene scene(soup);
    NavAgent& agent = scene.Spawn({-10, 0, 0});
    const Vector3 island{20, 0, 2};
    ASSERT_TRUE(agent.SetDestination(island));
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Partial);
    // The near sheet ends at x 5, so the path has to end between 0.2 and 1 m short of that edge.
    EXPECT_NEAR(agent.pathEndPosition().x, 4.4f, 0.4f);
    EXPECT_TRUE(scene.RunUntil(20, [&] { return agent.hasArrived(); }));
    scene.world.Frames(30);
    const Vector3 p = agent.transform().position();
    EXPECT_GT(p.x, 3.5f);
    EXPECT_LE(p.x, 5.0f);
    EXPECT_EQ(agent.velocity(), Vector3::zero());
    // The agent reports the point it was asked to reach, not the place where its partial path
    // ended.
    EXPECT_EQ(agent.destination(), island);

    EXPECT_FALSE(agent.SetDestination({200, 0, 0}));  // nowhere near any mesh
    // A refused destination leaves the earlier one in force.
    EXPECT_EQ(agent.destination(), island);
}

TEST(NavAgentStop, StoppedAgentHaltsInThatFrameKeepsItsPathAndWalksOnWhenReleased) {
    // The crowd steps less often than frames come: stop the agent on each frame of a crowd step's cycle.
    const int framesPerStep = static_cast<int>(std::ceil(NavigationService::kCrowdStep * 60.0f - 1e-3f));
    for (int phase = 0; phase < framesPerStep + 1; ++phase) {
        SCOPED_TRACE(phase);
        NavScene scene(TriangleSoup::Flat(20));
        NavAgent& agent = scene.Spawn({-15, 0, 0});
        const Vector3 target{15, 0, 0};
        ASSERT_TRUE(agent.SetDestination(target));
        scene.world.Seconds(1.0f);
        scene.world.Frames(phase);
        // Makes sure that the agent is really walking; stopping one that stands still would prove
        // nothing.
        ASSERT_GT(agent.velocity().Magnitude(), 1.0f);

        const Vector3 held = agent.transform().position();
        agent.SetStopped(true);
        agent.SetVelocity(Vector3::zero());
        // Read before any frame has run, so the new velocity must show at once and not at the next
        // crowd step.
        EXPECT_EQ(agent.velocity(), Vector3::zero());
        for (int i = 0; i < 60; ++i) {
            scene.world.Frame();
            // Compared exactly and on every frame, so not even the tail of a movement between two
            // crowd steps may carry on after the stop.
            ASSERT_EQ(agent.transform().position(), held) << "frame " << i;
        }
        EXPECT_TRUE(agent.isStopped());
        EXPECT_TRUE(agent.hasPath());
        // On open flat ground the path is a straight line, so its remaining length equals the
        // plain distance to the target.
        EXPECT_NEAR(agent.remainingDistance(), Vector3::Distance(held, target), 0.05f);

        agent.SetStopped(false);
        const Vector3 before = agent.transform().position();
        // This many frames span a whole crowd step, enough for the agent to start moving. The
        // upper limit below catches a leap that makes up for the 60 frames spent waiting.
        scene.world.Frames(framesPerStep);
        EXPECT_GT(HorizontalDistance(agent.transform().position(), before), 0.0f) << "walks on from where it held";
        EXPECT_LT(HorizontalDistance(agent.transform().position(), before), 0.05f);
        EXPECT_TRUE(scene.RunUntil(20, [&] { return agent.hasArrived(); }));
        EXPECT_LT(HorizontalDistance(agent.transform().position(), target), 0.1f);
    }
}

TEST(NavAgentStop, StoppedAgentHoldsItsPlaceWhenAnotherWalksAtIt) {
    // Walking past, the other goes around it; heading for a point inside it, the other pushes against it.
    struct Case {
        const char* name;
        Vector3 target;
        bool arrives;
    } cases[] = {{"passing by", {8, 0, 0}, true}, {"pushing into it", {-0.6f, 0, 0}, false}};
    // The point at -0.6 lies closer to the standing agent than the 1 m that two radii take up. The
    // walker can never settle there, so that run is expected to use up its whole time limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavScene scene(TriangleSoup::Flat(12));
        NavAgent& standing = scene.Spawn({0, 0, 0}, "standing");
        // The standing agent has a path of its own that leads straight at the walker, so it is the
        // stop that holds it and not the lack of somewhere to go.
        ASSERT_TRUE(standing.SetDestination({-8, 0, 0}));
        standing.SetStopped(true);
        NavAgent& walker = scene.Spawn({-8, 0, 0}, "walker");
        ASSERT_TRUE(walker.SetDestination(c.target));
        const Vector3 held = standing.transform().position();
        float drift = 0, closest = 1e9f;
        const bool arrived = scene.RunUntil(
            15, [&] { return walker.hasArrived(); },
            [&] {
                drift = std::max(drift, Vector3::Distance(standing.transform().position(), held));
                closest = std::min(closest, HorizontalDistance(standing.transform().position(),
                                                               walker.transform().position()));
            });
        EXPECT_LT(drift, 1e-4f);
        EXPECT_GT(closest, 0.7f);
        EXPECT_EQ(arrived, c.arrives);
    }
}

TEST(NavAgentWalk, MovesEveryFrameNoFasterThanItsSpeedAtAnyFrameRate) {
    // Frames of 60 Hz, then shorter and longer ones than a crowd step.
    float arrivalAt60 = 0;
    // The 60 Hz run has to stay first, because its arrival time is what the other two are compared
    // with.
    for (float frameTime : {1.0f / 60.0f, 1.0f / 144.0f, 1.0f / 16.0f}) {
        SCOPED_TRACE(frameTime);
        NavScene scene(TriangleSoup::Flat(20));
        scene.world.SetFrameTime(frameTime);
        NavAgent& agent = scene.Spawn({-15, 0, 0});
        ASSERT_TRUE(agent.SetDestination({15, 0, 0}));
        // Counts frames in which the agent covers less than half of what its speed allows. Moving
        // the transform only when the crowd steps would leave such frames at 144 Hz.
        int frames = 0, stills = 0;
        float fastest = 0;
        Vector3 last = agent.transform().position();
        const bool arrived = scene.RunUntil(
            20, [&] { return agent.hasArrived(); },
            [&] {
                const float moved = HorizontalDistance(agent.transform().position(), last);
                last = agent.transform().position();
                fastest = std::max(fastest, moved / frameTime);
                // After a second it walks at full speed, well short of the end.
                if (++frames * frameTime > 1.0f && last.x < 10 && moved < 0.5f * agent.speed * frameTime) ++stills;
            });
        ASSERT_TRUE(arrived);
        EXPECT_EQ(stills, 0) << "a frame in which a walking agent barely moved";
        EXPECT_LE(fastest, agent.speed * 1.001f);
        const float arrival = frames * frameTime;
        if (arrivalAt60 == 0) arrivalAt60 = arrival;
        // Arrival can be noticed late by up to one crowd step and one frame, so the runs may
        // differ by that much and no more.
        EXPECT_NEAR(arrival, arrivalAt60, NavigationService::kCrowdStep + frameTime) << "arrival time";
    }
}

TEST(NavAgentStop, ZeroVelocityRestartsFromRestAndZeroTimeScaleFreezes) {
    NavScene scene(TriangleSoup::Flat(20));
    NavAgent& agent = scene.Spawn({-15, 0, 0});
    ASSERT_TRUE(agent.SetDestination({15, 0, 0}));
    scene.world.Seconds(1.0f);
    agent.SetVelocity(Vector3::zero());
    EXPECT_EQ(agent.velocity(), Vector3::zero());
    const Vector3 before = agent.transform().position();
    scene.world.Frame();
    const float step = NavigationService::kCrowdStep;
    // These limits are those of a single crowd step from rest: the speed gained is acceleration
    // times the step, and the distance is that speed times the step again.
    EXPECT_LE(agent.velocity().Magnitude(), agent.acceleration * step + 1e-3f);
    EXPECT_LE(Vector3::Distance(agent.transform().position(), before), agent.acceleration * step * step + 1e-3f);

    Time::SetTimeScale(0);
    const Vector3 frozen = agent.transform().position();
    scene.world.Frames(30);
    EXPECT_EQ(agent.transform().position(), frozen);
    // The time scale is set through a static call rather than on the scene, so it has to be put
    // back before anything can move again.
    Time::SetTimeScale(1);
    scene.world.Frames(30);
    EXPECT_GT(Vector3::Distance(agent.transform().position(), frozen), 0.5f);
}

TEST(NavAgentStop, HaltsOnceTheRemainingPathIsWithinTheStoppingDistance) {
    for (float stoppingDistance : {0.0f, 3.0f, 7.5f}) {
        SCOPED_TRACE(stoppingDistance);
        NavScene scene(TriangleSoup::Flat(20));
        NavAgent& agent = scene.Spawn({-12, 0, 0});
        agent.stoppingDistance = stoppingDistance;
        const Vector3 target{10, 0, 0};
        ASSERT_TRUE(agent.SetDestination(target));
        ASSERT_TRUE(scene.RunUntil(20, [&] { return agent.hasArrived(); }));
        const Vector3 stop = agent.transform().position();
        const float step = agent.speed * NavigationService::kCrowdStep;  // the farthest one crowd step goes
        const float distance = Vector3::Distance(stop, target);
        // With a stopping distance of 0 the agent still counts as arrived within 5 cm, hence the
        // larger of the two values.
        EXPECT_LE(distance, std::max(stoppingDistance, 0.05f) + 1e-3f);
        // Stopping is decided per crowd step, so the agent may pass the chosen distance by one
        // step's travel plus 2 cm. For a stopping distance of 0 the bound is negative and always
        // holds.
        EXPECT_GT(distance, stoppingDistance - step - 0.02f);
        EXPECT_LE(agent.remainingDistance(), std::max(stoppingDistance, 0.05f) + 1e-3f);
        scene.world.Frames(60);
        EXPECT_EQ(agent.transform().position(), stop);
        EXPECT_EQ(agent.velocity(), Vector3::zero());
        // Halting at the stopping distance does not use up the path; the agent keeps it while
        // standing still.
        EXPECT_TRUE(agent.hasPath());
    }
}

TEST(NavAgentCrowd, ThirtyAgentsReachTheirPlacesWithoutOverlapping) {
    NavScene scene(TriangleSoup::Flat(40, 4));
    std::vector<NavAgent*> agents;
    std::vector<Vector3> targets;
    for (int i = 0; i < 30; ++i) {
        // The starts form a line from x -29 to 29, 2 m apart. The target columns run the other
        // way, from 7.5 for the first agent to -7.5 for the sixth.
        agents.push_back(&scene.Spawn({-29.0f + 2.0f * i, 0, -30}));
        // A 6 x 5 block, each row filled from the far side so agents cross paths on the way.
        targets.push_back({-7.5f + 3.0f * (5 - i % 6), 0, 19.0f + 3.0f * (i / 6)});
        ASSERT_TRUE(agents.back()->SetDestination(targets.back()));
    }
    float closest = 1e9f;
    auto allArrived = [&] {
        for (NavAgent* a : agents)
            if (!a->hasArrived()) return false;
        return true;
    };
    const bool arrived = scene.RunUntil(60, allArrived, [&] {
        // Compares each pair once per frame, 435 pairs for 30 agents, and keeps the smallest
        // distance of the whole run.
        for (std::size_t i = 0; i < agents.size(); ++i)
            for (std::size_t k = i + 1; k < agents.size(); ++k)
                closest = std::min(closest, HorizontalDistance(agents[i]->transform().position(),
                                                              agents[k]->transform().position()));
    });
    EXPECT_TRUE(arrived);
    for (std::size_t i = 0; i < agents.size(); ++i)
        EXPECT_LT(HorizontalDistance(agents[i]->transform().position(), targets[i]), 0.3f) << "agent " << i;
    EXPECT_GT(closest, 0.7f);  // two radii are 1 m; the crowd may squeeze them a little, never through each other
}

TEST(NavAgentCrowd, WalkersCrossAGroupOfArrivedAgentsThatNeverMove) {
    NavScene scene(TriangleSoup::Flat(30, 4));
    std::vector<NavAgent*> standing;
    for (int i = 0; i < 9; ++i) {
        const Vector3 spot{-3.0f + 3.0f * (i % 3), 0, -3.0f + 3.0f * (i / 3)};
        // Each agent starts 0.6 m beside its spot so that it has to walk there and arrive, which
        // is the state this test is about.
        standing.push_back(&scene.Spawn(spot + Vector3{0.6f, 0, 0}, "standing"));
        ASSERT_TRUE(standing.back()->SetDestination(spot));
    }
    ASSERT_TRUE(scene.RunUntil(5, [&] {
        for (NavAgent* a : standing)
            if (!a->hasArrived()) return false;
        return true;
    }));
    std::vector<Vector3> stands;
    // The places are recorded only after everyone has arrived, since agents may stop slightly off
    // their spots. Later frames are compared with these exact positions.
    for (NavAgent* a : standing) stands.push_back(a->transform().position());

    std::vector<NavAgent*> walkers;
    std::vector<Vector3> targets;
    for (int i = 0; i < 6; ++i) {
        walkers.push_back(&scene.Spawn({-20, 0, -5.0f + 2.0f * i}, "walker"));
        // The order is mirrored: the first walker goes from z -5 to 5 and the last from 5 to -5.
        // Standing agents are 3 m apart, which leaves gaps of about 2 m between their bodies.
        targets.push_back({20, 0, 5.0f - 2.0f * i});  // crossing each other inside the group
        ASSERT_TRUE(walkers.back()->SetDestination(targets.back()));
    }
    int moves = 0;
    float closest = 1e9f;
    const bool arrived = scene.RunUntil(
        40,
        [&] {
            for (NavAgent* a : walkers)
                if (!a->hasArrived()) return false;
            return true;
        },
        [&] {
            for (std::size_t i = 0; i < standing.size(); ++i) {
                // Any difference at all counts as a move, so walkers may not nudge an arrived
                // agent even slightly.
                if (standing[i]->transform().position() != stands[i]) ++moves;
                for (NavAgent* w : walkers)
                    closest = std::min(closest, HorizontalDistance(stands[i], w->transform().position()));
            }
        });
    EXPECT_TRUE(arrived);
    for (std::size_t i = 0; i < walkers.size(); ++i)
        EXPECT_LT(HorizontalDistance(walkers[i]->transform().position(), targets[i]), 0.3f) << "walker " << i;
    EXPECT_EQ(moves, 0) << "an arrived agent moved";
    EXPECT_GT(closest, 0.7f);
}

TEST(NavAgentLifecycle, DestroyingOrDisablingWalkingAgentsIsSafe) {
    NavScene scene(TriangleSoup::Flat(20));
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 8; ++i) {
        agents.push_back(&scene.Spawn({-15, 0, -7.0f + 2 * i}, "walker"));
        ASSERT_TRUE(agents.back()->SetDestination({15, 0, 7.0f - 2 * i}));
    }
    scene.world.Seconds(1.0f);
    // Four ways of leaving the crowd are mixed: destroying the object, destroying it immediately,
    // destroying only the component and switching the object off. Each takes one agent out, so 4
    // of 8 stay registered. Only the pointer to the switched-off agent is used again.
    Destroy(&agents[0]->gameObject());
    DestroyImmediate(&agents[1]->gameObject());
    Destroy(agents[2]);
    agents[3]->gameObject().SetActive(false);
    scene.world.Frames(5);
    EXPECT_EQ(scene.nav.registeredAgentCount(), 4);

    agents[3]->gameObject().SetActive(true);
    EXPECT_TRUE(agents[3]->isOnNavMesh());
    // Switching the object back on puts the agent on the mesh at once, with no frame in between,
    // but its old path is gone. It therefore has no part in the arrival check below, which starts
    // at index 4.
    EXPECT_FALSE(agents[3]->hasPath());
    EXPECT_EQ(scene.nav.registeredAgentCount(), 5);
    EXPECT_TRUE(scene.RunUntil(20, [&] {
        for (int i = 4; i < 8; ++i)
            if (!agents[i]->hasArrived()) return false;
        return true;
    }));
}

TEST(NavAgentLifecycle, AgentsWaitForTheBakeAndOffMeshAgentsWarnAndStandStill) {
    NavScene scene;
    // Spawned before any mesh exists and 0.6 m above the ground to come. The bake has to pick the
    // agent up and bring it down to the surface without a new spawn.
    NavAgent& early = scene.Spawn({3, 0.6f, 3}, "early");
    EXPECT_FALSE(early.isOnNavMesh());
    EXPECT_FALSE(early.SetDestination({0, 0, 0}));
    scene.Bake(TriangleSoup::Flat(10));
    EXPECT_TRUE(early.isOnNavMesh());
    EXPECT_NEAR(early.transform().position().y, 0.0f, 0.2f);

    // The capture has to exist before the agent is spawned, because the warning is expected from
    // the spawn itself, and exactly once.
    LogCapture log;
    NavAgent& lost = scene.Spawn({100, 0, 100}, "lost");
    EXPECT_EQ(log.Count(LogLevel::Warning, "'lost' is not on the navigation mesh"), 1);
    EXPECT_FALSE(lost.isOnNavMesh());
    EXPECT_FALSE(lost.SetDestination({0, 0, 0}));
    scene.world.Frames(10);
    EXPECT_EQ(lost.transform().position(), Vector3(100, 0, 100));
    EXPECT_EQ(lost.velocity(), Vector3::zero());
    // A warp to a point off the mesh is refused, while the next one, onto the mesh, turns the lost
    // agent into one that accepts destinations.
    EXPECT_FALSE(lost.Warp({200, 0, 0}));
    ASSERT_TRUE(lost.Warp({-5, 0, 5}));
    EXPECT_TRUE(lost.SetDestination({5, 0, 5}));

    // A new bake keeps everyone walking to where they were going.
    ASSERT_TRUE(early.SetDestination({-8, 0, -8}));
    scene.world.Frames(20);
    // Replaces the mesh while both agents are under way. Neither is given its destination again,
    // so arriving depends on the paths being carried over to the new mesh.
    scene.Bake(TriangleSoup::Flat(12));
    EXPECT_TRUE(early.hasPath());
    EXPECT_TRUE(scene.RunUntil(20, [&] { return early.hasArrived() && lost.hasArrived(); }));
    EXPECT_LT(HorizontalDistance(early.transform().position(), {-8, 0, -8}), 0.1f);

    // A world without any navigation service: adding the agent must only log a warning, caught by
    // the same capture as before.
    TestWorld bare;
    GameObject& orphan = bare.Create("orphan");
    orphan.AddComponent<NavAgent>();
    EXPECT_EQ(log.Count(LogLevel::Warning, "no NavigationService"), 1);
}

TEST(NavAgentRotation, TurnsTowardItsVelocityAtItsAngularSpeed) {
    struct Case {
        const char* name;
        bool updateRotation;
        bool updateUpAxis;
    } cases[] = {{"upright", true, true}, {"heading only", true, false}, {"untouched", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavScene scene(TriangleSoup::Flat(20));
        NavAgent& agent = scene.Spawn({-10, 0, 0});
        agent.updateRotation = c.updateRotation;
        agent.updateUpAxis = c.updateUpAxis;
        // Yaw 270 looks along -x while the target lies along +x, so the agent has to make a half
        // turn.
        const Quaternion tilted = Quaternion::Euler(0, 270, 15);  // facing away from the target, rolled
        agent.transform().SetRotation(tilted);
        ASSERT_TRUE(agent.SetDestination({10, 0, 0}));

        float fastestTurn = 0;
        float yaw = Yaw(agent.transform());
        // The condition never holds, so the run lasts for the full limit and leaves time for the
        // turn to finish.
        scene.RunUntil(
            3, [] { return false; },
            [&] {
                const float now = Yaw(agent.transform());
                // Going from 179 to -179 counts as 2 degrees here; a plain subtraction would
                // report 358.
                fastestTurn = std::max(fastestTurn, std::fabs(Mathf::DeltaAngle(yaw, now)));
                yaw = now;
            });
        const Transform& t = agent.transform();
        const float tilt = Vector3::Angle(t.up(), Vector3::up());
        // With rotation updates off the agent must leave the transform exactly as it was, even
        // though updateUpAxis is on.
        if (!c.updateRotation) {
            EXPECT_EQ(t.rotation(), tilted);
            continue;
        }
        EXPECT_LE(fastestTurn, agent.angularSpeed * scene.world.frameTime() + 0.01f);
        // Scales out the vertical part of the forward direction, so the heading alone is tested:
        // 0.999 allows about 2.6 degrees off +x.
        EXPECT_GT(t.forward().x / std::hypot(t.forward().x, t.forward().z), 0.999f);
        // The roll of 15 degrees leaves the up direction 15 degrees from vertical. It must vanish
        // when the agent keeps itself upright and survive unchanged when only the heading is
        // turned.
        EXPECT_NEAR(tilt, c.updateUpAxis ? 0.0f : 15.0f, 0.1f);
    }
}

// The heading turn keeps its last answers; a heading set by other code while the agent walks on at the same
// velocity must still be turned from, not taken for the one the agent was left with.
TEST(NavAgentRotation, TurnsBackFromAHeadingSetByOtherCodeMidWalk) {
    for (const bool upright : {true, false}) {
        SCOPED_TRACE(upright ? "upright" : "heading only");
        NavScene scene(TriangleSoup::Flat(30));
        NavAgent& agent = scene.Spawn({-14, 0, 0});
        agent.updateUpAxis = upright;
        ASSERT_TRUE(agent.SetDestination({14, 0, 0}));
        scene.RunUntil(2, [] { return false; });
        Transform& t = agent.transform();
        // The turn has to be finished before the heading is disturbed, so that the agent walks on
        // at a steady velocity with nothing left to correct.
        ASSERT_NEAR(Yaw(t), 90.0f, 0.5f);

        t.SetRotation(Quaternion::AngleAxis(200, Vector3::up()));
        const float maxTurn = agent.angularSpeed * scene.world.frameTime();
        float yaw = Yaw(t);
        for (int frame = 0; frame < 3; ++frame) {
            scene.world.Frame();
            const float now = Yaw(t);
            // Every frame, the first included, must turn by the full allowance. This needs the 110
            // degrees from 200 back to 90 to be more than three such turns; a much higher angular
            // speed would finish early and fail here.
            EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(yaw, now)), maxTurn, 0.01f) << "frame " << frame;
            yaw = now;
        }
        scene.RunUntil(1, [] { return false; });
        EXPECT_NEAR(Yaw(t), 90.0f, 0.5f);
    }
}

}  // namespace
}  // namespace Engine::Testing

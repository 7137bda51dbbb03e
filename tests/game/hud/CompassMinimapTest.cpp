// Compass labels and markers by view direction and elevation, and minimap dots and the player's marker.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/hud/Compass.h"
#include "game/ui/hud/CompassElement.h"
#include "game/ui/hud/Minimap.h"
#include "tests/game/hud/HudWorld.h"

namespace Quellfort::Testing {
namespace {

using Engine::Vector3;

// Calls Refresh on the compass and the minimap with chosen view directions and camera positions,
// then reads where the labels, markers and dots ended up. On the compass, the horizontal place is
// the bearing from the view divided by the visible angle, in strip widths, and the height of a
// marker is its elevation from the view divided by 180 degrees, in strip heights. Enemies are
// registered and looked up by their transform, and an element moves only with the next Refresh, so
// each test places its objects first. The minimap scales the enemy's ground offset instead and
// ignores the view direction for its dots.
class CompassTest : public HudTest {
protected:
    Compass& compass = *view.compass;
    float width() { return compass.GetComponent<Engine::RectTransform>()->size().x; }
    float height() { return compass.GetComponent<Engine::RectTransform>()->size().y; }

    // Finds a label by the text it displays. It throws when there is none, because gtest's fatal
    // assertions cannot be used in a function that returns a value; gtest reports the exception as
    // a failure of the test.
    DirectionCompassElement& Label(const std::string& name) {
        for (DirectionCompassElement* element : compass.DirectionElements()) {
            if (element->text->text == name) return *element;
        }
        throw std::runtime_error("no label " + name);
    }
    // Measured from the middle of the strip: 0 is straight ahead, negative is to the left.
    static Engine::Vector2 At(CompassElementBase& element) {
        return element.GetComponent<Engine::RectTransform>()->anchoredPosition();
    }
    static bool Shown(CompassElementBase& element) { return element.gameObject().activeSelf(); }

    // Creates the object, places it and registers it. The returned transform is also the key for
    // EnemyElement and RemoveEnemy.
    Engine::Transform& Enemy(Vector3 position) {
        Engine::GameObject& enemy = world.Create("Enemy");
        enemy.transform().SetPosition(position);
        compass.AddEnemy(&enemy.transform());
        return enemy.transform();
    }
};

TEST_F(CompassTest, LabelsSpreadOverTheVisibleAngleForEveryViewDirection) {
    ASSERT_EQ(compass.DirectionElements().size(), 8u);
    const float w = width();
    struct Case {
        Vector3 forward;
        const char* label;
        float x;  // in strip widths; NAN when hidden
    };
    // The visible angle is 180 degrees here, so 90 degrees off the view is half a strip. Looking
    // along (-1, 0, 1) is a bearing of -45: north lies at +45, giving 0.25, and southwest at 225 +
    // 45 = 270, which has to wrap to -90 and give -0.5. Without the wrap it would be hidden.
    const Case cases[] = {
        {{0, 0, 1}, "北", 0},       {{0, 0, 1}, "东", 0.5f},      {{0, 0, 1}, "东北", 0.25f},
        {{0, 0, 1}, "西", -0.5f},   {{0, 0, 1}, "南", NAN},       {{1, 0, 0}, "北", -0.5f},
        {{1, 0, 0}, "东", 0},       {{1, 0, 0}, "南", 0.5f},      {{1, 0, 0}, "西", NAN},
        {{-1, 0, 1}, "北", 0.25f},  {{-1, 0, 1}, "东北", 0.5f},   {{-1, 0, 1}, "西南", -0.5f},  // across north
        {{0, -0.6f, 1}, "东北", 0.25f},  // looking down: only the horizontal part counts
        {{0, 0, -1}, "东南", -0.25f},    {{0, 0, -1}, "西南", 0.25f},
    };
    for (const Case& c : cases) {
        compass.Refresh(c.forward, {});
        DirectionCompassElement& label = Label(c.label);
        SCOPED_TRACE(std::string(c.label) + " looking along " + std::to_string(c.forward.x) + "," +
                     std::to_string(c.forward.z));
        // NaN compares unequal even to itself, so it needs isnan. The position of a hidden label
        // is not checked.
        if (std::isnan(c.x)) {
            EXPECT_FALSE(Shown(label));
            continue;
        }
        EXPECT_TRUE(Shown(label));
        EXPECT_NEAR(At(label).x, c.x * w, 0.05f);
        EXPECT_FLOAT_EQ(At(label).y, 0);
        // At 0.25 the alpha is 0.5; at 0.5 it is 0, so a label exactly at the end is active but
        // fully transparent.
        EXPECT_NEAR(label.text->color.a, 1 - std::fabs(c.x) * 2, 1e-3);  // labels fade toward the ends
    }
}

// A label shows right up to the ends of the visible angle and no further, also when the angle changes while the
// view stays put.
TEST_F(CompassTest, LabelsShowUpToTheEndsOfTheVisibleAngle) {
    struct Case {
        float visibleAngle;
        float bearing;  // of north, degrees clockwise from the view
        bool shown;
    };
    // The order matters. A bearing of 100 is tried at 180, 240 and 180 degrees in turn: the view
    // is the same, only the limit moves from 90 to 120 and back, so a label that is updated only
    // when the view turns would fail. At 360 degrees even 179 to either side is visible.
    const Case cases[] = {
        {180, 89.97f, true}, {180, 90.03f, false}, {180, -89.5f, true}, {180, -90.5f, false}, {180, 135, false},
        {240, 135, false},   {240, 119.5f, true},  {240, 120.5f, false}, {180, 100, false},  {240, 100, true},
        {180, 100, false},   {90, 44.5f, true},    {90, 45.5f, false},   {360, 179, true},   {360, -179, true},
    };
    DirectionCompassElement& north = Label("北");
    for (const Case& c : cases) {
        // Turning the view by minus the bearing puts north at the bearing: for 90 the view looks
        // west, and north is 90 degrees clockwise from there.
        const float r = -c.bearing * 3.14159265f / 180;
        // Has to be set before Refresh, which works out visibility and position from it.
        compass.visibilityAngle = c.visibleAngle;
        compass.Refresh({std::sin(r), 0, std::cos(r)}, {});
        SCOPED_TRACE(std::to_string(c.bearing) + " degrees of " + std::to_string(c.visibleAngle));
        EXPECT_EQ(Shown(north), c.shown);
        if (c.shown) {
            // A bearing of 100 in 240 degrees gives 0.417 strip widths and an alpha of 1 - 100 /
            // 120 = 0.167.
            EXPECT_NEAR(At(north).x, c.bearing / c.visibleAngle * width(), 0.05f);
            EXPECT_NEAR(north.text->color.a, 1 - std::fabs(c.bearing) / (c.visibleAngle / 2), 1e-3);
        }
    }
}

TEST_F(CompassTest, EnemyMarkersRiseWithElevationUpToTheirLimit) {
    const float h = height();
    const Vector3 camera{0, 15, 0};
    // A point 100 units from the camera, straight ahead and raised by the angle, so that the
    // elevation is exact whatever the camera's own height.
    auto elevated = [&](float degrees) {
        float r = degrees * 3.14159265f / 180;
        return camera + Vector3{0, std::sin(r), std::cos(r)} * 100;
    };
    Engine::Transform& at30 = Enemy(elevated(30));
    Engine::Transform& at80 = Enemy(elevated(79.9f));
    Engine::Transform& at81 = Enemy(elevated(81));
    Engine::Transform& below = Enemy(elevated(-20));
    Engine::Transform& right = Enemy(camera + Vector3{100, 0, 0});
    compass.Refresh({0, 0, 1}, camera);
    // 30 / 180 of the height is a sixth.
    EXPECT_NEAR(At(*compass.EnemyElement(&at30)).y, h / 6, 1e-2);
    // Unlimited, this would be 79.9 / 180 = 0.444 of the height; the marker is held at 0.4 so that
    // it stays on the strip. At 81 degrees it is hidden instead of held.
    EXPECT_NEAR(At(*compass.EnemyElement(&at80)).y, 0.4f * h, 1e-3);
    EXPECT_FALSE(Shown(*compass.EnemyElement(&at81)));
    EXPECT_NEAR(At(*compass.EnemyElement(&below)).y, -20 * h / 180, 1e-2);
    // 90 degrees to the right is the end of the visible angle and still counts as inside.
    EXPECT_NEAR(At(*compass.EnemyElement(&right)).x, width() / 2, 0.05f);

    // Pitching the camera up by 30 degrees puts the first enemy on the view line.
    compass.Refresh({0, 0.5f, 0.8660254f}, camera);
    // Elevation is taken relative to the camera's pitch: 30 - 30 = 0.
    EXPECT_NEAR(At(*compass.EnemyElement(&at30)).y, 0, 1e-2);
    EXPECT_FLOAT_EQ(compass.EnemyElement(&at30)->alpha(), 1);  // markers do not fade
}

// A marker follows whichever of its inputs moved: the enemy, the camera's direction or the camera's place.
TEST_F(CompassTest, AMarkerFollowsItsEnemyTheCamerasTurnAndTheCamerasPlace) {
    const float w = width();
    Engine::Transform& enemy = Enemy({0, 0, 100});
    // Taken once before the loop: Refresh has to move this same element, not replace it.
    EnemyCompassElement& marker = *compass.EnemyElement(&enemy);
    struct Step {
        const char* what;
        Vector3 enemyAt, cameraForward, cameraAt;
        float x;  // in strip widths
    };
    // Each step after the second changes a single input, so a marker that ignores one of them
    // fails at that step. From the origin (100, 0, 100) is 45 degrees right, 45 / 180 = 0.25.
    // After the camera moves to (100, 0, 0) the enemy is due north while the view points
    // northeast, which gives -0.25.
    const Step steps[] = {
        {"ahead", {0, 0, 100}, {0, 0, 1}, {}, 0},
        {"the same again", {0, 0, 100}, {0, 0, 1}, {}, 0},
        {"the enemy moved right", {100, 0, 100}, {0, 0, 1}, {}, 0.25f},
        {"the camera turned toward it", {100, 0, 100}, {1, 0, 1}, {}, 0},
        {"the camera moved", {100, 0, 100}, {1, 0, 1}, {100, 0, 0}, -0.25f},
    };
    for (const Step& step : steps) {
        enemy.SetPosition(step.enemyAt);
        compass.Refresh(step.cameraForward, step.cameraAt);
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(Shown(marker));
        EXPECT_NEAR(At(marker).x, step.x * w, 0.05f);
        // Labels follow the turn but not the camera's place: with the view at northeast, north
        // stays at -0.25 before and after the move.
        EXPECT_NEAR(At(Label("北")).x, step.cameraForward.x > 0 ? -0.25f * w : 0, 0.05f);
    }
}

TEST_F(CompassTest, MarkersComeAndGoWithTheirEnemies) {
    Engine::Transform& first = Enemy({0, 0, 50});
    Engine::Transform& second = Enemy({10, 0, 50});
    compass.AddEnemy(&first);  // a second add keeps the one marker
    EXPECT_EQ(compass.EnemyCount(), 2u);

    Engine::GameObject& stranger = world.Create("NeverAdded");
    // Removing a transform that was never added leaves the others alone.
    compass.RemoveEnemy(&stranger.transform());
    EXPECT_EQ(compass.EnemyCount(), 2u);

    // A weak handle shows whether the marker's object is really destroyed, not just dropped from
    // the compass's list.
    Engine::Weak<Engine::GameObject> marker = &compass.EnemyElement(&first)->gameObject();
    compass.RemoveEnemy(&first);
    world.Frame();
    EXPECT_FALSE(marker);
    EXPECT_EQ(compass.EnemyElement(&first), nullptr);

    // An enemy destroyed without being removed loses its marker instead of leaving a dangling one.
    Engine::Destroy(&second.gameObject());
    // The destruction is carried through in this frame; the Refresh after it finds the enemy gone
    // and drops its marker.
    world.Frame();
    compass.Refresh({0, 0, 1}, {});
    EXPECT_EQ(compass.EnemyCount(), 0u);

    Enemy({0, 0, 30});
    compass.ClearEnemies();
    EXPECT_EQ(compass.EnemyCount(), 0u);
}

class MinimapTest : public HudTest {
protected:
    Minimap& minimap = *view.minimap;
};

TEST_F(MinimapTest, DotsSitAtTheEnemyOffsetScaledToTheMapNorthUp) {
    // The expected dot positions below rest on this scale, so the test stops here if it differs.
    ASSERT_FLOAT_EQ(minimap.MinimapScale(), 0.5f);  // 250 units for 500 m
    Engine::GameObject& enemy = world.Create("Enemy");
    enemy.transform().SetPosition({110, 3, 45});
    minimap.AddEnemy(&enemy.transform());
    // The ground offset is (110 - 10, 45 + 5) = (100, 50), halved to (50, 25): world x becomes map
    // x and world z becomes map y. The heights 3 and 15 play no part, and the view to the east
    // must not turn the dot.
    minimap.Refresh(Engine::Quaternion::Euler(0, 90, 0), {10, 15, -5});
    Vector3 dot = minimap.EnemyElement(&enemy.transform())->transform().localPosition();
    EXPECT_NEAR(dot.x, 50, 1e-4);
    EXPECT_NEAR(dot.y, 25, 1e-4);
    EXPECT_FLOAT_EQ(dot.z, 0);
    // The map stays north-up; only the player's marker turns, clockwise for a turn to the right.
    EXPECT_NEAR(minimap.myself->localRotation().EulerAngles().z, 270, 1e-3);
    // Yaw and the marker's z angle run in opposite senses: 90 degrees right gives -90, read as
    // 270, and 45 degrees left gives 45.
    minimap.Refresh(Engine::Quaternion::Euler(0, -45, 0), {10, 15, -5});
    EXPECT_NEAR(minimap.myself->localRotation().EulerAngles().z, 45, 1e-3);
    EXPECT_NEAR(minimap.EnemyElement(&enemy.transform())->transform().localPosition().x, 50, 1e-4);

    minimap.RemoveEnemy(&enemy.transform());
    minimap.RemoveEnemy(&enemy.transform());  // a second remove does nothing
    EXPECT_EQ(minimap.EnemyCount(), 0u);
}

}  // namespace
}  // namespace Quellfort::Testing

// The scene's message box and prompt: texts without breaking spaces, the button rows and callbacks, and the
// prompt's time in game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/UiBuild.h"
#include "game/ui/DialogTemplates.h"
#include "tests/support/InputDriver.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {
namespace {

using Kiv::Common::MessageBox;
using Kiv::Common::Prompt;
using Kiv::Common::TopUIManager;

// One character that takes two bytes in UTF-8, C2 A0. The expected texts are assembled with it
// because it looks like a plain space in the source.
const std::string Nbsp = "\u00A0";

struct TopWorld {
    explicit TopWorld(float frameTime = 1.0f / 60.0f) : world(1, frameTime) { world.Frame(); }

    Engine::Vector2 CentreOf(const char* path) {
        Engine::Transform* found = box.transform().Find(path);
        return found->gameObject().GetComponent<Engine::RectTransform>()->ScreenRect().center();
    }
    bool AllGraphicsCatchInput(bool expected) {
        for (auto* g : prompt.gameObject().GetComponentsInChildren<Engine::Graphic>())
            if (g->raycastTarget != expected) return false;
        return true;
    }

    // The order of these members matters: they are initialised from top to bottom, the input
    // driver needs the world, and the two references at the end need `top`. The constructor's
    // first frame runs after all of them.
    Engine::Testing::TestWorld world;
    Engine::Testing::InputDriver input{world};
    TopUIManager& top = Engine::Instantiate(TopUIManagerTemplate());
    MessageBox& box = *top.messageBox;
    Prompt& prompt = *top.prompt;
};

TEST(MessageBox, ShowsTheMessageWithTheChosenRowAndAnswersHideBeforeTheCallback) {
    TopWorld s;
    EXPECT_EQ(TopUIManager::Instance(), &s.top);
    EXPECT_FALSE(s.box.gameObject().activeSelf());
    std::vector<std::string> answers;
    auto answer = [&](const char* which) {
        // Notes the box's state at the moment of the call, so a callback run before the box hides
        // would record "ok+shown" instead of "ok".
        return [&answers, &s, which] { answers.push_back(std::string(which) + (s.box.gameObject().activeSelf() ? "+shown" : "")); };
    };

    s.box.ShowOKCancel("确定 要 退出 吗", answer("ok"), answer("cancel"));
    EXPECT_TRUE(s.box.gameObject().activeSelf());
    EXPECT_EQ(s.box.messageText->text, "确定" + Nbsp + "要" + Nbsp + "退出" + Nbsp + "吗");
    EXPECT_TRUE(s.box.OKCancelGameObject->activeSelf());
    EXPECT_FALSE(s.box.OnlyOKGameObject->activeSelf());
    s.input.Tap(s.CentreOf("Panel/OKCancel/Cancel"));
    EXPECT_FALSE(s.box.gameObject().activeSelf());

    s.box.ShowOKCancel("again", answer("ok"), answer("cancel"));
    s.input.Tap(s.CentreOf("Panel/OKCancel/OK"));
    EXPECT_EQ(answers, (std::vector<std::string>{"cancel", "ok"}));
}

TEST(MessageBox, ALaterRequestReplacesTextButtonsAndBothCallbacks) {
    TopWorld s;
    std::vector<std::string> answers;
    s.box.ShowOKCancel("first", [&] { answers.push_back("first ok"); }, [&] { answers.push_back("first cancel"); });
    s.box.ShowOnlyOK("second", [&] { answers.push_back("second ok"); });
    EXPECT_EQ(s.box.messageText->text, "second");
    EXPECT_FALSE(s.box.OKCancelGameObject->activeSelf());
    EXPECT_TRUE(s.box.OnlyOKGameObject->activeSelf());

    // The handler is called directly, as the row with the cancel button is hidden. Neither this
    // call nor the OnOK after the null callback adds an answer, so the final list holds "fourth
    // ok" alone.
    s.box.OnCancel();  // the earlier cancel callback is gone
    s.box.ShowOnlyOK("third", nullptr);
    s.box.OnOK();      // no callback given: skipped
    s.box.ShowOnlyOK("fourth", [&] { answers.push_back("fourth ok"); });
    s.input.Tap(s.CentreOf("Panel/OnlyOK/OK"));
    EXPECT_EQ(answers, (std::vector<std::string>{"fourth ok"}));
}

TEST(Prompt, EachKindHidesItselfAfterItsTimeAndCatchesTouchesOnlyWhenModal) {
    struct Case {
        const char* name;
        void (Prompt::*show)(const std::string&);
        float seconds;
        bool modal;
    };
    const Case cases[] = {
        {"ShowNormal", &Prompt::ShowNormal, 1.6f, false},
        {"ShowInfo", &Prompt::ShowInfo, 2.0f, false},
        {"ShowModel", &Prompt::ShowModel, 3.0f, true},
    };
    for (const Case& c : cases) {
        TopWorld s;
        (s.prompt.*c.show)("请 稍等");
        EXPECT_EQ(s.prompt.textPromptMessage->text, "请" + Nbsp + "稍等") << c.name;
        EXPECT_TRUE(s.AllGraphicsCatchInput(c.modal)) << c.name;
        // Seconds overshoots by less than one frame, about 0.017 s, which the margin of 0.05 s
        // covers. ShowNormal is thus seen shown near 1.55 s and hidden once 1.62 s have passed,
        // which pins its 1.6 s.
        s.world.Seconds(c.seconds - 0.05f);
        EXPECT_TRUE(s.prompt.gameObject().activeSelf()) << c.name;
        s.world.Seconds(0.07f);
        EXPECT_FALSE(s.prompt.gameObject().activeSelf()) << c.name;
    }
}

TEST(Prompt, HidesAfterTheFrameInWhichItsTimeHasPassed) {
    // A quarter of a second is exact in binary, so eight frames make 2.0 s without rounding and
    // test the boundary itself: a time equal to the limit counts as passed.
    TopWorld s(0.25f);
    s.prompt.ShowInfo("x");
    s.world.Frames(7);  // 1.75 s
    EXPECT_TRUE(s.prompt.gameObject().activeSelf());
    s.world.Frame();  // 2.0 s
    EXPECT_FALSE(s.prompt.gameObject().activeSelf());
}

TEST(Prompt, StaysWhileGameTimeIsStoppedAndANewShowRestartsIt) {
    TopWorld s;
    s.prompt.ShowNormal("paused");
    Engine::Time::SetTimeScale(0);
    // Ten real seconds are well beyond 1.6 s, but none of them count at time scale 0.
    s.world.RealSeconds(10);
    EXPECT_TRUE(s.prompt.gameObject().activeSelf());
    Engine::Time::SetTimeScale(1);
    s.world.Seconds(1.0f);
    s.prompt.ShowNormal("again");  // restarts the 1.6 s
    // Two seconds of game time after the first show, past its 1.6 s, the prompt is still up
    // because the second show began a new count. It ends within the 0.7 s that follow, before 1.7
    // s of its own.
    s.world.Seconds(1.0f);
    EXPECT_TRUE(s.prompt.gameObject().activeSelf());
    EXPECT_EQ(s.prompt.textPromptMessage->text, "again");
    s.world.Seconds(0.7f);
    EXPECT_FALSE(s.prompt.gameObject().activeSelf());
}

TEST(Prompt, AModalPromptBlocksTouchesToWhatLiesBelow) {
    for (bool modal : {false, true}) {
        TopWorld s;
        auto& canvas = s.world.Create("Scene").AddComponent<Engine::Canvas>();
        Engine::GameObject& below = UiBuild::Child(canvas.gameObject(), "Button");
        UiBuild::Stretch(below);
        UiBuild::AddPanel(below, Engine::Color::white());
        int clicks = 0;
        below.AddComponent<Engine::Button>().onClick.Add([&] { ++clicks; });
        s.world.Frame();

        // Five seconds outlast the two frames of the tap, so the prompt is up for both. The tap at
        // (960, 540) hits the centre of the 1920×1080 screen, where the stretched button lies
        // underneath.
        s.prompt.Show("x", modal, 5);
        s.input.Tap({960, 540});
        EXPECT_EQ(clicks, modal ? 0 : 1) << "modal " << modal;
    }
}

}  // namespace
}  // namespace Quellfort::Testing

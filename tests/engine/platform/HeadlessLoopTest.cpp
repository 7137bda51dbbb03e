/*
 * Runs the loop without a window on one object that asks to quit, and checks that the frame count
 * returned includes the asking frame.
 */
#include "engine/platform/HeadlessLoop.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {

// Asks the program to end in its third frame, as a confirmed quit does.
struct QuitsInItsThirdFrame : Component {
    int frames = 0;
    void Update() override {
        if (++frames == 3) Application::RequestQuit("the player quit");
    }
};

TEST(HeadlessLoop, AQuitRequestEndsTheLoopAfterTheFrameThatAsked) {
    // The request is not tied to a `Runtime`, so it is cleared before and after the test.
    Application::ResetQuitRequest();
    Runtime runtime;
    runtime.CreateObject("quitter").AddComponent<QuitsInItsThirdFrame>();
    HeadlessLoopOptions options;
    // Only a cap: returning 3 shows that the request ended the loop.
    options.maxFrames = 100;
    EXPECT_EQ(HeadlessLoop(runtime).Run(options), 3);
    EXPECT_EQ(Application::QuitReason(), "the player quit");
    Application::ResetQuitRequest();
    EXPECT_FALSE(Application::QuitRequested());
}

}  // namespace
}  // namespace Engine

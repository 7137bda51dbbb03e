/*
 * Runs battles in a visible window and takes pictures of them through a hidden one. A window
 * battle hands PlayBattle a frame loop and a hook that ties the session's input and renderer to
 * the window, and unties them once the session is gone. A screenshot steps its session at a fixed
 * frame time without a GL device up to shortly before the wanted moment, then sets the device,
 * draws the remaining frames and writes the pixels to a PNG.
 */
#include "app/WindowBattle.h"

#include <cmath>
#include <future>
#include <memory>
#include <stdexcept>

#include "engine/input/InputService.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/PngFile.h"
#include "engine/render/RenderService.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/content/Content.h"
#include "game/battle/QuellfortGame.h"
#include "game/progression/ControlOptions.h"

namespace Quellfort::App {

namespace {

// Game times are divided by this to get frame counts: the 1 s warm-up is 60 frames, the 1800 s
// search limit 108000.
constexpr float FixedFrame = 1.0f / 60.0f;
// A screenshot draws this much game time before its frame, so particles emitted just before it are on screen
// (the renderer simulates them only while it draws).
// It is also how long after a dialog opens its picture is taken: the dialog has finished opening by then.
constexpr float ScreenshotWarmUpSeconds = 1.0f;
// Game time in which a dialog's moment must come.
constexpr float MomentSearchSeconds = 1800.0f;

// Leaves the device unset, because the callers need it at different times: AttachWindow sets it at
// once, TakeScreenshot only after the frames nobody sees.
Engine::RenderService& AddRenderer(Engine::Runtime& runtime, int width, int height) {
    auto* render = runtime.GetService<Engine::RenderService>();
    if (!render) render = &runtime.AddService<Engine::RenderService>(runtime);
    render->lighting = Content::BayLighting();
    render->SetFramebufferSize(width, height);
    return *render;
}

}  // namespace

std::unique_ptr<Engine::Window> OpenWindowWithContent(const Engine::WindowOptions& options, std::string& error) {
    // The content registers on another thread while the window opens on the calling one, so
    // start-up takes about the longer of the two and not their sum.
    std::future<void> content = std::async(std::launch::async, [] { Content::RegisterContent(); });
    std::unique_ptr<Engine::Window> window = Engine::Window::Open(options, error);
    // Waited for even when the window failed to open, so the registration is over on every normal
    // return.
    content.get();  // rethrows what the content threw
    return window;
}

std::unique_ptr<Engine::Window> OpenScreenshotWindow(int width, int height, Engine::GlApi api, std::string& error) {
    Engine::Window::UseOffscreenVideoWithoutDisplay();
    Engine::WindowOptions windowOptions;
    windowOptions.width = width;
    windowOptions.height = height;
    windowOptions.hidden = true;
    windowOptions.vsync = false;
    windowOptions.api = api;
    return OpenWindowWithContent(windowOptions, error);
}

void AttachWindow(BattleSession& session, Engine::Window& window) {
    Engine::Runtime& runtime = session.runtime();
    if (auto* input = runtime.GetService<Engine::InputService>()) window.Attach(*input);
    Engine::RenderService& render = AddRenderer(runtime, window.drawableWidth(), window.drawableHeight());
    render.SetDevice(Engine::CreateGlRenderDevice());
    // Refers to the session's render service, so whoever owns the window must clear the callback
    // once the session is gone, as RunWindowBattle does.
    window.onDrawableResize = [&render](int width, int height) { render.SetFramebufferSize(width, height); };
}

BattleSummary RunWindowBattle(const BattleRunOptions& options, Engine::Window& window,
                              const Engine::WindowLoopOptions& loop, Engine::WindowLoopStats* stats) {
    Content::RegisterContent();
    BattleRunOptions run = options;
    // These two override whatever the caller asked for: someone is watching, and the battle must
    // run on past its result so the player can use the result's dialog.
    run.nobodyWatches = false;
    run.stopAtResult = false;
    auto frames = [&](Engine::Runtime& runtime, std::int64_t maxFrames, const std::function<bool()>& keepGoing) {
        Engine::WindowLoop windowLoop(runtime, window);
        Engine::WindowLoopOptions o = loop;
        // PlayBattle's frame limit replaces the one in the caller's loop options; the other
        // options are kept.
        o.maxFrames = maxFrames;
        const std::int64_t n = windowLoop.Run(o, keepGoing);
        if (stats) *stats = windowLoop.stats();
        return n;
    };
    BattleSummary summary = PlayBattle(run, frames, [&window](BattleSession& s) { AttachWindow(s, window); });
    window.onDrawableResize = nullptr;  // the render service went with the session's runtime
    window.Detach();                    // and so did its input service
    return summary;
}

void FollowPlayerOptions(Engine::WindowLoopOptions& loop, Engine::Window& window) {
    // Read anew at each call and not captured once, so a change the player makes during the battle
    // takes effect while the loop runs.
    loop.frameRateCap = [] { return ReadControlOptions().frameRateCap; };
    loop.fpsOverlayWanted = [] { return ReadControlOptions().showFps; };
    // Only a change is followed, so --fullscreen is not undone by an option left off.
    auto fullscreen = std::make_shared<bool>(ReadControlOptions().fullscreen);
    // Only a stored "on" is applied at the start. With the option off and the window already
    // fullscreen, the remembered value is false and so is the wanted one, so the hook below leaves
    // the window alone.
    if (*fullscreen) window.SetFullscreen(true);
    // The earlier beforeFrame is copied into the capture before the assignment replaces it, so
    // both run. The last seen value is shared, so copies of the hook agree on it.
    loop.beforeFrame = [fullscreen, &window, before = loop.beforeFrame] {
        if (before) before();
        const bool wanted = ReadControlOptions().fullscreen;
        if (wanted == *fullscreen) return;
        *fullscreen = wanted;
        window.SetFullscreen(wanted);
    };
}

ScreenshotResult TakeScreenshot(const ScreenshotRequest& request) {
    ScreenshotResult result;
    auto window = OpenScreenshotWindow(request.width, request.height, request.api, result.error);
    if (!window) return result;
    result.context = window->Describe();

    BattleSession session({request.category, request.stageNum, request.seed, true});
    Engine::Runtime& runtime = session.runtime();
    Engine::RenderService& render = AddRenderer(runtime, window->drawableWidth(), window->drawableHeight());
    // Frames on the fixed step until `frames` are done or `reached` holds.
    auto play = [&](std::int64_t frames, const std::function<bool()>& reached) {
        Engine::HeadlessLoopOptions loop;
        loop.frameTime = FixedFrame;
        loop.maxFrames = frames;
        Engine::HeadlessLoop(runtime).Run(loop, [&] {
            // Tested before request.beforeFrame, so that hook is not called again once the moment
            // has come.
            if (reached && reached()) return false;
            if (request.beforeFrame) request.beforeFrame();
            return true;
        });
    };
    const auto warmUp = static_cast<std::int64_t>(std::llround(ScreenshotWarmUpSeconds / FixedFrame));
    std::int64_t drawn = warmUp;
    if (request.moment == ScreenshotMoment::GameTime) {
        // The frame that shows game time `atSeconds` is the last of whole fixed frames.
        const auto total = static_cast<std::int64_t>(std::llround(request.atSeconds / FixedFrame)) + 1;
        // At 10 s the total is 601 frames: 541 undrawn, then 60 drawn. At 0.5 s all 31 are drawn.
        // A gallery shot draws none of them here, since it draws its own frames after its set-up.
        drawn = request.gallery ? 0 : std::min(total, warmUp);
        play(total - drawn, {});
    } else {
        const bool continueOffer = request.moment == ScreenshotMoment::Continue;
        auto reached = [&] {
            const QuellfortGame* game = session.game();
            return continueOffer ? game && game->State() == QuellfortGame::BattleState::WaitingForContinue
                                 : session.Finished();
        };
        const auto limit = static_cast<std::int64_t>(std::llround(MomentSearchSeconds / FixedFrame));
        // A search for the continue offer also stops at the battle's result; the check after it
        // tells the two apart.
        play(limit, [&] { return reached() || (continueOffer && session.Finished()); });
        if (!reached()) {
            result.error = continueOffer ? "the battle ended without a continue offer"
                                         : "the battle had no result within " +
                                               std::to_string(static_cast<int>(MomentSearchSeconds)) + " s";
            return result;
        }
    }
    try {
        // Set only now, so the frames up to this point cost no drawing. A failure is reported in
        // the result and not thrown.
        render.SetDevice(Engine::CreateGlRenderDevice());
    } catch (const std::exception& e) {
        result.error = std::string("the GL device cannot run on this context: ") + e.what();
        return result;
    }
    // For a dialog these 60 frames run on past the moment found, which gives the dialog time to
    // open.
    play(drawn, {});
    if (request.gallery) {
        // Drawn from the set-up on, so every particle of the shot is simulated.
        const GalleryRun run = request.gallery(session);
        // Rounded to whole frames and at least one, so even a run of 0 s is drawn: 0.34 s gives 20
        // frames.
        const auto frames = std::max<std::int64_t>(1, std::llround(run.seconds / FixedFrame));
        const double start = runtime.clock.time;
        play(frames, [&] {
            if (run.everyFrame) run.everyFrame(static_cast<float>(runtime.clock.time - start));
            // The per-frame hook rides on the "reached" test; returning false lets the full number
            // of frames run.
            return false;
        });
    }
    const std::vector<std::uint8_t> pixels = render.ReadPixels();
    result.gameSeconds = runtime.clock.time;
    result.state = session.Progress().state;
    result.width = render.framebufferWidth();
    result.height = render.framebufferHeight();
    // The state, time and size are filled in by now, so a failed write still returns them, with
    // the reason in result.error.
    result.written = Engine::WritePng(request.file, render.framebufferWidth(), render.framebufferHeight(), pixels,
                                      &result.error);
    return result;
}

}  // namespace Quellfort::App

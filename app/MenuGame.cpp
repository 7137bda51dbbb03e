/*
 * Runs the window game from its main menu and takes pictures of single menu screens. For the game,
 * one window stays open while sessions come and go: each gets a fresh runtime on the menu and runs
 * until the window closes, the frame limit is reached or a battle's replay is asked for, and after
 * a replay a new session begins. For a picture, the menu is driven by injected taps and keys on a
 * fixed time step, over made-up progress in a temporary data folder, and the pixels are then read
 * back into a PNG.
 */
#include "app/MenuGame.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include <unistd.h>

#include "app/AudioSetup.h"
#include "app/ReplayRun.h"
#include "game/ui/GameOverDialog.h"
#include "app/WindowBattle.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/PngFile.h"
#include "engine/platform/Settings.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/RenderService.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/ui/RectTransform.h"
#include "game/content/Content.h"
#include "game/menu/MainMenu.h"
#include "game/menu/StageSelectionPopup.h"
#include "game/menu/abilities/AbilityScreen.h"
#include "game/progression/AbilityID.h"
#include "game/progression/GameManager.h"
#include "game/progression/UserDataService.h"
#include "game/scenes/menu/MenuScene.h"
#include "game/services/OfflineRewardVideo.h"

namespace Quellfort::App {

namespace {

constexpr float FixedFrame = 1.0f / 60.0f;
// Set while the program's globals are initialized, before main runs, so the time reported for the
// first menu frame includes start-up work.
const auto g_processStart = std::chrono::steady_clock::now();

Engine::RenderService& AddRenderer(Engine::Runtime& runtime, int width, int height) {
    // A service the runtime already has is reused, so calling this again only renews the lighting
    // and the size.
    auto* render = runtime.GetService<Engine::RenderService>();
    if (!render) render = &runtime.AddService<Engine::RenderService>(runtime);
    render->lighting = Content::BayLighting();
    render->SetFramebufferSize(width, height);
    return *render;
}

// A fresh runtime with both scenes, opened on the menu.
void OpenOnTheMenu(Engine::Runtime& runtime, std::uint64_t seed) {
    // Seeding comes before the scene is loaded, so random draws made while it is built follow the
    // seed too. The scenes must be registered before one can be loaded by name.
    runtime.random.Seed(seed);
    Scenes::RegisterGameScenes(runtime);
    runtime.scenes.LoadSceneNow(Scenes::MenuSceneName);
}

// The object of that name anywhere in the active scene, searched level by level.
Engine::GameObject* FindWidget(Engine::Runtime& runtime, const std::string& name) {
    // Going level by level means that when several objects share a name, the one nearest the root
    // is found. Null when no object has it.
    std::vector<Engine::Transform*> level;
    for (const auto& root : runtime.activeScene().RootObjects()) {
        if (root->name() == name) return root.get();
        level.push_back(&root->transform());
    }
    while (!level.empty()) {
        std::vector<Engine::Transform*> next;
        for (Engine::Transform* t : level) {
            for (const auto& child : t->Children()) {
                if (child->name() == name) return child.get();
                next.push_back(&child->transform());
            }
        }
        level = std::move(next);
    }
    return nullptr;
}

// Each call makes a new loop on the same runtime, so the game's state carries on from call to
// call. At 1/60 s a frame, 30 frames are half a second of game time.
void RunFrames(Engine::Runtime& runtime, int frames) {
    Engine::HeadlessLoopOptions loop;
    loop.frameTime = FixedFrame;
    loop.maxFrames = frames;
    Engine::HeadlessLoop(runtime).Run(loop);
}

// A tap as a person makes it: down and up on the widget's centre, a frame each.
void Tap(Engine::Runtime& runtime, Engine::GameObject& widget) {
    auto& input = *runtime.GetService<Engine::InputService>();
    // The widget needs a RectTransform, and the layout must be up to date, because the tap goes to
    // where the widget is on the screen at this moment.
    const Engine::Vector2 at = widget.GetComponent<Engine::RectTransform>()->ScreenRect().center();
    input.PointerDown(Engine::MousePointerId, at);
    // The press gets a frame of its own before the release, so the game sees the pointer held down
    // and then let go.
    RunFrames(runtime, 1);
    input.PointerUp(Engine::MousePointerId, at);
    RunFrames(runtime, 1);
}

void Tap(Engine::Runtime& runtime, const std::string& name) {
    // The widget is searched for at the time of the tap, so one that an earlier tap should have
    // opened has to exist by now; otherwise this throws.
    Engine::GameObject* widget = FindWidget(runtime, name);
    if (!widget) throw std::runtime_error("the menu has no " + name);
    Tap(runtime, *widget);
}

// The made-up progress of the pictures: some basic stages passed with one to three stars, and for the advanced
// list every basic stage and thirteen advanced ones.
void SeedProgress(const std::string& scene) {
    UserDataService& data = GameManager::Instance().UserDataService();
    const int basicPassed = scene == "stages:advanced" ? 10 : 6;
    // The formula only varies the stars: stages 1, 2, 3 get 2, 3, 1 and so on in turn, never
    // outside 1 to 3. The advanced stages below run 3, 2, 1 in the same way.
    for (int n = 1; n <= basicPassed; ++n) data.PassStage(StageCategory::Basic, n, 1 + (n * 7) % 3);
    if (scene == "stages:advanced")
        for (int n = 1; n <= 13; ++n) data.PassStage(StageCategory::Advanced, n, 1 + (n * 5) % 3);
    // The total shown in the developer picture rests on this number: 2600 and the 1000 added there
    // make 3600.
    data.IncreaseBonusPoint(2600);
    // The ability screens: a level in every state (0, some, one below the top, the top) and points to spend.
    if (scene.starts_with("abilities")) {
        data.SetAbilityLevel(Ability::AbilityID::GunPower, 7);
        data.SetAbilityLevel(Ability::AbilityID::Armor, 25);
        data.SetAbilityLevel(Ability::AbilityID::CannonPower, 24);
        data.SetAbilityLevel(Ability::AbilityID::Reloading, 3);
        // 59 is the sum of the four levels set above, 7 + 25 + 24 + 3. Keep it in step when
        // changing them; the 5 is added on top.
        data.IncreaseExtraAbilityPoint(59 + 5);
    }
}

// Goes from the bare menu to the screen of the picture.
void GoTo(Engine::Runtime& runtime, const std::string& scene) {
    // Each name from MenuSceneNames that needs steps is handled here. A name that matches nothing,
    // such as "menu", just runs the 30 frames and leaves the bare menu.
    if (scene == "developer") {
        for (int tap = 0; tap < Quellfort::MainMenu::DEBUG_PANEL_TAPS; ++tap) Tap(runtime, "DebugTrigger");
        Tap(runtime, "Debug2");  // a prompt as well: 战功增加1000 总战功:3600
        return;
    }
    if (scene == "quit") {
        runtime.GetService<Engine::InputService>()->KeyDown(Engine::Key::Escape);
        // The key is held for one frame and then let go, like a tap, and two more frames run
        // before the picture.
        RunFrames(runtime, 1);
        runtime.GetService<Engine::InputService>()->KeyUp(Engine::Key::Escape);
        RunFrames(runtime, 2);
        return;
    }
    // The loading picture starts from the basic stage list as well, because it goes on to pick a
    // stage there.
    if (scene == "stages:basic" || scene == "loading") Tap(runtime, "BasicStageButton");
    if (scene == "stages:advanced") Tap(runtime, "AdvancedStageButton");
    if (scene == "abilities") Tap(runtime, "AbilityButton");
    if (scene == "options") Tap(runtime, "OptionsButton");
    if (scene == "abilities:dialog") OpenAbilityScreen(AbilityScreenForm::Dialog);
    RunFrames(runtime, 30);  // the pop-up has grown open
    if (scene != "loading") return;
    StageSelectionPopup* popup = runtime.FindObjectOfType<StageSelectionPopup>();
    if (!popup) throw std::runtime_error("the stage list did not open");
    // Items count from 0, so index 6 is the seventh stage. SeedProgress passes six basic stages
    // for this picture, and the two numbers must change together.
    Tap(runtime, popup->Items()[6]->gameObject());  // the next stage to play
    RunFrames(runtime, 2);                           // a few steps into the count
}

// Points the program's data folder at an empty temporary one for as long as this object lives, so
// the made-up progress does not land in the player's own save. The folder setting is global, so
// two of these should not overlap in one process; the process number in the path keeps separate
// runs apart.
class ScratchDataFolder {
public:
    ScratchDataFolder()
        : _path(std::filesystem::temp_directory_path() / ("quellfort-menu-shot-" + std::to_string(::getpid()))) {
        // A folder left by an earlier process with the same number is cleared first. Both steps
        // can throw, and they come before the global setting is changed.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
        _previous = Engine::DataFolder::Get();
        Engine::DataFolder::Set(_path);
    }
    ~ScratchDataFolder() {
        Engine::DataFolder::Set(_previous);
        // The error code form of remove_all reports failure without throwing, which a destructor
        // must not do; a folder that cannot be removed is left behind.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }

private:
    std::filesystem::path _path;
    std::filesystem::path _previous;
};

}  // namespace

const std::vector<std::string>& MenuSceneNames() {
    // A name added here also needs its steps in GoTo, or its picture will show the bare menu.
    static const std::vector<std::string> names{"menu",      "stages:basic", "stages:advanced", "loading",
                                                "abilities", "abilities:dialog", "developer",     "quit", "options"};
    return names;
}

std::string MenuSceneList() {
    std::string list;
    for (const std::string& name : MenuSceneNames()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

namespace {

// One session of the window game from its main menu until the window closes (false) or a battle's result asks
// for its replay (true, with the speed and the replay).
bool RunMenuSession(const Options& o, Engine::Window& window, std::optional<int>& watch,
                    std::optional<MenuSessionRecording::LastBattle>& toWatch) {
    Engine::Settings::Global().SetBool(Quipforge::OfflineRewardVideo::HeadlessSetting, false);
    Engine::Runtime runtime;
    OpenOnTheMenu(runtime, o.seed);
    MenuSessionRecording recording(runtime, o.seed);  // each battle's result writes a replay of the session
    window.Attach(*runtime.GetService<Engine::InputService>());
    Engine::RenderService& render = AddRenderer(runtime, window.drawableWidth(), window.drawableHeight());
    render.SetDevice(Engine::CreateGlRenderDevice());
    // The callback holds a reference to this session's renderer while the window outlives the
    // session, so it is cleared below before the runtime goes.
    window.onDrawableResize = [&render](int width, int height) { render.SetFramebufferSize(width, height); };
    Engine::WindowLoopOptions loop;
    loop.fpsOverlay = o.fpsOverlay;
    loop.maxFrames = o.frames;
    FollowPlayerOptions(loop, window);
    // The capture copies the hook already in place before the new one replaces it, so both run on
    // each frame, the earlier one first.
    loop.beforeFrame = [&recording, options = loop.beforeFrame] {
        if (options) options();
        recording.Poll();
    };
    // This action is shared by the whole program and refers to the caller's variable, so it is
    // cleared after the loop. Setting the speed is also what stops the loop, through the test
    // passed to Run.
    GameOverDialog::WatchReplayAction() = [&watch](int speed) { watch = speed; };
    Engine::WindowLoop windowLoop(runtime, window);
    windowLoop.Run(loop, [&watch] { return !watch; });
    GameOverDialog::WatchReplayAction() = nullptr;
    window.onDrawableResize = nullptr;
    const Engine::WindowLoopStats& stats = windowLoop.stats();
    // Without a single frame there is no first-frame time to subtract from, so 0 is printed.
    const double firstFrame =
        stats.frames > 0 ? std::chrono::duration<double>(stats.firstFrameShown - g_processStart).count() : 0;
    std::fprintf(stderr,
                 "quellfort: %lld frames in %.1f s, mean frame %.2f ms, worst %.1f ms, menu first shown %.2f s "
                 "after start%s\n",
                 static_cast<long long>(stats.frames), stats.seconds, stats.meanFrameMs, stats.worstFrameMs,
                 firstFrame, stats.quitRequested ? " (closed)" : "");
    if (!watch) return false;
    // The recording ends with this function, so the battle is handed to the caller. If there is
    // none, the answer is false, which the caller treats as the end of the game.
    toWatch = recording.Last();
    return toWatch.has_value();
}

}  // namespace

int RunWindowGame(const Options& o, Engine::GlApi api) {
    Engine::WindowOptions windowOptions;
    windowOptions.width = o.windowWidth;
    windowOptions.height = o.windowHeight;
    windowOptions.fullscreen = o.fullscreen;
    windowOptions.api = api;
    std::string error;
    // Held in a local until the function returns, so it spans all sessions and the replays between
    // them.
    const auto sound = OpenSoundOutput(o.mute);  // before the first scene is built
    auto window = OpenWindowWithContent(windowOptions, error);
    if (!window) {
        std::fprintf(stderr, "quellfort: cannot open the window: %s\n", error.c_str());
        return 1;
    }
    Engine::Log::Info(window->Describe());
    try {
        // A battle's result offers its replay: the session ends, the replay plays from the battle's start, and the
        // game begins again on the menu (everything of the session is saved already).
        for (;;) {
            // Both start empty on each round; a speed left over from the last replay would stop
            // the new session at once.
            std::optional<int> watch;
            std::optional<MenuSessionRecording::LastBattle> toWatch;
            if (!RunMenuSession(o, *window, watch, toWatch)) return 0;
            // Both values are set here, because RunMenuSession returns true only then. If the
            // replay ends with the window still open, the loop goes back to a new menu.
            if (PlayReplayInWindow(toWatch->replay, *window, *watch, true, -1, toWatch->firstFrame).windowClosed)
                return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quellfort: %s\n", e.what());
        return 1;
    }
}

// Returns an empty string on success and the reason otherwise. Only a failure to create the GL
// device is caught here; what GoTo throws, such as for a missing widget, passes on to the caller.
std::string TakeMenuScreenshot(const MenuShotRequest& request) {
    std::string error;
    auto window = OpenScreenshotWindow(request.width, request.height, request.api, error);
    if (!window) return error;
    // Declared before the runtime and so destroyed after it: anything written while the runtime
    // shuts down still goes to the temporary folder. The progress must be seeded after this line
    // and before the menu is built.
    ScratchDataFolder scratch;
    SeedProgress(request.scene);
    Engine::Runtime runtime;
    OpenOnTheMenu(runtime, 1);
    // The input service is not attached to the window here, so it is told the screen size
    // directly, before the first frame runs.
    runtime.GetService<Engine::InputService>()->SetScreenSize(window->drawableWidth(), window->drawableHeight());
    Engine::RenderService& render = AddRenderer(runtime, window->drawableWidth(), window->drawableHeight());
    try {
        render.SetDevice(Engine::CreateGlRenderDevice());
    } catch (const std::exception& e) {
        return std::string("the GL device cannot run on this context: ") + e.what();
    }
    // The menu gets two frames to settle before the first tap, which depends on where the widgets
    // lie.
    RunFrames(runtime, 2);
    GoTo(runtime, request.scene);
    const std::vector<std::uint8_t> pixels = render.ReadPixels();
    if (!Engine::WritePng(request.file, render.framebufferWidth(), render.framebufferHeight(), pixels, &error))
        return error;
    return {};
}

}  // namespace Quellfort::App

#pragma once
// The game as a player goes through it: the window opens on the main menu, and from there the stage list, the
// battle and the way back. Also the pictures of the menu's screens (--scene), taken in a scratch data folder with
// a made-up progress so a picture never touches a player's save.
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/platform/Window.h"

namespace Quellfort::App {

// Runs the window game from the main menu until the window closes or the player quits from the menu. Returns the
// program's exit code.
int RunWindowGame(const Options& options, Engine::GlApi api);

// The menu screens --scene can picture.
const std::vector<std::string>& MenuSceneNames();
// "menu, stages:basic, …" for the help text.
std::string MenuSceneList();

struct MenuShotRequest {
    std::filesystem::path file;
    std::string scene;  // one of MenuSceneNames()
    int width = 1280;
    int height = 720;
    Engine::GlApi api = Engine::GlApi::Auto;
};

// Opens the menu in a hidden window, goes to the screen by taps as a player would, and writes one frame. Returns
// an empty text on success, else what went wrong.
std::string TakeMenuScreenshot(const MenuShotRequest& request);

}  // namespace Quellfort::App

#pragma once
// The program's own request to end: game code asks for it (a quit confirmed by the player), and the window and
// headless loops stop after the frame that asked, so the program leaves through its normal way out with every
// save already written.
#include <string>

namespace Engine {

class Application {
public:
    static void RequestQuit(std::string reason);
    static bool QuitRequested();
    static const std::string& QuitReason();
    // Forgets a request (tests, and a program that starts a new run).
    static void ResetQuitRequest();
};

}  // namespace Engine

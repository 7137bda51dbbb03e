#pragma once
// The X server's own pointer and keyboard, driven through its test extension (XTest), and its keyboard focus:
// the events reach the game exactly as a person's would. Kept apart so the X headers' macros stay out of the game's headers.
#include <memory>

struct SDL_Window;

namespace Quellfort::Testing {

class XTestMouse {
public:
    explicit XTestMouse(SDL_Window* window);
    ~XTestMouse();
    XTestMouse(const XTestMouse&) = delete;
    XTestMouse& operator=(const XTestMouse&) = delete;

    // The window is on an X server that has XTest.
    bool ready() const;
    // To a point in window points (top-left origin).
    void MoveTo(int x, int y);
    void Button(bool down);
    // A key by its X key name ("r", "space", "Escape"), pressed or released.
    void Key(const char* name, bool down);
    // Gives the keyboard focus to the window, or takes it away to the root window (as switching to another
    // program does).
    void Focus(bool onWindow);

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace Quellfort::Testing

#pragma once
// The X server's own pointer, moved and pressed through its test extension (XTest): the events reach the game
// exactly as a person's mouse would. Kept apart so the X headers' macros stay out of the game's headers.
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

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace Quellfort::Testing

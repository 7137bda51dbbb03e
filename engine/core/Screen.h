#pragma once
// The size of the drawable area in pixels. The window sets it; headless runs keep the default 1920×1080.
// Screen points have their origin at the bottom-left corner with y up.

namespace Engine {

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

}  // namespace Engine

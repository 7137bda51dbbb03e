/*
 * Keeps the drawable size in two file-local integers, each held to at least 1, whatever SetSize is
 * given.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace Engine {

namespace {
int g_width = 1920;
int g_height = 1080;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}

}  // namespace Engine

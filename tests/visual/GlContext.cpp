/*
 * Builds one hidden SDL window with an OpenGL context on the first Get() and hands the same
 * pointer to later callers. The outcome, good or bad, is kept in function-local statics, so a
 * profile has to be requested before that first call to have any effect.
 */
#include "tests/visual/GlContext.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace Engine::Testing {

namespace {
GlContext::Profile requested = GlContext::Profile::DesktopCore33;
}  // namespace

void GlContext::RequestProfile(Profile profile) { requested = profile; }

GlContext* GlContext::Get(int width, int height, std::string* error) {
    static GlContext* context = nullptr;
    static std::string failure;
    // A failure is remembered too: later calls return null with the same text instead of trying
    // SDL again. After a success the text is empty, so `error` is cleared.
    if (context || !failure.empty()) {
        if (error) *error = failure;
        return context;
    }
    // Without a display the offscreen driver renders through EGL; tests never need an X server.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Two rasteriser threads, as on the machines the game is measured on; the tests share the cores.
    setenv("LP_NUM_THREADS", "2", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        failure = std::string("SDL_Init: ") + SDL_GetError();
    } else {
        const bool es = requested == Profile::Es30;
        // SDL uses these attributes when it creates the window and context, so they must be set
        // first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_Window* window = SDL_CreateWindow("visual test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!gl) {
            failure = std::string("no GL context: ") + SDL_GetError();
        } else {
            context = new GlContext();
            context->_window = window;
            context->_context = gl;
            context->_width = width;
            context->_height = height;
            int mask = 0;
            // Reads back the profile the driver granted, so isEs() does not merely repeat the
            // request.
            SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &mask);
            context->_es = mask == SDL_GL_CONTEXT_PROFILE_ES;
        }
    }
    if (error) *error = failure;
    return context;
}

}  // namespace Engine::Testing

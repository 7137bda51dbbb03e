#pragma once
// SDL2 loaded when a window or the sound device first needs it. The program does not link SDL2: on this
// platform the library brings some fifty others with it (X11, Wayland, PulseAudio, D-Bus ...), and loading them
// at start-up cost a headless battle ~10 ms of its ~100, for a library it never calls. The window, its events
// and the sound device call SDL through the table below; SDL's headers still give the types and constants.
//
//   std::string error;
//   if (!Engine::LoadSdl(&error)) return fail("cannot load SDL2: " + error);
//   Engine::Sdl().InitSubSystem(SDL_INIT_VIDEO);
#include <SDL.h>

#include <string>

namespace Engine {

#define QUELLFORT_SDL_FUNCTIONS(X)                                                                               \
    X(InitSubSystem) X(QuitSubSystem) X(GetError) X(SetHint) X(PollEvent)                                        \
    X(CreateWindow) X(DestroyWindow) X(GetWindowFlags) X(GetWindowSize) X(SetWindowSize)                         \
    X(SetWindowMinimumSize) X(SetWindowFullscreen) X(SetRelativeMouseMode) X(GetCurrentVideoDriver)              \
    X(GL_ResetAttributes) X(GL_SetAttribute) X(GL_GetAttribute) X(GL_LoadLibrary) X(GL_GetProcAddress)           \
    X(GL_CreateContext) X(GL_DeleteContext) X(GL_GetDrawableSize) X(GL_SetSwapInterval) X(GL_SwapWindow)         \
    X(GameControllerOpen) X(GameControllerClose) X(GameControllerGetJoystick) X(JoystickInstanceID)              \
    X(OpenAudioDevice) X(CloseAudioDevice) X(PauseAudioDevice) X(GetCurrentAudioDriver)

// One pointer per SDL function the engine calls, named as the function without its SDL_ prefix.
struct SdlApi {
#define QUELLFORT_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    QUELLFORT_SDL_FUNCTIONS(QUELLFORT_SDL_POINTER)
#undef QUELLFORT_SDL_POINTER
};

// Loads the system's SDL2 and every function of the table, once per process (thread-safe). Null, with the
// reason in `error`, when the library or one of the functions is missing; later calls give the same answer.
const SdlApi* LoadSdl(std::string* error = nullptr);

// The loaded table. Only for code that runs after a successful LoadSdl (a window or sound device exists).
const SdlApi& Sdl();

}  // namespace Engine

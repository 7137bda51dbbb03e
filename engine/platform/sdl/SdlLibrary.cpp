#include "engine/platform/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace Engine {

namespace {

// The library's run-time name, looked up by the system's loader in its own directories only.
constexpr const char* SdlSoname = "libSDL2-2.0.so.0";

struct LoadedSdl {
    SdlApi api;
    std::string error;
    bool ok = false;
};

LoadedSdl Load() {
    LoadedSdl loaded;
    void* library = ::dlopen(SdlSoname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = ::dlerror();
        loaded.error = reason ? reason : SdlSoname;
        return loaded;
    }
    // Any missing function makes the whole table unusable: an older SDL2 than the one the game is built for.
#define QUELLFORT_SDL_RESOLVE(name)                                                                        \
    loaded.api.name = reinterpret_cast<decltype(loaded.api.name)>(::dlsym(library, "SDL_" #name));         \
    if (!loaded.api.name && loaded.error.empty()) loaded.error = std::string(SdlSoname) + " has no SDL_" #name;
    QUELLFORT_SDL_FUNCTIONS(QUELLFORT_SDL_RESOLVE)
#undef QUELLFORT_SDL_RESOLVE
    loaded.ok = loaded.error.empty();
    return loaded;  // the library stays loaded for the rest of the process, as a linked one would
}

const LoadedSdl& Loaded() {
    static const LoadedSdl loaded = Load();
    return loaded;
}

}  // namespace

const SdlApi* LoadSdl(std::string* error) {
    const LoadedSdl& loaded = Loaded();
    if (!loaded.ok && error) *error = loaded.error;
    return loaded.ok ? &loaded.api : nullptr;
}

const SdlApi& Sdl() {
    const SdlApi* api = LoadSdl();
    if (!api) throw std::logic_error("SDL2 is used before it was loaded: " + Loaded().error);
    return *api;
}

}  // namespace Engine

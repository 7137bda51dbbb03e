// The settings parser on arbitrary text: it either applies the file or refuses it with a SettingsError, never
// crashes, and a refused file changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine::Settings& settings = [] () -> Engine::Settings& {
        static Engine::Settings s;
        s.DefineString("AesKey", "qzvplmotr7946kew");
        s.DefineInt("Volume", 80);
        s.DefineFloat("DragSensitivity", 1.0f);
        s.DefineBool("Fullscreen", false);
        return s;
    }();
    settings.ResetToDefaults();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        settings.LoadText(text, "fuzz");
    } catch (const Engine::SettingsError&) {
        if (settings.GetInt("Volume") != 80 || settings.GetString("AesKey") != "qzvplmotr7946kew") std::abort();
    }
    return 0;
}

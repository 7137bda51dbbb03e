#include "game/progression/AbilityBase.h"

#include <cstdio>

namespace Quellfort::Ability {

namespace {

// The percentage is formed in double precision: the single-precision product would turn level 20's
// 0.79999995 into 79.99999, which 7 digits cannot round back to 80.
std::string Percentage(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value) * 100.0);
    return buffer;
}

}  // namespace

std::string FormatAbilityEffect(std::string_view format, float value) {
    const std::string percentage = Percentage(value);
    constexpr std::string_view kPlaceholder = "{0}";
    std::string text;
    std::size_t start = 0;
    for (std::size_t at = format.find(kPlaceholder); at != std::string_view::npos;
         at = format.find(kPlaceholder, start)) {
        text.append(format.substr(start, at - start)).append(percentage);
        start = at + kPlaceholder.size();
    }
    text.append(format.substr(start));
    return text;
}

}  // namespace Quellfort::Ability

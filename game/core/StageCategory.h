#pragma once
// The two stage categories: ten hand-set basic stages and a hundred advanced stages of growing strength.
#include <cstdint>
#include <string>

namespace Quellfort {

enum class StageCategory : std::int32_t { Basic = 0, Advanced = 1 };

// "Basic" or "Advanced"; any other value as its decimal number, which is how error messages name it.
inline std::string ToString(StageCategory category) {
    switch (category) {
        case StageCategory::Basic: return "Basic";
        case StageCategory::Advanced: return "Advanced";
    }
    return std::to_string(static_cast<std::int32_t>(category));
}

}  // namespace Quellfort

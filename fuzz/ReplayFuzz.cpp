// The replay reader on arbitrary bytes: it either reads a replay or refuses it with a message, never crashes, and
// a replay it reads is written and read again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/replay/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Quellfort::Replay::ReadResult read = Quellfort::Replay::FromText(text);
    if (!read.replay) {
        if (read.error.empty()) std::abort();
        return 0;
    }
    const std::string written = Quellfort::Replay::ToText(*read.replay);
    const Quellfort::Replay::ReadResult again = Quellfort::Replay::FromText(written);
    if (!again.replay || Quellfort::Replay::ToText(*again.replay) != written) std::abort();
    return 0;
}

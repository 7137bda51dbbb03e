/*
 * Walks the bytes from front to back, taking a sequence's length from its lead byte and checking
 * the decoded value before accepting it.
 */
#include "engine/ui/Utf8.h"

namespace Engine {

namespace {
constexpr char32_t Replacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        // The mask drops the length bits: for E2 82 AC, E2 & 0F is 2, and two shifts by six build
        // 20AC.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            unsigned char c = static_cast<unsigned char>(utf8[i + k]);
            if (!IsContinuation(c)) valid = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Indexed by length; a value below its entry used more bytes than it needs, as C0 80 does
        // for zero.
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(Replacement);
            // Skips only one byte, so a valid character right behind a bad lead is still read.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

}  // namespace Engine

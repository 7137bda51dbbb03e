#pragma once
// UTF-8 decoding for text drawing and measurement. A malformed byte sequence decodes as U+FFFD, one per bad
// byte, so broken text still draws something visible instead of vanishing.
#include <string>
#include <string_view>

namespace Engine {

std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace Engine

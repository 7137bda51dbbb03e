// The save chain on arbitrary bytes: decrypting, checking UTF-8, reading the record, repairing it, and writing it
// back. Nothing may crash, and a repaired record must read back as itself (write → read identity). The first byte
// chooses whether the rest is the file's bytes (decrypted with the default key) or the plain text inside, so the
// fuzzer also reaches the JSON reader without having to forge ciphertext.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "game/progression/AesEncryptUtils.h"
#include "game/progression/LocalUserData.h"

namespace {

using namespace Quellfort;

std::string PlainText(std::string_view input) {
    if (input.empty()) return {};
    const std::string_view rest = input.substr(1);
    if (input[0] & 1) return std::string(rest);
    const Kiv::Utils::Bytes cipher(rest.begin(), rest.end());
    const Kiv::Utils::Bytes plain =
        Kiv::Utils::AesEncryptUtils::Decrypt(cipher, "qzvplmotr7946kew");  // the default key
    std::string text(plain.begin(), plain.end());
    Kiv::Utils::RequireUtf8(text);
    return text;
}

void CheckRoundTrip(LocalUserData data) {
    RepairLocalUserData(data);
    const std::string written = data.ToJsonText();
    const std::optional<LocalUserData> reread = LocalUserData::FromJsonText(written);
    if (!reread || reread->ToJsonText() != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::optional<LocalUserData> record;
    try {
        record = LocalUserData::FromJsonText(PlainText(input));
    } catch (const std::exception&) {
        return 0;  // an unreadable file: the game sets it aside, which is tested elsewhere
    }
    if (record) CheckRoundTrip(std::move(*record));
    return 0;
}

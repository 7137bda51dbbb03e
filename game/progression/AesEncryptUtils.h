#pragma once
// AES in ECB mode with PKCS#7 padding, the key being the UTF-8 bytes of a text (16, 24 or 32 bytes for
// AES-128, -192 or -256), plus Base64 text forms. Each call transforms the whole input in one step.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv::Utils {

using Bytes = std::vector<std::uint8_t>;

// Data that does not decrypt: a length that is not a multiple of the block, or bad padding (a wrong key or
// damaged data).
class AesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AesEncryptUtils {
public:
    AesEncryptUtils() = delete;

    static bool IsValidKey(std::string_view key);

    // Empty input throws std::invalid_argument without message; a key of another length throws
    // std::invalid_argument; Decrypt throws AesError for data that does not decrypt.
    static Bytes Encrypt(const Bytes& bytes, std::string_view key);
    static Bytes Decrypt(const Bytes& encryptedBytes, std::string_view key);

    // The ciphertext of the UTF-8 text as standard Base64 with padding, and back. DecryptString also throws
    // std::invalid_argument for text that is not Base64, and std::runtime_error when the plaintext is not UTF-8.
    static std::string EncryptString(std::string_view rawText, std::string_view key);
    static std::string DecryptString(std::string_view encryptedText, std::string_view key);
};

// Throws std::runtime_error naming the first byte offset that does not continue well-formed UTF-8 (overlong
// forms, surrogates and values above U+10FFFF included).
void RequireUtf8(std::string_view bytes);

}  // namespace Kiv::Utils

#include "game/progression/AesEncryptUtils.h"

// The block functions are what this file needs of the library; they are marked deprecated in favour of the
// provider-based interface, whose set-up cost is what this file avoids.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Kiv::Utils {

namespace {

// The block cipher is the crypto library's own AES, used block by block (ECB) with the padding done here: its
// high-level cipher interface would set up the library's providers and algorithm tables on first use, some
// eight million instructions at start-up for a save of a few hundred bytes.
constexpr int kBlockSize = 16;

// A key schedule for one direction, wiped when it goes.
class KeySchedule {
public:
    KeySchedule(std::string_view key, bool encrypt) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
        const int bits = static_cast<int>(key.size() * 8);
        const int status =
            encrypt ? AES_set_encrypt_key(bytes, bits, &_key) : AES_set_decrypt_key(bytes, bits, &_key);
        if (status != 0) throw std::runtime_error("AES: cannot set up the cipher");
    }
    ~KeySchedule() { OPENSSL_cleanse(&_key, sizeof _key); }
    KeySchedule(const KeySchedule&) = delete;
    KeySchedule& operator=(const KeySchedule&) = delete;
    const AES_KEY& key() const { return _key; }

private:
    AES_KEY _key{};
};

// Whole blocks, each on its own (ECB), in place.
void EachBlock(Bytes& data, const KeySchedule& keys, int direction) {
    for (std::size_t at = 0; at < data.size(); at += kBlockSize)
        AES_ecb_encrypt(&data[at], &data[at], &keys.key(), direction);
}

void RequireKey(std::string_view key) {
    if (!AesEncryptUtils::IsValidKey(key))
        throw std::invalid_argument("AES keys are 16, 24 or 32 bytes, not " + std::to_string(key.size()));
}

void RequireInput(const Bytes& input) {
    if (input.empty()) throw std::invalid_argument("");
    if (input.size() > static_cast<std::size_t>(INT_MAX - kBlockSize)) throw std::length_error("AES input too long");
}

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const Bytes& bytes) {
    std::string text;
    text.reserve(4 * ((bytes.size() + 2) / 3));
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = bytes.size() - at;
        const std::uint32_t group = (std::uint32_t{bytes[at]} << 16) |
                                    (left > 1 ? std::uint32_t{bytes[at + 1]} << 8 : 0) |
                                    (left > 2 ? std::uint32_t{bytes[at + 2]} : 0);
        text += kBase64Digits[(group >> 18) & 63];
        text += kBase64Digits[(group >> 12) & 63];
        text += left > 1 ? kBase64Digits[(group >> 6) & 63] : '=';
        text += left > 2 ? kBase64Digits[group & 63] : '=';
    }
    return text;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Standard Base64 with padding: only the last one or two characters may be '='.
Bytes Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) throw std::invalid_argument("not Base64 text: the length is not a multiple of 4");
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const bool pad = at + i >= text.size() - padding;
            const int value = pad ? 0 : Base64Value(text[at + i]);
            if (value < 0) throw std::invalid_argument("not Base64 text");
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        const std::size_t keep = at + 4 == text.size() ? 3 - padding : 3;
        for (std::size_t i = 0; i < keep; ++i) bytes.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * i)));
    }
    return bytes;
}

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Length of the sequence a lead byte starts, with the allowed range of its second byte; 0 for a bad lead.
struct Utf8Lead {
    int length;
    unsigned char secondMin;
    unsigned char secondMax;
};

Utf8Lead ClassifyLead(unsigned char b) {
    if (b < 0x80) return {1, 0, 0};
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
    if (b == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
    return {0, 0, 0};
}

bool ValidSequenceAt(std::string_view bytes, std::size_t at, std::size_t& length) {
    Utf8Lead lead = ClassifyLead(static_cast<unsigned char>(bytes[at]));
    if (lead.length == 0 || at + lead.length > bytes.size()) return false;
    length = static_cast<std::size_t>(lead.length);
    for (std::size_t i = 1; i < length; ++i) {
        auto b = static_cast<unsigned char>(bytes[at + i]);
        unsigned char lo = i == 1 ? lead.secondMin : 0x80;
        unsigned char hi = i == 1 ? lead.secondMax : 0xBF;
        if (b < lo || b > hi) return false;
    }
    return true;
}

}  // namespace

bool AesEncryptUtils::IsValidKey(std::string_view key) {
    return key.size() == 16 || key.size() == 24 || key.size() == 32;
}

Bytes AesEncryptUtils::Encrypt(const Bytes& bytes, std::string_view key) {
    RequireInput(bytes);
    RequireKey(key);
    // PKCS#7: 1 to 16 bytes of padding, each holding the padding's length.
    const std::size_t padding = kBlockSize - bytes.size() % kBlockSize;
    Bytes output(bytes);
    output.insert(output.end(), padding, static_cast<std::uint8_t>(padding));
    EachBlock(output, KeySchedule(key, true), AES_ENCRYPT);
    return output;
}

Bytes AesEncryptUtils::Decrypt(const Bytes& encryptedBytes, std::string_view key) {
    RequireInput(encryptedBytes);
    if (encryptedBytes.size() % kBlockSize != 0)
        throw AesError("AES: the data length " + std::to_string(encryptedBytes.size()) +
                       " is not a multiple of 16");
    RequireKey(key);
    Bytes output(encryptedBytes);
    EachBlock(output, KeySchedule(key, false), AES_DECRYPT);
    const std::size_t padding = output.back();
    bool padded = padding >= 1 && padding <= kBlockSize;
    for (std::size_t i = 0; padded && i < padding; ++i) padded = output[output.size() - 1 - i] == padding;
    if (!padded) throw AesError("AES: bad padding (a wrong key or damaged data)");
    output.resize(output.size() - padding);
    return output;
}

std::string AesEncryptUtils::EncryptString(std::string_view rawText, std::string_view key) {
    return Base64Encode(Encrypt(ToBytes(rawText), key));
}

std::string AesEncryptUtils::DecryptString(std::string_view encryptedText, std::string_view key) {
    Bytes plain = Decrypt(Base64Decode(encryptedText), key);
    std::string text(plain.begin(), plain.end());
    RequireUtf8(text);
    return text;
}

void RequireUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = 0;
        if (!ValidSequenceAt(bytes, at, length))
            throw std::runtime_error("the text is not valid UTF-8 at byte " + std::to_string(at));
        at += length;
    }
}

}  // namespace Kiv::Utils

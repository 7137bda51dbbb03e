#include "game/progression/AesEncryptUtils.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <new>
#include <string>

namespace Kiv::Utils {

namespace {

constexpr int kBlockSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const EVP_CIPHER* CipherFor(std::string_view key) {
    switch (key.size()) {
        case 16: return EVP_aes_128_ecb();
        case 24: return EVP_aes_192_ecb();
        case 32: return EVP_aes_256_ecb();
        default: throw std::invalid_argument("AES keys are 16, 24 or 32 bytes, not " + std::to_string(key.size()));
    }
}

void RequireInput(const Bytes& input) {
    if (input.empty()) throw std::invalid_argument("");
    if (input.size() > static_cast<std::size_t>(INT_MAX - kBlockSize)) throw std::length_error("AES input too long");
}

// One whole-input pass of encryption (`encrypt` true) or decryption with PKCS#7 padding.
Bytes Transform(const Bytes& input, std::string_view key, bool encrypt) {
    const EVP_CIPHER* cipher = CipherFor(key);
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) throw std::bad_alloc();
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1)
        throw std::runtime_error("AES: cannot set up the cipher");
    Bytes output(input.size() + kBlockSize);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        throw AesError("AES: the data cannot be transformed");
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1)
        throw AesError("AES: bad padding (a wrong key or damaged data)");
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

std::string Base64Encode(const Bytes& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                 static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

Bytes Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) throw std::invalid_argument("not Base64 text: the length is not a multiple of 4");
    Bytes bytes(text.size() / 4 * 3);
    int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<int>(text.size()));
    if (length < 0) throw std::invalid_argument("not Base64 text");
    // The decoder counts the bytes that the padding characters stand for.
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    bytes.resize(static_cast<std::size_t>(length) - padding);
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
    return Transform(bytes, key, true);
}

Bytes AesEncryptUtils::Decrypt(const Bytes& encryptedBytes, std::string_view key) {
    RequireInput(encryptedBytes);
    if (encryptedBytes.size() % kBlockSize != 0)
        throw AesError("AES: the data length " + std::to_string(encryptedBytes.size()) +
                       " is not a multiple of 16");
    return Transform(encryptedBytes, key, false);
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

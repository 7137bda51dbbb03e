#include "game/progression/AesEncryptUtils.h"

#include <array>
#include <climits>
#include <cstring>
#include <string>

namespace Kiv::Utils {

namespace {

// The cipher is our own rather than a crypto library's: the library's first use registers its providers and
// algorithms, some eight million instructions and thousands of symbol bindings at start-up, for a save of a few
// hundred bytes. Byte-wise AES, checked against the published test vectors and against the openssl tool.
constexpr int kBlockSize = 16;
using Block = std::array<std::uint8_t, kBlockSize>;

constexpr std::uint8_t Times2(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b != 0; b = static_cast<std::uint8_t>(b >> 1), a = Times2(a))
        if (b & 1) product ^= a;
    return product;
}

constexpr std::uint8_t RotateLeft(std::uint8_t x, int by) {
    return static_cast<std::uint8_t>((x << by) | (x >> (8 - by)));
}

// The substitution box: each byte's inverse in GF(2^8), walked as powers of 3 and of its inverse, then the
// affine map.
constexpr std::array<std::uint8_t, 256> MakeSubstitution() {
    std::array<std::uint8_t, 256> box{};
    std::uint8_t p = 1;
    std::uint8_t q = 1;
    do {
        p = static_cast<std::uint8_t>(p ^ Times2(p));
        q = static_cast<std::uint8_t>(q ^ (q << 1));
        q = static_cast<std::uint8_t>(q ^ (q << 2));
        q = static_cast<std::uint8_t>(q ^ (q << 4));
        if (q & 0x80) q ^= 0x09;
        box[p] = static_cast<std::uint8_t>(q ^ RotateLeft(q, 1) ^ RotateLeft(q, 2) ^ RotateLeft(q, 3) ^
                                           RotateLeft(q, 4) ^ 0x63);
    } while (p != 1);
    box[0] = 0x63;
    return box;
}

constexpr std::array<std::uint8_t, 256> Invert(const std::array<std::uint8_t, 256>& box) {
    std::array<std::uint8_t, 256> inverse{};
    for (int i = 0; i < 256; ++i) inverse[box[i]] = static_cast<std::uint8_t>(i);
    return inverse;
}

constexpr std::array<std::uint8_t, 256> kSubstitute = MakeSubstitution();
constexpr std::array<std::uint8_t, 256> kUnsubstitute = Invert(kSubstitute);

// The round keys of a 16-, 24- or 32-byte key: 11, 13 or 15 blocks.
class KeySchedule {
public:
    explicit KeySchedule(std::string_view key) {
        const int words = static_cast<int>(key.size()) / 4;
        _rounds = words + 6;
        const int total = 4 * (_rounds + 1);
        std::memcpy(_bytes.data(), key.data(), key.size());
        std::uint8_t roundConstant = 1;
        for (int i = words; i < total; ++i) {
            std::uint8_t word[4];
            std::memcpy(word, &_bytes[4 * (i - 1)], 4);
            if (i % words == 0) {
                const std::uint8_t first = word[0];
                word[0] = static_cast<std::uint8_t>(kSubstitute[word[1]] ^ roundConstant);
                word[1] = kSubstitute[word[2]];
                word[2] = kSubstitute[word[3]];
                word[3] = kSubstitute[first];
                roundConstant = Times2(roundConstant);
            } else if (words > 6 && i % words == 4) {
                for (std::uint8_t& b : word) b = kSubstitute[b];
            }
            for (int j = 0; j < 4; ++j)
                _bytes[4 * i + j] = static_cast<std::uint8_t>(_bytes[4 * (i - words) + j] ^ word[j]);
        }
    }

    int Rounds() const { return _rounds; }
    void Add(Block& state, int round) const {
        for (int i = 0; i < kBlockSize; ++i) state[i] ^= _bytes[kBlockSize * round + i];
    }

private:
    std::array<std::uint8_t, 15 * kBlockSize> _bytes{};
    int _rounds = 0;
};

// The state is column-major as in the standard: byte 4c+r is row r of column c.
void SubstituteAndShift(Block& s, const std::array<std::uint8_t, 256>& box, bool inverse) {
    Block out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            const int from = inverse ? (c - r + 4) % 4 : (c + r) % 4;
            out[4 * c + r] = box[s[4 * from + r]];
        }
    s = out;
}

void MixColumns(Block& s) {
    for (int c = 0; c < 4; ++c) {
        std::uint8_t* col = &s[4 * c];
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        const std::uint8_t all = static_cast<std::uint8_t>(a0 ^ a1 ^ a2 ^ a3);
        col[0] = static_cast<std::uint8_t>(a0 ^ all ^ Times2(static_cast<std::uint8_t>(a0 ^ a1)));
        col[1] = static_cast<std::uint8_t>(a1 ^ all ^ Times2(static_cast<std::uint8_t>(a1 ^ a2)));
        col[2] = static_cast<std::uint8_t>(a2 ^ all ^ Times2(static_cast<std::uint8_t>(a2 ^ a3)));
        col[3] = static_cast<std::uint8_t>(a3 ^ all ^ Times2(static_cast<std::uint8_t>(a3 ^ a0)));
    }
}

void UnmixColumns(Block& s) {
    for (int c = 0; c < 4; ++c) {
        std::uint8_t* col = &s[4 * c];
        const std::uint8_t a[4] = {col[0], col[1], col[2], col[3]};
        for (int r = 0; r < 4; ++r)
            col[r] = static_cast<std::uint8_t>(Multiply(a[r], 14) ^ Multiply(a[(r + 1) % 4], 11) ^
                                               Multiply(a[(r + 2) % 4], 13) ^ Multiply(a[(r + 3) % 4], 9));
    }
}

void EncryptBlock(const KeySchedule& keys, Block& state) {
    keys.Add(state, 0);
    for (int round = 1; round < keys.Rounds(); ++round) {
        SubstituteAndShift(state, kSubstitute, false);
        MixColumns(state);
        keys.Add(state, round);
    }
    SubstituteAndShift(state, kSubstitute, false);
    keys.Add(state, keys.Rounds());
}

void DecryptBlock(const KeySchedule& keys, Block& state) {
    keys.Add(state, keys.Rounds());
    for (int round = keys.Rounds() - 1; round > 0; --round) {
        SubstituteAndShift(state, kUnsubstitute, true);
        keys.Add(state, round);
        UnmixColumns(state);
    }
    SubstituteAndShift(state, kUnsubstitute, true);
    keys.Add(state, 0);
}

void RequireKey(std::string_view key) {
    if (!AesEncryptUtils::IsValidKey(key))
        throw std::invalid_argument("AES keys are 16, 24 or 32 bytes, not " + std::to_string(key.size()));
}

void RequireInput(const Bytes& input) {
    if (input.empty()) throw std::invalid_argument("");
    if (input.size() > static_cast<std::size_t>(INT_MAX - kBlockSize)) throw std::length_error("AES input too long");
}

// Whole blocks, each on its own (ECB), in place.
template <typename BlockStep>
void EachBlock(Bytes& data, BlockStep step) {
    Block state;
    for (std::size_t at = 0; at < data.size(); at += kBlockSize) {
        std::memcpy(state.data(), &data[at], kBlockSize);
        step(state);
        std::memcpy(&data[at], state.data(), kBlockSize);
    }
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
    const KeySchedule keys(key);
    EachBlock(output, [&keys](Block& state) { EncryptBlock(keys, state); });
    return output;
}

Bytes AesEncryptUtils::Decrypt(const Bytes& encryptedBytes, std::string_view key) {
    RequireInput(encryptedBytes);
    if (encryptedBytes.size() % kBlockSize != 0)
        throw AesError("AES: the data length " + std::to_string(encryptedBytes.size()) +
                       " is not a multiple of 16");
    RequireKey(key);
    Bytes output(encryptedBytes);
    const KeySchedule keys(key);
    EachBlock(output, [&keys](Block& state) { DecryptBlock(keys, state); });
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

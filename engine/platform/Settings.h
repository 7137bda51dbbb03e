#pragma once
// Named, typed settings with built-in defaults, optionally overridden by a JSON settings file. Code defines
// every key with its default (and, where it matters, the values it accepts) before use; a file may only change
// defined keys. A value of a file that is of the wrong type or not accepted keeps its key at the default, with
// one warning naming the key; the file's other keys still apply. Not thread-safe: define, load and save on the
// main thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

// A settings file that cannot be used at all: missing, unreadable, not JSON, or not a JSON object.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    enum class Type { String, Int, Float, Bool };
    // A settings file holds a few dozen short values; anything larger is refused with a message, not read.
    static constexpr std::size_t MaxFileBytes = 1u << 20;

    // Defining a key again with the same type and default does nothing; with another one it is a
    // programming error (std::logic_error).
    void DefineString(const std::string& key, std::string defaultValue);
    void DefineInt(const std::string& key, int defaultValue);
    void DefineFloat(const std::string& key, float defaultValue);
    void DefineBool(const std::string& key, bool defaultValue);
    // Keys that accept only part of their type's values: numbers in [min, max], one of a list of texts, or
    // texts a check accepts (it returns why it refuses one, or nothing).
    void DefineInt(const std::string& key, int defaultValue, int min, int max);
    void DefineFloat(const std::string& key, float defaultValue, float min, float max);
    void DefineChoice(const std::string& key, std::string defaultValue, std::vector<std::string> choices);
    using TextCheck = std::function<std::optional<std::string>(const std::string&)>;
    void DefineString(const std::string& key, std::string defaultValue, TextCheck check);

    bool IsDefined(std::string_view key) const;
    // Counts every change of a key's definition or value (define, set, reset, load), so code that reads some
    // keys often can keep what it read until the count moves.
    std::uint64_t revision() const { return _revision; }

    // Reading or writing an undefined key, or a key of another type, throws std::logic_error; writing a value
    // the key does not accept throws std::invalid_argument and keeps the old value.
    const std::string& GetString(std::string_view key) const;
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    bool GetBool(std::string_view key) const;

    void SetString(std::string_view key, std::string value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);  // a value that is not finite: std::invalid_argument
    void SetBool(std::string_view key, bool value);

    // Puts every value back to its default.
    void ResetToDefaults();
    // Puts one key back to its default (std::logic_error for an undefined key).
    void Reset(std::string_view key);

    // Applies a JSON object of key/value pairs. Unknown keys are ignored with a warning; a value of the wrong
    // type or one the key does not accept puts that key back to its default with a warning naming it; a file
    // that is no JSON object throws SettingsError and changes nothing. An int is accepted where a float is
    // defined.
    void LoadFile(const std::filesystem::path& path);
    // As LoadFile, but a missing file is no error; returns whether the file was there.
    bool LoadFileIfExists(const std::filesystem::path& path);
    // As LoadFile for text already in memory; `source` names it in messages.
    void LoadText(std::string_view text, std::string_view source);

    // Writes the values that differ from their defaults as a JSON object, atomically.
    bool SaveFile(const std::filesystem::path& path, std::string* error = nullptr) const;

    // The instance the game uses.
    static Settings& Global();

private:
    using Value = std::variant<std::string, int, float, bool>;  // in the order of Type
    // Why a value is refused, or nothing when it is accepted.
    using Check = std::function<std::optional<std::string>(const Value&)>;
    struct Entry {
        Value defaultValue;
        Value value;
        Check check;  // empty: every value of the type
    };

    void Define(const std::string& key, Value defaultValue, Check check = {});
    void Set(std::string_view key, Type type, Value value);
    const Entry& Find(std::string_view key, Type type) const;
    Entry& Find(std::string_view key, Type type);

    std::map<std::string, Entry, std::less<>> _entries;
    std::uint64_t _revision = 0;
};

}  // namespace Engine

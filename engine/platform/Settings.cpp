/*
 * Holds typed settings, each defined with a default that also fixes its type, and moves them to
 * and from JSON. A key must be defined before it is read, set or reset; Find throws for an unknown
 * key or another type. Loading is lenient per key: a value that cannot be converted or that fails
 * the key's check gives way to the default with a warning, whereas text that does not parse throws
 * before an entry changes. Definitions, sets, resets and loads raise the revision counter.
 */
#include "engine/platform/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace Engine {

namespace {

using Json = nlohmann::ordered_json;
using SettingValue = std::variant<std::string, int, float, bool>;  // the same type as Settings::Value

const char* TypeName(Settings::Type type) {
    switch (type) {
        case Settings::Type::String: return "string";
        case Settings::Type::Int: return "int";
        case Settings::Type::Float: return "float";
        case Settings::Type::Bool: return "bool";
    }
    return "?";
}

const char* JsonTypeName(const Json& value) {
    // nlohmann's type_name says "number" for integers and fractions alike, so the two are told
    // apart here first.
    if (value.is_number_integer()) return "int";
    if (value.is_number_float()) return "float";
    if (value.is_boolean()) return "bool";
    return value.type_name();  // string, null, object, array
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Builds the message prefix every load error and warning shares.
std::string InSource(std::string_view source) { return "settings file " + Quoted(source) + ": "; }

// A value of a file that its key cannot take: why, in words.
struct Refusal {
    std::string reason;
};

std::string WrongType(Settings::Type expected, std::string_view found) {
    return std::string("expects ") + TypeName(expected) + ", found " + std::string(found);
}

// The shortest decimal form of a float, so that a saved 0.3f reads "0.3" and loads back as 0.3f exactly.
double ShortestDouble(float value) {
    char buffer[32];
    // Widening 0.3f directly would save 0.30000001192092896. to_chars writes "0.3" without a
    // terminator, which strtod needs, hence the zero added after it.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

std::optional<int> AsInt(const Json& value) {
    // The parser stores integers without a minus sign as unsigned. Read as int64,
    // 18446744073709551615 would turn into -1 and pass the range test below, so this case is
    // compared unsigned.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(number);
    }
    auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(number);
}

std::optional<float> AsFloat(const Json& value) {
    // 1e39 fits a double but is infinite as a float, so it is refused.
    auto number = static_cast<float>(value.get<double>());
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

// A number too large for a double (1e999) stops nlohmann's parser for the whole file; such literals are
// rewritten as strings carrying this mark, so only their own key falls back to its default.
constexpr std::string_view OverflowMark = "\x01overflow:";

bool IsNumberStart(char c) { return c == '-' || (c >= '0' && c <= '9'); }

// The length of the JSON number literal at text[at] (digits, fraction, exponent).
std::size_t NumberLength(std::string_view text, std::size_t at) {
    // Takes any run of number characters without checking the grammar. Something like "1-2" is
    // copied on unchanged and left for the JSON parser to reject.
    std::size_t end = at;
    auto isNumberChar = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    while (end < text.size() && isNumberChar(text[end])) ++end;
    return end - at;
}

// The length of the string literal or comment at text[at], or 0 when none starts there.
std::size_t SkippedLength(std::string_view text, std::size_t at) {
    if (text[at] == '"') {
        std::size_t end = at + 1;
        while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
        return std::min(end + 1, text.size()) - at;
    }
    if (text.substr(at, 2) == "//") {
        std::size_t end = text.find('\n', at);
        return (end == std::string_view::npos ? text.size() : end) - at;
    }
    if (text.substr(at, 2) == "/*") {
        std::size_t end = text.find("*/", at + 2);
        return (end == std::string_view::npos ? text.size() : end + 2) - at;
    }
    return 0;
}

std::string MarkOverflowingNumbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        // Strings and comments are copied whole, so digits inside them are never taken for
        // numbers.
        if (std::size_t skipped = SkippedLength(text, at)) {
            out.append(text.substr(at, skipped));
            at += skipped;
            continue;
        }
        if (!IsNumberStart(text[at])) {
            out.push_back(text[at++]);
            continue;
        }
        const std::size_t length = NumberLength(text, at);
        const std::string literal(text.substr(at, length));
        const double value = std::strtod(literal.c_str(), nullptr);
        // Only overflow is marked: a tiny number such as 1e-999 reads as zero, which is finite.
        if (std::isfinite(value))
            out.append(literal);
        else
            out.append("\"\\u0001overflow:" + literal + "\"");
        at += length;
    }
    return out;
}

std::optional<std::string> OverflowedLiteral(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    // Searching backwards from position 0 can match only at the start, so the mark further inside
    // a string does not count.
    if (text.rfind(OverflowMark, 0) != 0) return std::nullopt;
    return text.substr(OverflowMark.size());
}

// Converts a file's value to the defined type, or says what was found instead.
std::variant<SettingValue, Refusal> Convert(const Json& value, Settings::Type type) {
    using Type = Settings::Type;
    // Must come before the string case: a marked number is a JSON string by now, and a string
    // setting would otherwise accept it.
    if (std::optional<std::string> literal = OverflowedLiteral(value))
        return Refusal{WrongType(type, "number " + *literal + " out of range")};
    if (type == Type::String && value.is_string()) return SettingValue{value.get<std::string>()};
    if (type == Type::Bool && value.is_boolean()) return SettingValue{value.get<bool>()};
    // An int setting takes 2 but not 2.0, which the parser stores as a float.
    if (type == Type::Int && value.is_number_integer()) {
        if (std::optional<int> number = AsInt(value)) return SettingValue{*number};
        return Refusal{WrongType(type, "int " + value.dump() + " out of range")};
    }
    // is_number covers integers too, so a float setting accepts a plain 2.
    if (type == Type::Float && value.is_number()) {
        if (std::optional<float> number = AsFloat(value)) return SettingValue{*number};
        return Refusal{WrongType(type, "number " + value.dump() + " out of range")};
    }
    return Refusal{WrongType(type, JsonTypeName(value))};
}

std::string Describe(const SettingValue& value);

Json ToJson(const SettingValue& value) {
    // The variant's index is cast to the type, so the enumerators must keep the variant's order:
    // string, int, float, bool.
    switch (static_cast<Settings::Type>(value.index())) {
        case Settings::Type::String: return std::get<std::string>(value);
        case Settings::Type::Int: return std::get<int>(value);
        case Settings::Type::Float: return ShortestDouble(std::get<float>(value));
        case Settings::Type::Bool: return std::get<bool>(value);
    }
    return nullptr;
}

std::string Describe(const SettingValue& value) {
    // Text is quoted as it stands, because dump would throw on invalid UTF-8.
    return value.index() == 0 ? Quoted(std::get<std::string>(value)) : ToJson(value).dump();
}

Json ParseObject(std::string_view text, std::string_view source) {
    Json document;
    try {
        // The arguments after the text mean no callback, exceptions on errors, and comments
        // allowed.
        document = Json::parse(MarkOverflowingNumbers(text), nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        std::string detail = e.what();
        std::size_t prefixEnd = detail.find("] ");  // drops nlohmann's "[json.exception.parse_error.101] "
        if (prefixEnd != std::string::npos) detail.erase(0, prefixEnd + 2);
        throw SettingsError(InSource(source) + "malformed JSON at byte " + std::to_string(e.byte) + ": " + detail);
    } catch (const Json::out_of_range&) {
        // A number too large for any type (1e999): nlohmann reports it with the whole digit string.
        throw SettingsError(InSource(source) + "a number is too large to be read");
    }
    if (!document.is_object())
        throw SettingsError(InSource(source) + "expected a JSON object, found " + JsonTypeName(document));
    return document;
}

}  // namespace

void Settings::DefineString(const std::string& key, std::string defaultValue) { Define(key, std::move(defaultValue)); }
void Settings::DefineInt(const std::string& key, int defaultValue) { Define(key, defaultValue); }
void Settings::DefineFloat(const std::string& key, float defaultValue) {
    // NaN differs from itself, so Define would reject even an identical second definition; JSON
    // has no form for infinity either.
    if (!std::isfinite(defaultValue)) throw std::invalid_argument("setting " + Quoted(key) + " needs a finite default");
    Define(key, defaultValue);
}
void Settings::DefineBool(const std::string& key, bool defaultValue) { Define(key, defaultValue); }

void Settings::DefineInt(const std::string& key, int defaultValue, int min, int max) {
    if (min > max || defaultValue < min || defaultValue > max)
        throw std::logic_error("setting " + Quoted(key) + " needs min <= default <= max");
    // The bounds are captured by value because the check outlives this call; it runs again on each
    // set and load. Both bounds are allowed values.
    Define(key, defaultValue, [min, max](const Value& v) -> std::optional<std::string> {
        const int n = std::get<int>(v);
        if (n >= min && n <= max) return std::nullopt;
        return "refuses " + std::to_string(n) + ", outside " + std::to_string(min) + " to " + std::to_string(max);
    });
}

void Settings::DefineFloat(const std::string& key, float defaultValue, float min, float max) {
    // Written as a negated test so that a NaN default or bound, for which comparisons are false,
    // is refused as well.
    if (!(min <= defaultValue && defaultValue <= max))
        throw std::logic_error("setting " + Quoted(key) + " needs min <= default <= max");
    Define(key, defaultValue, [min, max](const Value& v) -> std::optional<std::string> {
        const float x = std::get<float>(v);
        if (x >= min && x <= max) return std::nullopt;
        return "refuses " + Describe(x) + ", outside " + Describe(min) + " to " + Describe(max);
    });
}

void Settings::DefineChoice(const std::string& key, std::string defaultValue, std::vector<std::string> choices) {
    // Goes through the checking overload, so the default itself must be one of the choices. The
    // lambda keeps its own copy of the list.
    DefineString(key, std::move(defaultValue), [choices](const std::string& text) -> std::optional<std::string> {
        for (const std::string& choice : choices)
            if (choice == text) return std::nullopt;
        std::string list;
        for (const std::string& choice : choices) list += (list.empty() ? "" : ", ") + Quoted(choice);
        return "refuses " + Quoted(text) + ", none of " + list;
    });
}

void Settings::DefineString(const std::string& key, std::string defaultValue, TextCheck check) {
    // The default is tested before it and the check are moved into the entry.
    if (auto refused = check(defaultValue))
        throw std::logic_error("setting " + Quoted(key) + " refuses its own default: " + *refused);
    Define(key, std::move(defaultValue),
           [check = std::move(check)](const Value& v) { return check(std::get<std::string>(v)); });
}

void Settings::Define(const std::string& key, Value defaultValue, Check check) {
    auto found = _entries.find(key);
    if (found == _entries.end()) {
        _entries.emplace(key, Entry{defaultValue, defaultValue, std::move(check)});
        ++_revision;
        return;
    }
    // Defining a key again with the same type and default is allowed and changes nothing: the
    // current value and the first check stay. The variants differ when their types do, so int 1
    // conflicts with float 1.
    if (found->second.defaultValue != defaultValue)
        throw std::logic_error("setting " + Quoted(key) + " is already defined with another type or default");
}

bool Settings::IsDefined(std::string_view key) const { return _entries.find(key) != _entries.end(); }

const Settings::Entry& Settings::Find(std::string_view key, Type type) const {
    auto found = _entries.find(key);
    if (found == _entries.end()) throw std::logic_error("unknown setting " + Quoted(key));
    Type actual = static_cast<Type>(found->second.defaultValue.index());
    if (actual != type)
        throw std::logic_error("setting " + Quoted(key) + " is a " + TypeName(actual) + ", not a " + TypeName(type));
    return found->second;
}

Settings::Entry& Settings::Find(std::string_view key, Type type) {
    // Casting const away is allowed, since this overload runs on a Settings that is not const.
    return const_cast<Entry&>(std::as_const(*this).Find(key, type));
}

const std::string& Settings::GetString(std::string_view key) const {
    return std::get<std::string>(Find(key, Type::String).value);
}
int Settings::GetInt(std::string_view key) const { return std::get<int>(Find(key, Type::Int).value); }
float Settings::GetFloat(std::string_view key) const { return std::get<float>(Find(key, Type::Float).value); }
bool Settings::GetBool(std::string_view key) const { return std::get<bool>(Find(key, Type::Bool).value); }

void Settings::SetString(std::string_view key, std::string value) { Set(key, Type::String, std::move(value)); }
void Settings::SetInt(std::string_view key, int value) { Set(key, Type::Int, value); }
void Settings::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) throw std::invalid_argument("setting " + Quoted(key) + " needs a finite value");
    Set(key, Type::Float, value);
}
void Settings::SetBool(std::string_view key, bool value) { Set(key, Type::Bool, value); }

void Settings::Set(std::string_view key, Type type, Value value) {
    // Lookup and check both come before the assignment, so a refused value leaves the entry and
    // the revision as they were. Setting an equal value still raises the revision.
    Entry& entry = Find(key, type);
    if (entry.check)
        if (std::optional<std::string> refused = entry.check(value))
            throw std::invalid_argument("setting " + Quoted(key) + ": " + *refused);
    entry.value = std::move(value);
    ++_revision;
}

void Settings::ResetToDefaults() {
    for (auto& [key, entry] : _entries) entry.value = entry.defaultValue;
    ++_revision;
}

void Settings::Reset(std::string_view key) {
    auto found = _entries.find(key);
    if (found == _entries.end()) throw std::logic_error("unknown setting " + Quoted(key));
    found->second.value = found->second.defaultValue;
    ++_revision;
}

void Settings::LoadFile(const std::filesystem::path& path) {
    std::string error;
    std::optional<std::string> text = Files::ReadAllBytes(path, &error, MaxFileBytes);
    if (!text) throw SettingsError("cannot load settings: " + error);
    LoadText(*text, path.string());
}

bool Settings::LoadFileIfExists(const std::filesystem::path& path) {
    std::error_code code;
    // False only when the file is known to be absent. An error while looking, such as a directory
    // that may not be searched, goes on to LoadFile rather than passing for a missing file.
    if (!std::filesystem::exists(path, code) && !code) return false;
    LoadFile(path);
    return true;
}

void Settings::LoadText(std::string_view text, std::string_view source) {
    Json document = ParseObject(text, source);
    // Raised once per load, after parsing has succeeded, even if no value changes.
    ++_revision;
    // Only keys present in the file are touched; the others keep their current values rather than
    // returning to defaults.
    for (const auto& [key, value] : document.items()) {
        auto found = _entries.find(key);
        if (found == _entries.end()) {
            Log::Warning(InSource(source) + "unknown key " + Quoted(key) + " ignored");
            continue;
        }
        Entry& entry = found->second;
        std::optional<std::string> refused;
        // Conversion comes before the check, which reads the value as the defined type and would
        // throw on another.
        auto converted = Convert(value, static_cast<Type>(entry.defaultValue.index()));
        if (auto* refusal = std::get_if<Refusal>(&converted))
            refused = refusal->reason;
        else if (entry.check)
            refused = entry.check(std::get<Value>(converted));
        if (!refused) {
            entry.value = std::get<Value>(std::move(converted));
            continue;
        }
        // The default replaces the current value too: with a range of 1 to 10, a default of 5 and
        // a current 7, a 20 in the file gives 5.
        entry.value = entry.defaultValue;
        Log::Warning(InSource(source) + "key " + Quoted(key) + ": " + *refused + "; using the default " +
                     Describe(entry.defaultValue));
    }
}

bool Settings::SaveFile(const std::filesystem::path& path, std::string* error) const {
    Json document = Json::object();
    // Only values that differ from their defaults are written, so a default changed later still
    // reaches whoever left it alone. Keys that were loaded but never defined are not in the
    // entries and drop out of the file.
    for (const auto& [key, entry] : _entries)
        if (entry.value != entry.defaultValue) document[key] = ToJson(entry.value);
    // Invalid UTF-8 in a string is replaced instead of making dump throw.
    std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    return Files::WriteAllBytesAtomic(path, text, error);
}

Settings& Settings::Global() {
    static Settings instance;
    return instance;
}

}  // namespace Engine

#include "engine/platform/Settings.h"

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
    if (value.is_number_integer()) return "int";
    if (value.is_number_float()) return "float";
    if (value.is_boolean()) return "bool";
    return value.type_name();  // string, null, object, array
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Builds the message prefix every load error and warning shares.
std::string InSource(std::string_view source) { return "settings file " + Quoted(source) + ": "; }

[[noreturn]] void ThrowWrongType(std::string_view source, std::string_view key, Settings::Type expected,
                                 std::string_view found) {
    throw SettingsError(InSource(source) + "key " + Quoted(key) + " expects " + TypeName(expected) +
                        ", found " + std::string(found));
}

// The shortest decimal form of a float, so that a saved 0.3f reads "0.3" and loads back as 0.3f exactly.
double ShortestDouble(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

std::optional<int> AsInt(const Json& value) {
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
    auto number = static_cast<float>(value.get<double>());
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

// Converts a file's value to the defined type, or throws naming what was found instead.
SettingValue Convert(const Json& value, Settings::Type type, std::string_view source, std::string_view key) {
    using Type = Settings::Type;
    if (type == Type::String && value.is_string()) return value.get<std::string>();
    if (type == Type::Bool && value.is_boolean()) return value.get<bool>();
    if (type == Type::Int && value.is_number_integer()) {
        if (std::optional<int> number = AsInt(value)) return *number;
        ThrowWrongType(source, key, type, "int " + value.dump() + " out of range");
    }
    if (type == Type::Float && value.is_number()) {
        if (std::optional<float> number = AsFloat(value)) return *number;
        ThrowWrongType(source, key, type, "number " + value.dump() + " out of range");
    }
    ThrowWrongType(source, key, type, JsonTypeName(value));
}

Json ToJson(const SettingValue& value) {
    switch (static_cast<Settings::Type>(value.index())) {
        case Settings::Type::String: return std::get<std::string>(value);
        case Settings::Type::Int: return std::get<int>(value);
        case Settings::Type::Float: return ShortestDouble(std::get<float>(value));
        case Settings::Type::Bool: return std::get<bool>(value);
    }
    return nullptr;
}

Json ParseObject(std::string_view text, std::string_view source) {
    Json document;
    try {
        document = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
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
    if (!std::isfinite(defaultValue)) throw std::invalid_argument("setting " + Quoted(key) + " needs a finite default");
    Define(key, defaultValue);
}
void Settings::DefineBool(const std::string& key, bool defaultValue) { Define(key, defaultValue); }

void Settings::Define(const std::string& key, Value defaultValue) {
    auto found = _entries.find(key);
    if (found == _entries.end()) {
        _entries.emplace(key, Entry{defaultValue, defaultValue});
        return;
    }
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
    return const_cast<Entry&>(std::as_const(*this).Find(key, type));
}

const std::string& Settings::GetString(std::string_view key) const {
    return std::get<std::string>(Find(key, Type::String).value);
}
int Settings::GetInt(std::string_view key) const { return std::get<int>(Find(key, Type::Int).value); }
float Settings::GetFloat(std::string_view key) const { return std::get<float>(Find(key, Type::Float).value); }
bool Settings::GetBool(std::string_view key) const { return std::get<bool>(Find(key, Type::Bool).value); }

void Settings::SetString(std::string_view key, std::string value) { Find(key, Type::String).value = std::move(value); }
void Settings::SetInt(std::string_view key, int value) { Find(key, Type::Int).value = value; }
void Settings::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) throw std::invalid_argument("setting " + Quoted(key) + " needs a finite value");
    Find(key, Type::Float).value = value;
}
void Settings::SetBool(std::string_view key, bool value) { Find(key, Type::Bool).value = value; }

void Settings::ResetToDefaults() {
    for (auto& [key, entry] : _entries) entry.value = entry.defaultValue;
}

void Settings::LoadFile(const std::filesystem::path& path) {
    std::string error;
    std::optional<std::string> text = Files::ReadAllBytes(path, &error, MaxFileBytes);
    if (!text) throw SettingsError("cannot load settings: " + error);
    LoadText(*text, path.string());
}

bool Settings::LoadFileIfExists(const std::filesystem::path& path) {
    std::error_code code;
    if (!std::filesystem::exists(path, code) && !code) return false;
    LoadFile(path);
    return true;
}

void Settings::LoadText(std::string_view text, std::string_view source) {
    Json document = ParseObject(text, source);
    // Every value is checked before any is applied, so a bad file changes nothing.
    std::vector<std::pair<Entry*, Value>> changes;
    for (const auto& [key, value] : document.items()) {
        auto found = _entries.find(key);
        if (found == _entries.end()) {
            Log::Warning(InSource(source) + "unknown key " + Quoted(key) + " ignored");
            continue;
        }
        Type type = static_cast<Type>(found->second.defaultValue.index());
        changes.emplace_back(&found->second, Convert(value, type, source, key));
    }
    for (auto& [entry, value] : changes) entry->value = std::move(value);
}

bool Settings::SaveFile(const std::filesystem::path& path, std::string* error) const {
    Json document = Json::object();
    for (const auto& [key, entry] : _entries)
        if (entry.value != entry.defaultValue) document[key] = ToJson(entry.value);
    std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    return Files::WriteAllBytesAtomic(path, text, error);
}

Settings& Settings::Global() {
    static Settings instance;
    return instance;
}

}  // namespace Engine

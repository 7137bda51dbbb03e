#include "game/progression/LocalUserData.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace Quellfort {

namespace {

using Json = nlohmann::ordered_json;

Json DictToJson(const IntDict& dict) {
    Json object = Json::object();
    for (const auto& [key, value] : dict) object[std::to_string(key)] = value;
    return object;
}

[[noreturn]] void WrongShape(const std::string& what) { throw UserDataFormatError("user data: " + what); }

int ReadInt(const Json& value, const std::string& member) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            auto v = value.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
        } else {
            auto v = value.get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return static_cast<int>(v);
        }
        WrongShape(member + " is out of the int range");
    }
    WrongShape(member + " is not an integer");
}

int ReadKey(const std::string& name, const std::string& member) {
    int key = 0;
    const char* end = name.data() + name.size();
    auto [stop, error] = std::from_chars(name.data(), end, key);
    if (name.empty() || error != std::errc() || stop != end) WrongShape(member + " has the key \"" + name + "\"");
    return key;
}

IntDict ReadDict(const Json& value, const std::string& member) {
    IntDict dict;
    if (value.is_null()) return dict;
    if (!value.is_object()) WrongShape(member + " is not an object");
    for (const auto& [name, entry] : value.items()) dict[ReadKey(name, member)] = ReadInt(entry, member + "." + name);
    return dict;
}

StageCategory ReadCategory(const Json& value, const std::string& member) {
    if (value.is_string()) {
        if (value == "Basic") return StageCategory::Basic;
        if (value == "Advanced") return StageCategory::Advanced;
        WrongShape(member + " names no category");
    }
    return static_cast<StageCategory>(ReadInt(value, member));
}

void ReadMember(LocalUserData& data, const std::string& name, const Json& value) {
    if (name == "basicStageMaxPassedNum") data.basicStageMaxPassedNum = ReadInt(value, name);
    else if (name == "advancedStageMaxPassedNum") data.advancedStageMaxPassedNum = ReadInt(value, name);
    else if (name == "basicStageStarDict") data.basicStageStarDict = ReadDict(value, name);
    else if (name == "advancedStageStarDict") data.advancedStageStarDict = ReadDict(value, name);
    else if (name == "preferredStageCategory") data.preferredStageCategory = ReadCategory(value, name);
    else if (name == "bonusPointBalance") data.bonusPointBalance = ReadInt(value, name);
    else if (name == "abilityLevelDict") data.abilityLevelDict = ReadDict(value, name);
    else if (name == "extraAbilityPoint") data.extraAbilityPoint = ReadInt(value, name);
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

}  // namespace

int ValueOrZero(const IntDict& dict, int key) {
    auto it = dict.find(key);
    return it == dict.end() ? 0 : it->second;
}

std::string LocalUserData::ToJsonText() const {
    Json json = Json::object();
    json["basicStageMaxPassedNum"] = basicStageMaxPassedNum;
    json["advancedStageMaxPassedNum"] = advancedStageMaxPassedNum;
    json["basicStageStarDict"] = DictToJson(basicStageStarDict);
    json["advancedStageStarDict"] = DictToJson(advancedStageStarDict);
    json["preferredStageCategory"] = static_cast<std::int32_t>(preferredStageCategory);
    json["bonusPointBalance"] = bonusPointBalance;
    json["abilityLevelDict"] = DictToJson(abilityLevelDict);
    json["extraAbilityPoint"] = extraAbilityPoint;
    return json.dump();
}

std::optional<LocalUserData> LocalUserData::FromJsonText(std::string_view text) {
    if (IsBlank(text)) return std::nullopt;
    const Json json = Json::parse(text);
    if (json.is_null()) return std::nullopt;
    if (!json.is_object()) WrongShape("the text is not a JSON object");
    LocalUserData data;
    for (const auto& [name, value] : json.items()) ReadMember(data, name, value);
    return data;
}

}  // namespace Quellfort

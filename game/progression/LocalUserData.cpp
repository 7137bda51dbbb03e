#include "game/progression/LocalUserData.h"

#include <algorithm>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/StageConfig.h"

namespace Quellfort {

namespace {

void AppendInt(std::string& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// `"name":value`, with the comma before every member but the first, as the compact JSON form writes it.
void AppendMember(std::string& out, std::string_view name) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += name;
    out += "\":";
}

// A map as a JSON object in key order of first addition. The keys of an IntDict are distinct ints, so their
// decimal names are distinct too and can be written one after another without a lookup.
void AppendDict(std::string& out, const IntDict& dict) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : dict) {
        if (!first) out += ',';
        first = false;
        out += '"';
        AppendInt(out, key);
        out += "\":";
        AppendInt(out, value);
    }
    out += '}';
}

[[noreturn]] void WrongShape(const std::string& what) { throw UserDataFormatError("user data: " + what); }

int CheckedInt(std::int64_t v, const std::string& member) {
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        WrongShape(member + " is out of the int range");
    return static_cast<int>(v);
}

int ReadKey(const std::string& name, const std::string& member) {
    int key = 0;
    const char* end = name.data() + name.size();
    auto [stop, error] = std::from_chars(name.data(), end, key);
    if (name.empty() || error != std::errc() || stop != end) WrongShape(member + " has the key \"" + name + "\"");
    return key;
}

// An int-keyed map filled in one pass: a key seen again keeps its first place and takes the later value, as
// a JSON object's repeated member does. Lookups go through a hash index, so filling is linear.
class DictBuilder {
public:
    void Set(int key, int value) {
        auto [it, added] = _index.try_emplace(key, _entries.size());
        if (added)
            _entries.emplace_back(key, value);
        else
            _entries[it->second].second = value;
    }
    IntDict Take() {
        IntDict dict;
        dict.reserve(_entries.size());
        for (const auto& [key, value] : _entries) dict.IntDict::Container::emplace_back(key, value);
        return dict;
    }

private:
    std::vector<std::pair<int, int>> _entries;
    std::unordered_map<int, std::size_t> _index;
};

enum class Member { Unknown, BasicMax, AdvancedMax, BasicStars, AdvancedStars, Category, Bonus, Levels, Extra };

Member MemberNamed(const std::string& name) {
    static const std::unordered_map<std::string, Member> members{
        {"basicStageMaxPassedNum", Member::BasicMax},   {"advancedStageMaxPassedNum", Member::AdvancedMax},
        {"basicStageStarDict", Member::BasicStars},     {"advancedStageStarDict", Member::AdvancedStars},
        {"preferredStageCategory", Member::Category},   {"bonusPointBalance", Member::Bonus},
        {"abilityLevelDict", Member::Levels},           {"extraAbilityPoint", Member::Extra}};
    auto it = members.find(name);
    return it == members.end() ? Member::Unknown : it->second;
}

bool IsDict(Member m) { return m == Member::BasicStars || m == Member::AdvancedStars || m == Member::Levels; }

// Reads the record straight from the JSON events in one pass (a tree of an ordered JSON object costs time
// quadratic in its member count). Top level: null → no record, an object → the record, anything else → an error.
class RecordReader : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<LocalUserData> Result() {
        if (!_sawObject) return std::nullopt;
        return std::move(_data);
    }

    bool null() override {
        if (_depth == 0) return true;  // the whole text is null: no record
        if (_depth == 1 && IsDict(_member)) return Assign(IntDict{});
        if (_depth == 1 && _member == Member::Unknown) return true;
        if (_depth > 1 && _skipDepth) return true;
        return NotInteger();
    }
    bool boolean(bool) override { return Scalar(); }
    bool number_integer(number_integer_t v) override { return Integer(v); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<int>::max()))
            return Skippable() || (WrongShape(Where() + " is out of the int range"), false);
        return Integer(static_cast<std::int64_t>(v));
    }
    bool number_float(number_float_t, const string_t&) override { return Scalar(); }
    bool string(string_t& v) override {
        if (Skippable()) return true;
        if (_depth == 1 && _member == Member::Category) {
            if (v == "Basic") return Assign(StageCategory::Basic);
            if (v == "Advanced") return Assign(StageCategory::Advanced);
            WrongShape(_memberName + " names no category");
        }
        return NotInteger();
    }
    bool binary(binary_t&) override { return Scalar(); }
    bool start_object(std::size_t) override {
        if (_depth == 0) {
            _sawObject = true;
        } else if (!Skippable()) {
            if (_depth == 1 && IsDict(_member)) {
                _dict = DictBuilder{};
            } else {
                NotInteger();
            }
        } else if (!_skipDepth) {
            _skipDepth = _depth;
        }
        ++_depth;
        return true;
    }
    bool key(string_t& name) override {
        if (_depth == 1) {
            _memberName = name;
            _member = MemberNamed(name);
        } else if (_depth == 2 && !_skipDepth && IsDict(_member)) {
            _dictKey = ReadKey(name, _memberName);
            _dictKeyName = name;
        }
        return true;
    }
    bool end_object() override {
        --_depth;
        if (_skipDepth && _depth == _skipDepth) _skipDepth = 0;
        else if (_depth == 1 && !_skipDepth && IsDict(_member)) Assign(_dict.Take());
        return true;
    }
    bool start_array(std::size_t) override {
        if (_depth == 0) WrongShape("the text is not a JSON object");
        if (!Skippable()) NotInteger();
        if (!_skipDepth) _skipDepth = _depth;
        ++_depth;
        return true;
    }
    bool end_array() override {
        --_depth;
        if (_skipDepth && _depth == _skipDepth) _skipDepth = 0;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        if (const auto* error = dynamic_cast<const nlohmann::json::parse_error*>(&e)) throw *error;
        throw UserDataFormatError(std::string("user data: ") + e.what());
    }

private:
    // Values under unknown members (at any depth) are skipped whatever they are.
    bool Skippable() const { return _skipDepth != 0 || (_depth == 1 && _member == Member::Unknown); }
    std::string Where() const { return _depth == 2 ? _memberName + "." + _dictKeyName : _memberName; }
    [[noreturn]] bool NotInteger() {
        if (_depth == 1 && IsDict(_member)) WrongShape(_memberName + " is not an object");
        WrongShape(Where() + " is not an integer");
    }
    bool Scalar() {
        if (_depth == 0) WrongShape("the text is not a JSON object");
        if (Skippable()) return true;
        return NotInteger();
    }
    bool Integer(std::int64_t v) {
        if (_depth == 0) WrongShape("the text is not a JSON object");
        if (Skippable()) return true;
        if (_depth == 1 && IsDict(_member)) WrongShape(_memberName + " is not an object");
        const int value = CheckedInt(v, Where());
        if (_depth == 2) {
            _dict.Set(_dictKey, value);
            return true;
        }
        switch (_member) {
            case Member::BasicMax: _data.basicStageMaxPassedNum = value; break;
            case Member::AdvancedMax: _data.advancedStageMaxPassedNum = value; break;
            case Member::Category: _data.preferredStageCategory = static_cast<StageCategory>(value); break;
            case Member::Bonus: _data.bonusPointBalance = value; break;
            case Member::Extra: _data.extraAbilityPoint = value; break;
            default: break;
        }
        return true;
    }
    bool Assign(StageCategory category) {
        _data.preferredStageCategory = category;
        return true;
    }
    bool Assign(IntDict dict) {
        if (_member == Member::BasicStars) _data.basicStageStarDict = std::move(dict);
        else if (_member == Member::AdvancedStars) _data.advancedStageStarDict = std::move(dict);
        else if (_member == Member::Levels) _data.abilityLevelDict = std::move(dict);
        return true;
    }

    LocalUserData _data;
    bool _sawObject = false;
    int _depth = 0;
    int _skipDepth = 0;  // the depth whose container is being skipped; 0 when none is
    Member _member = Member::Unknown;
    std::string _memberName;
    DictBuilder _dict;
    int _dictKey = 0;
    std::string _dictKeyName;
};

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

// Ratings of stages the table does not have go; the others are kept within 0..3 stars. A passed stage without a
// rating counts as passed with three stars.
void RepairStageStarDict(IntDict& starDict, int maxPassedNum, int stageCount) {
    IntDict kept;
    kept.reserve(starDict.size());
    for (const auto& [stageNum, stars] : starDict)
        if (stageNum >= 1 && stageNum <= stageCount)
            kept.IntDict::Container::emplace_back(stageNum, std::clamp(stars, 0, 3));
    starDict = std::move(kept);
    for (int stageNum = 1; stageNum <= maxPassedNum; ++stageNum)
        if (starDict.find(stageNum) == starDict.end()) starDict[stageNum] = 3;
}

}  // namespace

// A level of 2³¹−1 would otherwise overflow the hit points it gives, a negative one divide by zero.
void RepairLocalUserData(LocalUserData& data) {
    data.basicStageMaxPassedNum = std::clamp(data.basicStageMaxPassedNum, 0, StageConfig::BASIC_STAGE_COUNT);
    data.advancedStageMaxPassedNum =
        std::clamp(data.advancedStageMaxPassedNum, 0, StageConfig::ADVANCED_STAGE_COUNT);
    RepairStageStarDict(data.basicStageStarDict, data.basicStageMaxPassedNum, StageConfig::BASIC_STAGE_COUNT);
    RepairStageStarDict(data.advancedStageStarDict, data.advancedStageMaxPassedNum,
                        StageConfig::ADVANCED_STAGE_COUNT);
    if (data.preferredStageCategory != StageCategory::Basic && data.preferredStageCategory != StageCategory::Advanced)
        data.preferredStageCategory = StageCategory::Basic;
    data.bonusPointBalance = std::max(data.bonusPointBalance, 0);
    data.extraAbilityPoint = std::max(data.extraAbilityPoint, 0);
    for (auto& [id, level] : data.abilityLevelDict) level = std::clamp(level, 0, LocalUserData::MaxAbilityLevel);
}

int ValueOrZero(const IntDict& dict, int key) {
    auto it = dict.find(key);
    return it == dict.end() ? 0 : it->second;
}

// Written directly rather than through a JSON object, whose ordered maps look up every key they insert: a save
// of a record with many keys would cost time quadratic in their number.
std::string LocalUserData::ToJsonText() const {
    std::string out = "{";
    out.reserve(256 + 16 * (basicStageStarDict.size() + advancedStageStarDict.size() + abilityLevelDict.size()));
    AppendMember(out, "basicStageMaxPassedNum");
    AppendInt(out, basicStageMaxPassedNum);
    AppendMember(out, "advancedStageMaxPassedNum");
    AppendInt(out, advancedStageMaxPassedNum);
    AppendMember(out, "basicStageStarDict");
    AppendDict(out, basicStageStarDict);
    AppendMember(out, "advancedStageStarDict");
    AppendDict(out, advancedStageStarDict);
    AppendMember(out, "preferredStageCategory");
    AppendInt(out, static_cast<std::int32_t>(preferredStageCategory));
    AppendMember(out, "bonusPointBalance");
    AppendInt(out, bonusPointBalance);
    AppendMember(out, "abilityLevelDict");
    AppendDict(out, abilityLevelDict);
    AppendMember(out, "extraAbilityPoint");
    AppendInt(out, extraAbilityPoint);
    out += '}';
    return out;
}

std::optional<LocalUserData> LocalUserData::FromJsonText(std::string_view text) {
    if (IsBlank(text)) return std::nullopt;
    RecordReader reader;
    nlohmann::json::sax_parse(text, &reader);
    return reader.Result();
}

}  // namespace Quellfort

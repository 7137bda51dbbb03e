#pragma once
// Everything the game remembers about the player, and its JSON form: one compact object with the members in
// field order, ints as numbers, each map as an object whose names are the decimal keys in the order the keys
// were first added, the category as its number.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/ordered_map.hpp>

#include "game/core/StageCategory.h"

namespace Quellfort {

// An int-keyed map that keeps its keys in the order they were first added.
using IntDict = nlohmann::ordered_map<int, int>;

// The value stored under `key`, 0 when there is none.
int ValueOrZero(const IntDict& dict, int key);

// Stored text that is JSON but not a user data record (a member of the wrong type, a map key that is no number).
class UserDataFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LocalUserData {
    // Every ability has this many levels.
    static constexpr int MaxAbilityLevel = 25;

    int basicStageMaxPassedNum = 0;
    int advancedStageMaxPassedNum = 0;
    IntDict basicStageStarDict;     // best stars per basic stage number
    IntDict advancedStageStarDict;  // best stars per advanced stage number
    StageCategory preferredStageCategory = StageCategory::Basic;
    int bonusPointBalance = 0;
    IntDict abilityLevelDict;  // level per ability identifier
    int extraAbilityPoint = 0;

    std::string ToJsonText() const;

    // The record in `text`: nullopt for blank text and for JSON null. Members may come in any order, unknown
    // members are ignored, missing ones (and maps given as null) keep their defaults. Throws
    // nlohmann::json::parse_error for text that is not JSON and UserDataFormatError for a wrong shape.
    static std::optional<LocalUserData> FromJsonText(std::string_view text);
};

// Records can be edited by hand (the default key is public), so every loaded record is brought into the ranges
// the game computes with: highest passed stages within the table, ratings only of stages the table has and
// within 0..3 stars (a passed stage without one gets 3), ability levels within 0..MaxAbilityLevel, balances not
// negative, a category the game knows.
void RepairLocalUserData(LocalUserData& data);

}  // namespace Quellfort

#pragma once
// The result of a cloud login, as a login service would report it. Plain data; the game neither creates nor
// reads these yet.
#include <string>

namespace Quellfort::Platform::CloudMessages {

struct PlayerData {
    std::string openid;
};

struct LoginResultMsg {
    PlayerData playerData;
};

}  // namespace Quellfort::Platform::CloudMessages

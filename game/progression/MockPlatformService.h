#pragma once
// A platform service that keeps nothing: every load finds no stored data.
#include "game/progression/IPlatformService.h"

namespace Quellfort::Platform {

class MockPlatformService : public IPlatformService {
public:
    void Init() override {}
    std::string LoadUserData(const UserDataCheck& /*accepts*/ = {}) override { return {}; }
    void StoreUserData(const std::string& /*value*/) override {}
};

}  // namespace Quellfort::Platform

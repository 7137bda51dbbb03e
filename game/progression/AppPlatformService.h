#pragma once
// The platform service of this game: the user data lives in the encrypted file "LocalUserData" in the
// persistent data folder, with its backup "LocalUserData.bak" beside it. Stores are written in the background.
#include <string>

#include "game/progression/IPlatformService.h"
#include "game/progression/LocalFileStorage.h"

namespace Quellfort::Platform {

class AppPlatformService : public IPlatformService {
public:
    static constexpr const char* AesKeySetting = "AesKey";
    static constexpr const char* DefaultAesKey = "qzvplmotr7946kew";
    static constexpr const char* UserDataFileName = "LocalUserData";

    // Defines the settings this service reads, with their defaults. Call before a settings file is loaded;
    // the constructor calls it too, so a program without settings file needs nothing else.
    static void DefineSettings();

    // Reads the key setting and the data folder now. Throws std::invalid_argument when the key's UTF-8 form
    // is not 16, 24 or 32 bytes long (no file is touched then).
    AppPlatformService();

    // The key text of the user data file.
    const std::string& AesKey() const { return _aesKey; }

    // Local files need no preparation.
    void Init() override {}
    std::string LoadUserData(const UserDataCheck& accepts = {}) override;
    void StoreUserData(const std::string& value) override;
    void WaitForStores() override;
    std::optional<std::string> StoreError() override;

private:
    const std::string _aesKey;
    Kiv::Utils::LocalFileStorage _localFileStorage;
};

}  // namespace Quellfort::Platform

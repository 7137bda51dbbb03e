#pragma once
// Where the game keeps the player's record, so that another platform could keep it elsewhere.
#include <functional>
#include <string>

namespace Quellfort::Platform {

// Throws (any std::exception) for a stored text the game cannot use.
using UserDataCheck = std::function<void(const std::string& text)>;

class IPlatformService {
public:
    virtual ~IPlatformService() = default;

    virtual void Init() = 0;
    // The stored user data text; empty when nothing is stored. A stored copy that cannot be read, or whose
    // text `accepts` rejects, is never handed out: the service sets it aside and tries its backup.
    virtual std::string LoadUserData(const UserDataCheck& accepts = {}) = 0;
    virtual void StoreUserData(const std::string& value) = 0;
};

}  // namespace Quellfort::Platform

#pragma once
// Where the game keeps the player's record, so that another platform could keep it elsewhere.
#include <functional>
#include <optional>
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
    // May return before the text is on disk (the local file is written in the background): a failure of the
    // write itself is then told by StoreError, not by an exception.
    virtual void StoreUserData(const std::string& value) = 0;
    // Returns once every text stored so far is written or has failed.
    virtual void WaitForStores() {}
    // Why the latest store that has finished could not be written; none when it was. Does not wait.
    virtual std::optional<std::string> StoreError() { return std::nullopt; }
};

}  // namespace Quellfort::Platform

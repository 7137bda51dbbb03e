#pragma once
// Short messages to the player ("please wait", "thanks") from code below the user interface. The scene's UI
// installs the shower that puts them on its prompt; without one (or when it has no prompt) the message is lost
// and a warning says so.
#include <functional>
#include <string>

namespace Kiv::Common {

enum class NoticeKind { Normal, Info };

class Notices {
public:
    // Shows the message; false when the scene has nothing to show it on.
    using Shower = std::function<bool(NoticeKind kind, const std::string& message)>;

    static void Show(NoticeKind kind, const std::string& message);
    // Replaces the shower (an empty one removes it).
    static void SetShower(Shower shower);
};

}  // namespace Kiv::Common

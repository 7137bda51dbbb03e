/*
 * Passes player messages to one replaceable callback and logs those it does not take.
 */
#include "game/core/Notices.h"

#include "engine/core/Log.h"

namespace Kiv::Common {

namespace {
Notices::Shower& CurrentShower() {
    static Notices::Shower shower;
    return shower;
}
}  // namespace

void Notices::Show(NoticeKind kind, const std::string& message) {
    // The emptiness test comes first because calling an empty std::function throws.
    if (const Shower& shower = CurrentShower(); shower && shower(kind, message)) return;
    Engine::Log::Warning(Engine::Log::Format("no prompt in this scene for \"", message, "\""));
}

void Notices::SetShower(Shower shower) { CurrentShower() = std::move(shower); }

}  // namespace Kiv::Common

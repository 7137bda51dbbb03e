#pragma once
// Which build of the program is running: the linker's build id of the executable, as hex. Files the program
// derives from its own code alone (not from any input) are keyed by it, so another build never reads them.
#include <string>

namespace Engine {

// The running executable's GNU build id in lower-case hex; empty when it was linked without one.
const std::string& ProgramBuildId();

}  // namespace Engine

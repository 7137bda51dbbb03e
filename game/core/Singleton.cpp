/*
 * Turns a type's runtime name into its short readable form, keeping the raw name when demangling
 * fails.
 */
#include "game/core/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Kiv::Common {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop the namespaces, but not the "::" inside template arguments.
    std::size_t end = name.find('<');
    // Without a '<', end is npos and the whole name is searched; "A::B<C::D>" gives "B<C::D>".
    std::size_t separator = name.rfind("::", end);
    return separator == std::string::npos ? name : name.substr(separator + 2);
}

}  // namespace Kiv::Common

/*
 * Turns a type's encoded name into readable text for the error an empty handle throws.
 */
#include "engine/core/Weak.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Engine {

std::string ReadableTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates with malloc, so its text is freed after the copy; on failure it is
    // null, which free accepts.
    std::free(demangled);
    return name;
}

DeadHandleError::DeadHandleError(const std::type_info& type)
    : std::logic_error("dereferenced an empty Weak<" + ReadableTypeName(type) +
                       ">: its target was destroyed or never set") {}

}  // namespace Engine

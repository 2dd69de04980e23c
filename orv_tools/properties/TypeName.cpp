/*
 * Turns a compiler's mangled type name into readable text, falling back to the raw name when
 * demangling fails.
 */
#include "TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

QString typeName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the buffer must go to free.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                         &std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
}

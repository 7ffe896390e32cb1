// The place in the source a call was written: std::source_location where the standard library
// has it, else the same interface over the compiler's builtins (clang 14 with libstdc++ 12 lacks
// the builtin that the library's own type needs).
#pragma once

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace sys {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation {
public:
    static constexpr SourceLocation current(const char *file = __builtin_FILE(),
        const char *function = __builtin_FUNCTION(), unsigned line = __builtin_LINE()) noexcept
    {
        SourceLocation where;
        where._file = file;
        where._function = function;
        where._line = line;
        return where;
    }

    constexpr const char *file_name() const noexcept { return _file; }
    constexpr const char *function_name() const noexcept { return _function; }
    constexpr unsigned line() const noexcept { return _line; }
    constexpr unsigned column() const noexcept { return 0; }

private:
    const char *_file = "";
    const char *_function = "";
    unsigned _line = 0;
};
#endif

}  // namespace sys

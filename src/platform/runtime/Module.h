#pragma once
// Libraries of this program's own that are opened at their first use rather
// than linked: what few runs need (the local operator server, ICU's dates
// and regular expressions) stays out of every process's start, where
// loading a library and binding its symbols costs more than most of what
// the app does before its first screen.
//
// A module, or another file built with the program, is found beside the
// running program, else in the build tree it was built in (the test programs
// run from both).

#include <string>

namespace platform {

class Module {
public:
    // Where the symbols a library and the libraries it brings use are
    // looked for first.
    enum class Lookup {
        // In the program and the libraries it started with (where a symbol
        // the program also defines is found: the usual order).
        ProgramFirst,
        // In the library and those it brings: for a module whose libraries
        // bind thousands of symbols among themselves and none of the
        // program's, each of which would otherwise be looked for in every
        // library the program started with first (the text module: half the
        // cost of opening it). Such a module must not use what the program
        // keeps its own copy of (the standard streams std::cout, std::cerr,
        // whose copy in the library would be a different, unmade object).
        // The sanitizers refuse it: there, ProgramFirst.
        ModuleFirst,
    };

    // Opens the library `file` (a system library by its soname, or a path)
    // as everything opened at run time is: its symbols bound at once and
    // kept to itself. Null, with `why` saying why, when it cannot be.
    static void* openLibrary(const std::string& file, std::string& why, Lookup lookup = Lookup::ProgramFirst);

    // Where the file `fileName` that was built with the program is: beside
    // it, else in the build tree. Empty when it is in neither.
    static std::string locate(const std::string& fileName);

    // Opens `fileName` ("libcarapp-icu.so") once for the rest of the run and
    // answers the address of its entry point `symbol`. Throws
    // std::runtime_error naming the module and what went wrong.
    static void* entry(const std::string& fileName, const char* symbol, Lookup lookup = Lookup::ProgramFirst);
};

}

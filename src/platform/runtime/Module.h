#pragma once
// Libraries opened at their first use rather than linked: what few runs need
// (the local operator server, ICU's dates and regular expressions, the text
// and drawing engine, libjpeg, SDL2) stays out of every process's start,
// where loading a library and binding its symbols costs more than most of
// what the app does before its first screen.
//
// Everything opened at run time is opened one way, in every build: its
// symbols bound at once and kept to itself (RTLD_NOW | RTLD_LOCAL), looked
// up as a linked library's are. A library that cannot be opened, or lacks
// what is asked of it, ends the program: the app cannot go on without it,
// and it may be asked for in the middle of any task, on any thread, where
// no caller could do better. What was printed before stays printed; then one
// line on standard error names the library and says why, and the program
// exits with status 1.
//
// A module of ours is found beside the running program; a program built
// into a folder of the build tree (the fuzz targets' replays) also finds it
// at the top of that tree.

#include <string>

namespace platform {

class Module {
public:
    // Opens the system library `soname` ("libjpeg.so.62") and answers its
    // handle, or ends the program.
    static void* openLibrary(const std::string& soname);
    // The address of `name` in `library`, opened as `file`, or ends the
    // program.
    static void* symbol(void* library, const std::string& file, const char* name);
    // Opens our module `fileName` ("libcarapp-icu.so") once for the rest of
    // the run and answers the address of its entry point `name`, or ends the
    // program.
    static void* entry(const std::string& fileName, const char* name);

    // Ends the program because `library` cannot be used: everything printed
    // so far is flushed, one line says "<program>: cannot open <library>:
    // <why>", and the process exits with status 1 at once (no destructors
    // run, no other thread is waited for).
    [[noreturn]] static void cannotOpen(const std::string& library, const std::string& why);
};

}

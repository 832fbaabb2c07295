#include "platform/shell/Sdl.h"

#include "platform/runtime/Module.h"

#include <string>

namespace platform::sdl {

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

Functions open()
{
    Functions loaded;
    void* library = Module::openLibrary(kLibrary);
#define CARAPP_SDL_LOAD(name) loaded.name = reinterpret_cast<decltype(loaded.name)>(Module::symbol(library, kLibrary, "SDL_" #name));
    CARAPP_SDL_FUNCTIONS(CARAPP_SDL_LOAD)
#undef CARAPP_SDL_LOAD
    return loaded;
}

}

const Functions& functions()
{
    // Kept open for the rest of the run: SDL's own threads and handlers
    // may outlive the window.
    static const Functions loaded = open();
    return loaded;
}

}

#include "platform/shell/Sdl.h"

#include "platform/runtime/Module.h"

namespace platform::desktop {

namespace {

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

SdlFunctions openSdl()
{
    void* library = Module::openLibrary(kSdlLibrary);
    SdlFunctions loaded;
#define CARAPP_SDL_LOAD(name) loaded.name = reinterpret_cast<decltype(loaded.name)>(Module::symbol(library, kSdlLibrary, "SDL_" #name));
    CARAPP_SDL_FUNCTIONS(CARAPP_SDL_LOAD)
#undef CARAPP_SDL_LOAD
    return loaded;
}

}

const SdlFunctions& sdl()
{
    // Kept open for the rest of the run: SDL's own threads and handlers
    // may outlive the window.
    static const SdlFunctions loaded = openSdl();
    return loaded;
}

}

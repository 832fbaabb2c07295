#include "platform/shell/Sdl.h"

#include "platform/runtime/Module.h"

#include <dlfcn.h>

#include <string>

namespace platform::sdl {

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

std::string& loadError()
{
    static std::string error;
    return error;
}

// What stands in for SDL when it cannot be opened: starting fails and says
// why; nothing else is reached before a start that succeeded, and would do
// nothing.
int failedStart(Uint32) { return -1; }
const char* failedError() { return loadError().c_str(); }
void noQuit(Uint32) { }
char* noEnvironment(const char*) { return nullptr; }

Functions open()
{
    Functions loaded;
    std::string why;
    void* library = Module::openLibrary(kLibrary, why);
    const char* missing = nullptr;
    if (library) {
#define CARAPP_SDL_LOAD(name)                                                                                              \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(library, "SDL_" #name));                                 \
    if (!loaded.name && !missing)                                                                                          \
        missing = "SDL_" #name;
        CARAPP_SDL_FUNCTIONS(CARAPP_SDL_LOAD)
#undef CARAPP_SDL_LOAD
        if (!missing)
            return loaded;
        loadError() = std::string(kLibrary) + " lacks " + missing;
        dlclose(library);
    } else {
        loadError() = "SDL2 cannot be loaded: " + why;
    }
    Functions failed;
    failed.InitSubSystem = failedStart;
    failed.GetError = failedError;
    failed.QuitSubSystem = noQuit;
    failed.getenv = noEnvironment;
    return failed;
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

#define CARAPP_DRAWING_LIBRARY_ITSELF
#include "platform/ui/DrawingLibrary.h"

#include "platform/runtime/Module.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace platform::drawing {

namespace {

constexpr const char* kCairo = "libcairo.so.2";
constexpr const char* kPangoCairo = "libpangocairo-1.0.so.0";

void* openLibrary(const char* name)
{
    std::string why;
    void* library = Module::openLibrary(name, why);
    if (!library)
        throw std::runtime_error("nothing can be drawn: " + why);
    return library;
}

Functions open()
{
    Functions loaded;
    void* cairo = openLibrary(kCairo);
    void* pangoCairo = openLibrary(kPangoCairo);
    std::string missing;
#define CARAPP_DRAWING_LOAD(library, name)                                                                             \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(library, #name));                                     \
    if (!loaded.name && missing.empty())                                                                               \
        missing = #name;
#define CARAPP_CAIRO_LOAD(name) CARAPP_DRAWING_LOAD(cairo, name)
#define CARAPP_PANGO_CAIRO_LOAD(name) CARAPP_DRAWING_LOAD(pangoCairo, name)
    CARAPP_CAIRO_FUNCTIONS(CARAPP_CAIRO_LOAD)
    CARAPP_PANGO_CAIRO_FUNCTIONS(CARAPP_PANGO_CAIRO_LOAD)
#undef CARAPP_PANGO_CAIRO_LOAD
#undef CARAPP_CAIRO_LOAD
#undef CARAPP_DRAWING_LOAD
    if (!missing.empty())
        throw std::runtime_error("nothing can be drawn: the drawing libraries lack " + missing);
    return loaded;
}

}

const Functions& functions()
{
    // Kept open for the rest of the run: surfaces and fonts made with them
    // live as long as the screens that drew them.
    static const Functions loaded = open();
    return loaded;
}

}

#define CARAPP_DRAWING_LIBRARY_ITSELF
#include "platform/ui/DrawingLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace platform::drawing {

namespace {

constexpr const char* kCairo = "libcairo.so.2";
constexpr const char* kPangoCairo = "libpangocairo-1.0.so.0";

void* openLibrary(const char* name)
{
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        throw std::runtime_error(std::string("nothing can be drawn: ") + (why ? why : name));
    }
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

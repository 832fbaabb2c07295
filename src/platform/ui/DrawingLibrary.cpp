#include "platform/ui/DrawingLibrary.h"

#include "platform/runtime/Module.h"

namespace platform::drawing {

const CairoFunctions& cairo()
{
    // The module stays open for the rest of the run: surfaces and fonts made
    // with it live as long as the screens that drew them.
    static const CairoFunctions* functions
        = reinterpret_cast<decltype(&carapp_cairo_functions)>(Module::entry("libcarapp-text.so", "carapp_cairo_functions"))();
    return *functions;
}

}

// The Cairo this module links, handed to the program's drawing code (see
// platform/ui/DrawingLibrary.h).

#include "platform/ui/DrawingLibrary.h"

namespace {

const platform::drawing::CairoFunctions kCairoFunctions {
#define CARAPP_CAIRO_ADDRESS(name) &::cairo_##name,
    CARAPP_CAIRO_FUNCTIONS(CARAPP_CAIRO_ADDRESS)
#undef CARAPP_CAIRO_ADDRESS
};

}

extern "C" const platform::drawing::CairoFunctions* carapp_cairo_functions() { return &kCairoFunctions; }

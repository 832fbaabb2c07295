#include "platform/foundation/IcuServices.h"

#include "platform/runtime/Module.h"

namespace platform {

const IcuServices& IcuServices::get()
{
    // Opened once for the run, by whichever thread asks first.
    static const IcuServices* services = [] {
        using Entry = const IcuServices* (*)();
        return reinterpret_cast<Entry>(Module::entry("libcarapp-icu.so", "carapp_icu_services"))();
    }();
    return *services;
}

}

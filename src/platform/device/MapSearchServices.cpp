/*
 * Keeps one process-wide MapSearchServices and, on first use, registers with ProcessState a reset
 * that clears its key.
 */
#include "platform/device/MapSearchServices.h"

#include "platform/runtime/ProcessState.h"

namespace platform {

MapSearchServices& MapSearchServices::shared()
{
    static MapSearchServices services;
    [[maybe_unused]] static const bool registered = ProcessState::add("map search services", [] { services.reset(); });
    return services;
}

}

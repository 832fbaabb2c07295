#include "platform/device/MapSearchServices.h"

namespace platform {

MapSearchServices& MapSearchServices::shared()
{
    static MapSearchServices services;
    return services;
}

}

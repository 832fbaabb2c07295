// The bundle's province, city and district list (a property list), read as
// the address picker reads it.

#include "account/YMProvince.h"
#include "platform/foundation/PropertyList.h"

#include <cstdint>
#include <string>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto root = PropertyList::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!root.is_array())
        return 0;
    for (auto& province : recordsFromJson<YMProvince>(root)) {
        for (auto& city : province->cities)
            (void)city->areas.size();
    }
    return 0;
}

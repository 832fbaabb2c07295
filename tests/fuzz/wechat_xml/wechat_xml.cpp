// A unified-order reply from the payment provider, read into the fields the
// payment screen signs and checks.

#include "payment/XMLHelper.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XMLHelper helper;
    helper.startParse(std::string(reinterpret_cast<const char*>(data), size));
    for (auto& [name, value] : helper.getDict()) {
        (void)name;
        (void)value;
    }
    return 0;
}

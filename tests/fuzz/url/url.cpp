// URL parsing: the parts, the query's items and percent coding, whose
// decoding must undo its encoding.

#include "platform/foundation/URL.h"

#include <cstdint>
#include <string>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    URL url(text);
    (void)url.queryItems();
    (void)URL::percentDecode(text);
    if (URL::percentDecode(URL::percentEncode(text)) != text)
        __builtin_trap();
    return 0;
}

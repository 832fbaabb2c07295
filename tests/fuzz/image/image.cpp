// Picture bytes as a fetched picture or a cached file: decoded under a
// small pixel bound (a picture past it is refused before decoding), and a
// decoded picture encodes again.

#include "platform/foundation/Image.h"

#include <cstdint>
#include <string>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::uint64_t kMaxPixels = 1024 * 1024;
    auto image = Image::fromData(std::string(reinterpret_cast<const char*>(data), size), 2, kMaxPixels);
    if (!image)
        return 0;
    auto pixels = static_cast<std::uint64_t>(image->pixelWidth()) * static_cast<std::uint64_t>(image->pixelHeight());
    if (pixels > kMaxPixels || image->rgba().size() != pixels * 4)
        __builtin_trap();
    if (pixels <= 64 * 64) {
        (void)image->pngData();
        (void)image->jpegData(0.5);
    }
    return 0;
}

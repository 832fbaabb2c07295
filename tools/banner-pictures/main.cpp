// banner_pictures [SCENARIO]: draws the picture of every banner of the
// operator server's scenario folder SCENARIO (resources/server unless given)
// and writes it where the server serves it from, SCENARIO/pictures/banner<ID>.png.
// Each picture is 640 x 290 (the carousel's shape), in the banner's
// PictureColor ("#RRGGBB", #00AFDC when the banner has none) with lighter
// diagonal stripes, so pages are told apart at a glance.
//
// The pictures are committed and the build never runs this: the server
// reads them as they are, instead of drawing and encoding them at each
// start, and every run serves the same bytes under the same address. Run it
// again after changing a banner's colour or adding a banner:
//
//   cmake --build build/test --target banner_pictures
//   build/test/banner_pictures resources/server

#include "server/BannerArtwork.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Image.h"

#include "BuildPaths.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kPixelWidth = 640;
constexpr int kPixelHeight = 290;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isColour(const std::string& colour)
{
    if (colour.size() != 7 || colour[0] != '#')
        return false;
    for (std::size_t i = 1; i < colour.size(); ++i) {
        if (hexDigit(colour[i]) < 0)
            return false;
    }
    return true;
}

std::uint8_t channel(const std::string& colour, std::size_t at)
{
    return static_cast<std::uint8_t>(hexDigit(colour[at]) * 16 + hexDigit(colour[at + 1]));
}

std::uint8_t lighter(std::uint8_t value)
{
    return static_cast<std::uint8_t>(value + (255 - value) / 3);
}

std::string picture(const std::string& colour)
{
    std::uint8_t red = channel(colour, 1), green = channel(colour, 3), blue = channel(colour, 5);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kPixelWidth) * kPixelHeight * 4);
    for (int y = 0; y < kPixelHeight; ++y) {
        for (int x = 0; x < kPixelWidth; ++x) {
            bool stripe = ((x + y) / 40) % 2 == 1;
            auto* pixel = &rgba[(static_cast<std::size_t>(y) * kPixelWidth + x) * 4];
            pixel[0] = stripe ? lighter(red) : red;
            pixel[1] = stripe ? lighter(green) : green;
            pixel[2] = stripe ? lighter(blue) : blue;
            pixel[3] = 255;
        }
    }
    return platform::Image::fromBitmap(kPixelWidth, kPixelHeight, std::move(rgba))->pngData();
}

// Writes the pictures; false (having said why) when the banners are not
// what the server would load.
bool writePictures(const std::filesystem::path& scenario)
{
    auto text = platform::Files::readFile(scenario / "banners.json", 1 << 20, platform::Files::Links::Followed);
    auto banners = nlohmann::json::parse(text.value_or(""), nullptr, false);
    if (!banners.is_array()) {
        std::cerr << (scenario / "banners.json").string() << " is not a list of banners\n";
        return false;
    }
    std::filesystem::create_directories(scenario / "pictures");
    for (const auto& banner : banners) {
        auto id = banner.is_object() ? banner.value("BannerID", "") : "";
        auto colour = banner.is_object() ? banner.value("PictureColor", "#00AFDC") : "";
        if (!server::BannerArtwork::isFileNameSafe(id) || !isColour(colour)) {
            std::cerr << "a banner lacks a BannerID of letters, digits, '-' or '_', or a PictureColor \"#RRGGBB\": " << banner.dump() << "\n";
            return false;
        }
        auto path = scenario / server::BannerArtwork::picturePath(id);
        if (!platform::Files::writeFileAtomically(path, picture(colour))) {
            std::cerr << "cannot write " << path.string() << "\n";
            return false;
        }
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
        std::cout << path.string() << "\n";
    }
    return true;
}

}

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::cerr << "usage: banner_pictures [SCENARIO]   (default " CARAPP_SOURCE_DIR "/resources/server)\n";
        return 2;
    }
    return writePictures(argc == 2 ? argv[1] : CARAPP_SOURCE_DIR "/resources/server") ? 0 : 1;
}

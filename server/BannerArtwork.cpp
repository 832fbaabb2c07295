#include "server/BannerArtwork.h"

#include "platform/foundation/Image.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace server {

namespace {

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

std::uint8_t channel(const std::string& colour, std::size_t at)
{
    return static_cast<std::uint8_t>(hexDigit(colour[at]) * 16 + hexDigit(colour[at + 1]));
}

std::uint8_t lighter(std::uint8_t value)
{
    return static_cast<std::uint8_t>(value + (255 - value) / 3);
}

std::string escapeHTML(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

}

std::string BannerArtwork::picturePath(const std::string& bannerID)
{
    return "pictures/banner" + bannerID + ".png";
}

std::string BannerArtwork::pagePath(const std::string& bannerID)
{
    return "pages/banner" + bannerID + ".html";
}

bool BannerArtwork::isColour(const std::string& colour)
{
    if (colour.size() != 7 || colour[0] != '#')
        return false;
    for (std::size_t i = 1; i < colour.size(); ++i) {
        if (hexDigit(colour[i]) < 0)
            return false;
    }
    return true;
}

std::string BannerArtwork::picture(const std::string& colour)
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

std::string BannerArtwork::page(const std::string& bannerID, const std::string& name, const std::string& text)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHTML(name) + "</title></head>\n<body><h1>"
        + escapeHTML(name) + "</h1>\n<img src=\"/" + picturePath(bannerID) + "\" width=\"320\">\n<p>" + escapeHTML(text)
        + "</p></body></html>\n";
}

}

/*
 * Image helpers: one turns size ratios into the cap insets of a stretchable image, the other
 * redraws a picture at the screen's scale and works out where a 9-point title centred on it would
 * lie. The title is never drawn into the pixels; PKTitledImage carries its text, colour and frame
 * beside the bitmap.
 */
#include "base/PKUIExtension.h"

#include "base/PKExtension.h"
#include "platform/ui/Screen.h"

#include <cmath>

PKTitledImage::PKTitledImage(const platform::Image& base, std::string title, platform::Color titleColor, platform::Rect titleFrame)
    : Image(base)
    , title_(std::move(title))
    , titleColor_(titleColor)
    , titleFrame_(titleFrame)
{
}

platform::Font PKUIExtension::CustomFontWithSize(double size, int)
{
    // Only the size is used; the second argument is dropped.
    return platform::Font::system(size);
}

std::shared_ptr<platform::Image> PKUIExtension::stretchableImageWithLeftRate(
    const std::shared_ptr<platform::Image>& image, double leftRate, double heightRate)
{
    if (!image)
        return nullptr;
    auto size = image->size();
    // Right and bottom caps stay 0. A 40×30 image with rates 0.5 and 0.5 gets a left cap of 20 and
    // a top cap of 15.
    platform::EdgeInsets caps {};
    caps.left = size.width * leftRate;
    caps.top = size.height * heightRate;
    return image->resizable(caps);
}

namespace {
// The image's pixels at the screen's scale: same size in points.
std::shared_ptr<platform::Image> redrawnAtScreenScale(const platform::Image& image)
{
    double scale = platform::Screen::scale();
    // At the same scale the pixels are copied unchanged into a new bitmap.
    if (image.scale() == scale)
        return platform::Image::fromBitmap(image.pixelWidth(), image.pixelHeight(), image.rgba(), scale);
    // Pixel size is point size times screen scale, rounded, at least 1: a 20×10-point image on a
    // scale-3 screen becomes 60×30 pixels.
    int width = std::max(1, static_cast<int>(std::lround(image.size().width * scale)));
    int height = std::max(1, static_cast<int>(std::lround(image.size().height * scale)));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Nearest-neighbour resampling: good enough for a flat picture.
    for (int y = 0; y < height; ++y) {
        // Integer division maps each target row to a source row, clamped to the last one: with 20
        // source rows and 60 target rows, row 59 reads source row 19.
        int sy = std::min(image.pixelHeight() - 1, y * image.pixelHeight() / height);
        for (int x = 0; x < width; ++x) {
            int sx = std::min(image.pixelWidth() - 1, x * image.pixelWidth() / width);
            auto from = (static_cast<std::size_t>(sy) * image.pixelWidth() + sx) * 4;
            auto to = (static_cast<std::size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
                pixels[to + c] = from + c < image.rgba().size() ? image.rgba()[from + c] : 0;
        }
    }
    return platform::Image::fromBitmap(width, height, std::move(pixels), scale);
}
}

std::shared_ptr<PKTitledImage> PKUIExtension::DrawBackGroundImage(
    const std::shared_ptr<platform::Image>& image, const std::string& title, platform::Color titleColor)
{
    if (!image)
        return nullptr;
    auto canvas = redrawnAtScreenScale(*image);
    if (!canvas)
        return nullptr;
    auto size = canvas->size();
    auto titleSize = PKExtension::sizeWithFont(title, platform::Font::system(9), { 0, 0 });
    // For a 60×30 image and a 20×11 title: x = (60−20)/2 = 20, y = (30−11)/2 − 3 = 6.5.
    platform::Rect titleFrame { (size.width - titleSize.width) / 2, (size.height - titleSize.height) / 2 - 3, titleSize.width,
        titleSize.height };
    return std::make_shared<PKTitledImage>(*canvas, title, titleColor, titleFrame);
}

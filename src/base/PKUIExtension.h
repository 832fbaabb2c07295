#pragma once
// Font and image utilities present for the screens; no screen uses them
// yet.

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Image.h"
#include "platform/ui/Font.h"

#include <memory>
#include <string>

// A picture with a title drawn over it. Drawing text is beyond a headless
// bitmap, so the title and its colour are kept beside the pixels.
class PKTitledImage : public platform::Image {
public:
    PKTitledImage(const platform::Image& base, std::string title, platform::Color titleColor, platform::Rect titleFrame);
    const std::string& title() const { return title_; }
    platform::Color titleColor() const { return titleColor_; }
    // Where the title lies, in points of the image.
    platform::Rect titleFrame() const { return titleFrame_; }

private:
    std::string title_;
    platform::Color titleColor_;
    platform::Rect titleFrame_;
};

struct PKUIExtension {
    // The system font of `size`; `status` is not used.
    static platform::Font CustomFontWithSize(double size, int status);

    // `image` stretchable with a left cap of its width times `leftRate` and a
    // top cap of its height times `heightRate`. Null for a null image.
    static std::shared_ptr<platform::Image> stretchableImageWithLeftRate(
        const std::shared_ptr<platform::Image>& image, double leftRate, double heightRate);

    // A new picture of the image's size (screen scale) with `image` over the
    // whole area and `title` on top in the 9-point system font and
    // `titleColor`, centred across and 3 points above the middle. Null for a
    // null image.
    static std::shared_ptr<PKTitledImage> DrawBackGroundImage(
        const std::shared_ptr<platform::Image>& image, const std::string& title, platform::Color titleColor);
};

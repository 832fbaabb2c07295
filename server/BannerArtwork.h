#pragma once
// The pictures and pages behind the seeded banners: each banner gets a PNG
// drawn in its colour and a small HTML page, served by this server itself so
// the carousel and the banner page work without any network.

#include <string>

namespace server {

class BannerArtwork {
public:
    // Paths (without a leading slash) under which a banner's files are served.
    static std::string picturePath(const std::string& bannerID);
    static std::string pagePath(const std::string& bannerID);

    // A 640 x 290 PNG (the carousel's shape) in `colour` ("#RRGGBB") with
    // lighter diagonal stripes, so pages are told apart at a glance.
    static std::string picture(const std::string& colour);
    // An HTML page titled `name` showing `text` and the banner's picture.
    static std::string page(const std::string& bannerID, const std::string& name, const std::string& text);

    // Whether `colour` is "#RRGGBB".
    static bool isColour(const std::string& colour);

    static constexpr int kPixelWidth = 640;
    static constexpr int kPixelHeight = 290;
};

}

#pragma once
// The pictures and pages behind the seeded banners, served by this server
// itself so the carousel and the banner page work without any network. Each
// banner's page is written from its record; its picture is a PNG of the
// scenario folder (pictures/banner<ID>.png), drawn once by
// tools/banner-pictures and committed, so no start of the server draws or
// encodes one.

#include <string>

namespace server {

class BannerArtwork {
public:
    // Paths (without a leading slash) under which a banner's files are
    // served; the picture's is also where the scenario folder keeps it.
    static std::string picturePath(const std::string& bannerID);
    static std::string pagePath(const std::string& bannerID);

    // An HTML page titled `name` showing `text` and the banner's picture.
    static std::string page(const std::string& bannerID, const std::string& name, const std::string& text);

    // Whether `bannerID` is letters, digits, '-' and '_' only (and not
    // empty): what may stand in a path.
    static bool isFileNameSafe(const std::string& bannerID);
};

}

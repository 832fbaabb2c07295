#include "server/BannerArtwork.h"

namespace server {

namespace {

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

bool BannerArtwork::isFileNameSafe(const std::string& bannerID)
{
    for (char c : bannerID) {
        bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
        if (!plain)
            return false;
    }
    return !bannerID.empty();
}

std::string BannerArtwork::page(const std::string& bannerID, const std::string& name, const std::string& text)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHTML(name) + "</title></head>\n<body><h1>"
        + escapeHTML(name) + "</h1>\n<img src=\"/" + picturePath(bannerID) + "\" width=\"320\">\n<p>" + escapeHTML(text)
        + "</p></body></html>\n";
}

}

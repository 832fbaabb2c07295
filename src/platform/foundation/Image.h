#pragma once
// An image: a bitmap of RGBA pixels with a scale, or a named asset of the
// bundle. Named assets come from a small table of names and pixel sizes; their
// pixels are a plain generated picture, which is all a headless app needs to
// lay out, encode and send them.

#include "platform/foundation/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image {
public:
    // The named asset, or null when the table does not know the name. A name
    // may carry "@2x" (it is then the same asset).
    static std::shared_ptr<Image> named(const std::string& name);
    // Registers an asset name with its size in points (scale 2).
    static void registerAsset(const std::string& name, Size points);
    // The words a picture carries for a user (a tile's name, an icon
    // button's meaning, "返回" for the back arrow); "" for a plain picture.
    static void registerCaption(const std::string& name, std::string caption);
    static std::string captionOf(const std::string& name);
    // Registers every asset of a JSON table {"name": [width, height], ...}
    // (sizes in points), an entry optionally followed by its caption
    // ([width, height, "返回"]). Entries that are not a pair of positive
    // numbers (and a text) are skipped. Returns false when the file cannot be read or is not such an
    // object. Names the table does not list stay unknown (named() returns
    // null), so a misspelt name shows up at once instead of as a blank.
    static bool loadAssetTable(const std::string& path);

    // A bitmap: `rgba` holds width * height * 4 bytes.
    static std::shared_ptr<Image> fromBitmap(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, double scale = 1);
    // A solid picture of one colour. Its pixels are made when first asked
    // for: the bundle's assets are such pictures, and a screen read in the
    // terminal lays them out without ever drawing them.
    static std::shared_ptr<Image> solid(int pixelWidth, int pixelHeight, Color color, double scale = 1);
    // The most pixels a decoded picture may have (8192 x 8192): a few bytes
    // can declare any size, and the bitmap takes four bytes a pixel.
    static constexpr std::uint64_t kMaxPixels = 8192ull * 8192ull;
    // Decodes JPEG or PNG bytes; null when they are neither, or when the
    // size they declare has more than `maxPixels` pixels (checked before any
    // pixel is decoded or allocated).
    static std::shared_ptr<Image> fromData(const std::string& bytes, double scale = 1, std::uint64_t maxPixels = kMaxPixels);
    // The same picture, its size read from the header now and its pixels
    // decoded the first time they are asked for (when it is drawn or
    // encoded): a screen read in the terminal never pays for them. Null as
    // fromData() is for bytes whose header is unreadable or too large; a
    // body that turns out damaged shows nothing, at its declared size.
    static std::shared_ptr<Image> fromDataDecodedWhenDrawn(std::string bytes, double scale = 1, std::uint64_t maxPixels = kMaxPixels);

    // An asset's name; a picture fetched from an address carries the
    // address's file name, so that whoever reads the screen can tell it.
    const std::string& name() const { return name_; }
    // Whether this is one of the bundle's named assets (whose pixels are a
    // generated stand-in), not a decoded or made picture.
    bool isAsset() const { return asset_; }
    void setName(std::string name) { name_ = std::move(name); }
    Size size() const { return { pixelWidth_ / scale_, pixelHeight_ / scale_ }; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // Pictures, like the screens that show them, are used on the main
    // thread (a solid one makes its pixels here).
    const std::vector<std::uint8_t>& rgba() const;

    // JPEG at `quality` from 0 to 1 (libjpeg-turbo); PNG (libpng).
    std::string jpegData(double quality) const;
    std::string pngData() const;

    // Stretchable caps (points), as set on a copy by resizable().
    EdgeInsets capInsets() const { return capInsets_; }
    std::shared_ptr<Image> resizable(EdgeInsets caps) const;

private:
    std::string name_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    double scale_ = 1;
    mutable std::vector<std::uint8_t> rgba_;
    // A solid picture's colour, until its pixels are made.
    mutable std::optional<Color> fill_;
    // A picture's encoded bytes, until its pixels are decoded.
    mutable std::optional<std::string> encoded_;
    EdgeInsets capInsets_;
    bool asset_ = false;
};

}

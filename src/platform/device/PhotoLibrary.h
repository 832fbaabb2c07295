#pragma once
// The device's photo library, stood in for by a folder of pictures (JPEG
// and PNG files). The folder's own pictures form the first group, "相机胶卷";
// each subfolder is one more group (an album), in name order, its pictures
// in name order too. A picture kept in two albums is two assets, as on a
// phone.
//
// Listing reads names only; nothing is decoded until asked for. A grid asks
// each asset for its thumbnail (decoded once, scaled down, kept), and only
// the pictures a user chose are decoded at full-screen size. So a library of
// thousands of photos costs a listing and the thumbnails that show.
//
// Enumeration reports on the main loop, after the call returns, like the
// device's library: each group, then the end; or the failure when the folder
// cannot be read (the user refused access, there is no library).
//
// The library's folder is <data>/Photos unless set otherwise (tests and
// `carapp --data` give their own).

#include "platform/foundation/Image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class PhotoAsset {
public:
    static constexpr int kThumbnailPixels = 150;
    // Pictures larger than this are not read at all.
    static constexpr std::uintmax_t kMaximumFileSize = 64 * 1024 * 1024;

    explicit PhotoAsset(std::filesystem::path path);

    std::string fileName() const { return path_.filename().string(); }

    // Scaled to fit kThumbnailPixels square; null when the file is no
    // readable picture. Decoded on the first call and kept.
    std::shared_ptr<Image> thumbnail();
    // The picture scaled to fit the screen (in pixels at the screen's
    // scale, never enlarged); null when unreadable. Decoded on every call
    // and not kept.
    std::shared_ptr<Image> fullScreenImage() const;
    // How many times the file was decoded (for tests of laziness).
    int decodeCount() const { return decodeCount_; }

private:
    std::shared_ptr<Image> decode() const;

    std::filesystem::path path_;
    std::shared_ptr<Image> thumbnail_;
    bool thumbnailTried_ = false;
    mutable int decodeCount_ = 0;
};

struct PhotoGroup {
    std::string name;
    std::vector<std::shared_ptr<PhotoAsset>> assets;
};

class PhotoLibrary {
public:
    static constexpr const char* kCameraRollName = "相机胶卷";

    PhotoLibrary();
    explicit PhotoLibrary(std::filesystem::path folder);

    static std::filesystem::path defaultFolder();
    // An empty path goes back to <data>/Photos.
    static void setDefaultFolder(std::filesystem::path folder);

    using GroupHandler = std::function<void(const std::shared_ptr<PhotoGroup>&)>;
    void enumerateGroups(GroupHandler group, std::function<void()> done, std::function<void(const std::string&)> failure);

    // The groups as the library lists them now (synchronously); empty when
    // the folder cannot be read.
    std::vector<std::shared_ptr<PhotoGroup>> groups() const;

    // Scales `image` down to fit `maxWidth` x `maxHeight` pixels, keeping
    // its proportions (the image itself when it fits).
    static std::shared_ptr<Image> scaledToFit(const std::shared_ptr<Image>& image, int maxWidth, int maxHeight);

private:
    std::filesystem::path folder_;
};

}

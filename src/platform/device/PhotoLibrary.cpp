/*
 * Presents a folder of JPEG and PNG files as a photo library of groups whose assets are decoded
 * only on demand. listFolder reads one directory level into sorted picture and subfolder paths.
 * groups turns the top level into the first group and each readable subfolder into another, and
 * groupOf wraps each path in a PhotoAsset without reading it. decode reads and decodes a file when
 * asked; thumbnail keeps its scaled result, fullScreenImage does not, and both shrink through
 * scaledToFit's nearest-sample copy of RGBA pixels.
 */
#include "platform/device/PhotoLibrary.h"

#include "platform/foundation/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ProcessState.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& folderSlot()
{
    static Global<std::optional<fs::path>> slot("photo library folder");
    return *slot;
}

bool isPicture(const fs::directory_entry& entry)
{
    std::error_code error;
    // The check is made on the link's target; a status error counts as no picture.
    if (!entry.is_regular_file(error))
        return false;
    auto extension = entry.path().extension().string();
    // Lowercasing lets ".JPG" or ".Png" match; the unsigned char parameter keeps tolower defined
    // for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png";
}

// The pictures and subfolders of `folder`, each in name order; nothing when
// the folder cannot be read.
std::optional<std::pair<std::vector<fs::path>, std::vector<fs::path>>> listFolder(const fs::path& folder)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return std::nullopt;
    std::vector<fs::path> pictures;
    std::vector<fs::path> folders;
    // A failed step drops the whole listing rather than returning part of it.
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            return std::nullopt;
        std::error_code kindError;
        // An entry whose kind cannot be read is not taken as a folder and goes on to the picture
        // check.
        if (it->is_directory(kindError))
            folders.push_back(it->path());
        else if (isPicture(*it))
            pictures.push_back(it->path());
    }
    std::sort(pictures.begin(), pictures.end());
    std::sort(folders.begin(), folders.end());
    return std::make_pair(std::move(pictures), std::move(folders));
}

std::shared_ptr<PhotoGroup> groupOf(std::string name, const std::vector<fs::path>& pictures)
{
    auto group = std::make_shared<PhotoGroup>();
    group->name = std::move(name);
    for (auto& path : pictures)
        group->assets.push_back(std::make_shared<PhotoAsset>(path));
    return group;
}

}

PhotoAsset::PhotoAsset(fs::path path)
    : path_(std::move(path))
{
}

std::shared_ptr<Image> PhotoAsset::decode() const
{
    // A person's pictures may be links into their own folders.
    auto bytes = Files::readFile(path_, kMaximumFileSize, Files::Links::Followed);
    if (!bytes) {
        Log::write("PhotoLibrary: cannot read " + fileName());
        return nullptr;
    }
    // Counted only once the file was read, so an undecodable file counts and an unreadable one
    // does not.
    ++decodeCount_;
    auto image = Image::fromData(*bytes);
    if (!image)
        Log::write("PhotoLibrary: " + fileName() + " is no picture");
    return image;
}

std::shared_ptr<Image> PhotoAsset::thumbnail()
{
    // thumbnailTried_ also keeps a null result, so a broken file is not read again on every call.
    if (thumbnailTried_)
        return thumbnail_;
    thumbnailTried_ = true;
    thumbnail_ = PhotoLibrary::scaledToFit(decode(), kThumbnailPixels, kThumbnailPixels);
    if (thumbnail_)
        thumbnail_->setName(fileName());
    return thumbnail_;
}

std::shared_ptr<Image> PhotoAsset::fullScreenImage() const
{
    auto screen = Screen::mainBounds();
    double scale = Screen::scale();
    // The limit is the screen in pixels, truncated. For example, 375 x 667 points at scale 2 gives
    // 750 x 1334.
    auto image = PhotoLibrary::scaledToFit(decode(), static_cast<int>(screen.width() * scale), static_cast<int>(screen.height() * scale));
    if (image)
        image->setName(fileName());
    return image;
}

PhotoLibrary::PhotoLibrary()
    : PhotoLibrary(defaultFolder())
{
}

PhotoLibrary::PhotoLibrary(fs::path folder)
    : folder_(std::move(folder))
{
}

fs::path PhotoLibrary::defaultFolder()
{
    return folderSlot().value_or(Files::dataDirectory() / "Photos");
}

void PhotoLibrary::setDefaultFolder(fs::path folder)
{
    if (folder.empty())
        folderSlot().reset();
    else
        folderSlot() = std::move(folder);
}

std::vector<std::shared_ptr<PhotoGroup>> PhotoLibrary::groups() const
{
    std::vector<std::shared_ptr<PhotoGroup>> groups;
    auto top = listFolder(folder_);
    if (!top)
        return groups;
    // The top folder's group always comes first, even when it holds no pictures.
    groups.push_back(groupOf(kCameraRollName, top->first));
    for (auto& album : top->second) {
        auto inside = listFolder(album);
        // An unreadable album is skipped. Subfolders inside an album are ignored, so only one
        // level of albums is listed.
        if (inside)
            groups.push_back(groupOf(album.filename().string(), inside->first));
    }
    return groups;
}

void PhotoLibrary::enumerateGroups(GroupHandler group, std::function<void()> done, std::function<void(const std::string&)> failure)
{
    // The folder is copied so the posted task does not depend on this object, which may be gone
    // when it runs.
    auto folder = folder_;
    RunLoop::main().post([folder, group = std::move(group), done = std::move(done), failure = std::move(failure)] {
        std::error_code error;
        // Failure is reported only when the folder is not a directory when the task runs. A
        // directory whose listing then fails yields no groups, and done is still called.
        if (!fs::is_directory(folder, error)) {
            if (failure)
                failure("the photo library cannot be read");
            return;
        }
        for (auto& each : PhotoLibrary(folder).groups()) {
            if (group)
                group(each);
        }
        if (done)
            done();
    });
}

std::shared_ptr<Image> PhotoLibrary::scaledToFit(const std::shared_ptr<Image>& image, int maxWidth, int maxHeight)
{
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0 || maxWidth <= 0 || maxHeight <= 0)
        return image;
    int width = image->pixelWidth();
    int height = image->pixelHeight();
    // The 1.0 in the minimum keeps the image from being enlarged. For example, 4000 x 3000 into
    // 150 x 150 gives min(1, 0.0375, 0.05) = 0.0375.
    double factor = std::min({ 1.0, static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height });
    if (factor >= 1.0)
        return image;
    // That example gives 150 x 113, since lround(112.5) is 113. The max keeps very thin images at
    // least one pixel across.
    int newWidth = std::max(1, static_cast<int>(std::lround(width * factor)));
    int newHeight = std::max(1, static_cast<int>(std::lround(height * factor)));
    // Nearest sample: enough for a thumbnail that nobody looks at closely.
    const auto& source = image->rgba();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(newWidth) * newHeight * 4);
    for (int y = 0; y < newHeight; ++y) {
        // Each target row maps back by dividing by the factor; the min clamps a result that falls
        // past the last row. In the example, y = 112 gives 2986.67, which becomes 2986.
        int sy = std::min(height - 1, static_cast<int>(y / factor));
        for (int x = 0; x < newWidth; ++x) {
            int sx = std::min(width - 1, static_cast<int>(x / factor));
            // Four bytes per pixel, row by row, in both source and target.
            auto from = (static_cast<std::size_t>(sy) * width + sx) * 4;
            auto to = (static_cast<std::size_t>(y) * newWidth + x) * 4;
            std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from), 4, pixels.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return Image::fromBitmap(newWidth, newHeight, std::move(pixels), image->scale());
}

}

#include "platform/ui/ImageLoader.h"

#include "platform/foundation/Files.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ProcessState.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace platform {

namespace {
// The file name a picture from `url` goes by: its last path component.
std::string pictureName(const std::string& url)
{
    auto end = url.find_first_of("?#");
    auto path = url.substr(0, end);
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Decoded when first drawn: a terminal run shows a banner by its name and
// size and never needs its pixels.
std::shared_ptr<Image> namedPicture(const std::string& bytes, const std::string& url)
{
    auto image = Image::fromDataDecodedWhenDrawn(bytes);
    if (image)
        image->setName(pictureName(url));
    return image;
}

// A stable name for a URL's file (FNV-1a, 64 bits).
std::string fileNameFor(const std::string& url)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : url) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[24];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}
}

ImageLoader& ImageLoader::shared()
{
    static ImageLoader loader;
    [[maybe_unused]] static const bool registered = ProcessState::add("image loader", [] { loader.reset(); });
    return loader;
}

bool ImageLoader::isValidURL(const std::string& url)
{
    for (const char* scheme : { "http://", "https://" }) {
        std::string prefix = scheme;
        if (url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0) {
            // A host must follow, and a URL carries no blanks.
            return url[prefix.size()] != '/' && url.find_first_of(" \t\r\n") == std::string::npos;
        }
    }
    return false;
}

void ImageLoader::setImage(const std::shared_ptr<ImageView>& imageView, const std::string& url, std::shared_ptr<Image> placeholder)
{
    if (!imageView)
        return;
    imageView->setImage(std::move(placeholder));
    // Every call counts as the view's newest, also one without a valid URL:
    // an older fetch still running must not replace this placeholder.
    std::uint64_t request = nextRequest_++;
    latest_[imageView.get()] = request;
    if (!isValidURL(url))
        return;
    std::weak_ptr<ImageView> weakView = imageView;
    const ImageView* key = imageView.get();
    load(url, [this, weakView, key, request](std::shared_ptr<Image> image) {
        auto view = weakView.lock();
        auto latest = latest_.find(key);
        bool newest = latest != latest_.end() && latest->second == request;
        if (!newest)
            return;
        latest_.erase(latest);
        if (view && image)
            view->setImage(std::move(image));
    });
}

void ImageLoader::load(const std::string& url, Completion completion)
{
    if (!isValidURL(url)) {
        if (completion)
            completion(nullptr);
        return;
    }
    if (auto image = cachedImage(url)) {
        if (completion)
            completion(image);
        return;
    }
    if (auto image = readDisk(url)) {
        memory_[url] = image;
        if (completion)
            completion(image);
        return;
    }
    auto& waiting = inFlight_[url];
    waiting.push_back(std::move(completion));
    if (waiting.size() == 1)
        fetch(url);
}

void ImageLoader::fetch(const std::string& url)
{
    ++fetchCount_;
    HttpRequest request;
    request.url = url;
    request.method = "GET";
    request.maxResponseBytes = kMaxPictureBytes;
    request.timeoutSeconds = std::min(kTimeoutSeconds, HttpClient::defaultTimeout());
    HttpClient::send(
        std::move(request),
        [url](const HttpResponse& response) {
            auto& loader = ImageLoader::shared();
            std::shared_ptr<Image> image;
            if (response.status >= 200 && response.status < 300)
                image = namedPicture(response.body, url);
            if (image) {
                loader.memory_[url] = image;
                loader.writeDisk(url, response.body);
            } else {
                Log::write("ImageLoader: no picture at " + url + " (status " + std::to_string(response.status) + ")");
            }
            loader.finish(url, image);
        },
        [url](const HttpError& error) {
            Log::write("ImageLoader: " + url + " failed: " + error.description);
            ImageLoader::shared().finish(url, nullptr);
        });
}

void ImageLoader::finish(const std::string& url, const std::shared_ptr<Image>& image)
{
    auto found = inFlight_.find(url);
    if (found == inFlight_.end())
        return;
    auto waiting = std::move(found->second);
    inFlight_.erase(found);
    for (auto& completion : waiting) {
        if (completion)
            completion(image);
    }
}

std::shared_ptr<Image> ImageLoader::cachedImage(const std::string& url) const
{
    auto found = memory_.find(url);
    return found == memory_.end() ? nullptr : found->second;
}

void ImageLoader::clearMemoryCache() { memory_.clear(); }

void ImageLoader::reset()
{
    memory_.clear();
    inFlight_.clear();
    latest_.clear();
    fetchCount_ = 0;
    std::error_code ignored;
    std::filesystem::remove_all(diskCacheDirectory(), ignored);
}

std::filesystem::path ImageLoader::diskCacheDirectory() const
{
    return Files::dataDirectory() / "Caches" / "images";
}

std::filesystem::path ImageLoader::diskCachePath(const std::string& url) const
{
    return diskCacheDirectory() / fileNameFor(url);
}

// A cache file is the URL, a line break, then the picture's bytes.
std::shared_ptr<Image> ImageLoader::readDisk(const std::string& url) const
{
    // The address and a picture of at most the size a fetch takes.
    auto contents = Files::readFile(diskCachePath(url), 2 * kMaxPictureBytes);
    if (!contents)
        return nullptr;
    auto lineEnd = contents->find('\n');
    if (lineEnd == std::string::npos || contents->compare(0, lineEnd, url) != 0)
        return nullptr;
    return namedPicture(contents->substr(lineEnd + 1), url);
}

void ImageLoader::writeDisk(const std::string& url, const std::string& bytes) const
{
    std::error_code error;
    std::filesystem::create_directories(diskCacheDirectory(), error);
    if (error || !Files::writeCacheFile(diskCachePath(url), url + "\n" + bytes))
        Log::write("ImageLoader: could not write the disk cache for " + url);
}

}

/*
 * Loads pictures by URL from a memory map, then the disk cache, then one HTTP GET per key.
 * Completions that arrive while a fetch runs are queued, and all are called when it ends. Keys
 * turn URLs on the app's own server into "local" plus the path. setImage shows a placeholder at
 * once and numbers each request per view, so only a view's newest request may replace its image.
 * Fetch callbacks reach the loader through shared(), which registers reset with ProcessState on
 * first use.
 */
#include "platform/ui/ImageLoader.h"

#include "platform/foundation/Files.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ProcessState.h"

#include <algorithm>

namespace platform {

namespace {
// The file name a picture from `url` goes by: its last path component.
std::string pictureName(const std::string& url)
{
    // Query and fragment are cut first, so "a/b.png?x=1" gives "b.png"; a URL with no slash gives
    // itself.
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
    // A null image gets no name and is returned as null.
    if (image)
        image->setName(pictureName(url));
    return image;
}
}

ImageLoader::ImageLoader()
    : disk_([] { return Files::dataDirectory() / "Caches" / "images"; }, kMaxPictureBytes)
{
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
    // The raw pointer serves only as a map key; the view itself is reached through the weak
    // pointer, so a view destroyed meanwhile is skipped.
    const ImageView* key = imageView.get();
    load(url, [this, weakView, key, request](std::shared_ptr<Image> image) {
        auto view = weakView.lock();
        auto latest = latest_.find(key);
        // An older request, or one whose entry reset has cleared, drops its image.
        bool newest = latest != latest_.end() && latest->second == request;
        if (!newest)
            return;
        // The entry goes once the newest request answers; a null image leaves the placeholder in
        // place.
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
    auto key = cacheKey(url);
    std::shared_ptr<Image> image;
    if (auto found = memory_.find(key); found != memory_.end()) {
        image = found->second;
        // A memory hit still refreshes the disk file's recency.
        disk_.used(key);
    } else if ((image = readDisk(key, url))) {
        // A disk hit is kept in memory, so the next load skips the file read.
        memory_[key] = image;
    }
    if (image) {
        // A cache hit calls the completion before load returns.
        if (completion)
            completion(image);
        return;
    }
    auto& waiting = inFlight_[key];
    waiting.push_back(std::move(completion));
    // Only the first waiter starts a fetch; later loads of the same key just queue, so two views
    // of one URL cost one request.
    if (waiting.size() == 1)
        fetch(key, url);
}

void ImageLoader::fetch(const std::string& key, const std::string& url)
{
    ++fetchCount_;
    HttpRequest request;
    request.url = url;
    request.method = "GET";
    request.maxResponseBytes = kMaxPictureBytes;
    // The timeout is the smaller of the loader's own and the client's default.
    request.timeoutSeconds = std::min(kTimeoutSeconds, HttpClient::defaultTimeout());
    HttpClient::send(
        std::move(request),
        [key, url](const HttpResponse& response) {
            auto& loader = ImageLoader::shared();
            std::shared_ptr<Image> image;
            // Only a 2xx body becomes an image; any other status, or a body that gives no image,
            // gives null to every waiter.
            if (response.status >= 200 && response.status < 300)
                image = namedPicture(response.body, url);
            if (image) {
                loader.memory_[key] = image;
                // The body goes to disk as received, once an image was made from it.
                loader.writeDisk(key, url, response.body);
            } else {
                Log::write("ImageLoader: no picture at " + url + " (status " + std::to_string(response.status) + ")");
            }
            loader.finish(key, image);
        },
        [key, url](const HttpError& error) {
            Log::write("ImageLoader: " + url + " failed: " + error.description);
            ImageLoader::shared().finish(key, nullptr);
        });
}

void ImageLoader::finish(const std::string& key, const std::shared_ptr<Image>& image)
{
    auto found = inFlight_.find(key);
    if (found == inFlight_.end())
        return;
    // The waiters are moved out and the entry erased before any is called. A completion that loads
    // the same URL again therefore starts a new entry rather than joining this finished one.
    auto waiting = std::move(found->second);
    inFlight_.erase(found);
    for (auto& completion : waiting) {
        if (completion)
            completion(image);
    }
}

std::shared_ptr<Image> ImageLoader::cachedImage(const std::string& url) const
{
    // Looks in memory only; no disk read or fetch.
    auto found = memory_.find(cacheKey(url));
    return found == memory_.end() ? nullptr : found->second;
}

void ImageLoader::clearMemoryCache() { memory_.clear(); }

void ImageLoader::reset()
{
    memory_.clear();
    inFlight_.clear();
    latest_.clear();
    fetchCount_ = 0;
    // Also forgets the local server, empties the disk folder and starts the fetch count again from
    // zero.
    localServer_.clear();
    disk_.clear();
}

void ImageLoader::setLocalServer(std::string origin)
{
    // Trailing slashes are dropped so that cacheKey can require a '/' right after the origin.
    while (!origin.empty() && origin.back() == '/')
        origin.pop_back();
    localServer_ = std::move(origin);
}

// "local" and the path (with its query) for a picture of the app's own
// server; the URL itself for any other. No URL starts with "local".
std::string ImageLoader::cacheKey(const std::string& url) const
{
    bool isLocal = !localServer_.empty() && url.size() > localServer_.size() && url.compare(0, localServer_.size(), localServer_) == 0
        && url[localServer_.size()] == '/';
    return isLocal ? "local" + url.substr(localServer_.size()) : url;
}

std::filesystem::path ImageLoader::diskCacheDirectory() const
{
    return disk_.folder();
}

std::filesystem::path ImageLoader::diskCachePath(const std::string& url) const
{
    return disk_.pathFor(cacheKey(url));
}

// A kept file that does not hold a picture is as good as none: the fetch
// that follows replaces it.
std::shared_ptr<Image> ImageLoader::readDisk(const std::string& key, const std::string& url)
{
    auto bytes = disk_.read(key);
    return bytes ? namedPicture(*bytes, url) : nullptr;
}

void ImageLoader::writeDisk(const std::string& key, const std::string& url, const std::string& bytes)
{
    // A failed disk write is only logged; the picture is still in memory and still goes to the
    // waiters.
    if (!disk_.write(key, bytes))
        Log::write("ImageLoader: could not write the disk cache for " + url);
}

}

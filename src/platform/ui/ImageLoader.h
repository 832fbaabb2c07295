#pragma once
// Remote pictures for image views, with a memory cache and a disk cache.
//
// setImage(view, url, placeholder) shows the placeholder at once, then looks
// for the picture: the memory cache, then the disk cache (the data folder's
// Caches/images, bounded, least recently used out first: see
// ImageDiskCache), then an HTTP GET through HttpClient.
// The answer comes on the main loop. A URL that is empty or not http(s)
// keeps the placeholder and asks nothing; a fetch that fails (transport,
// status not 2xx, bytes that are not a picture) keeps it too and caches
// nothing. Each view remembers the last URL it was given: an answer for an
// older URL never replaces what a newer call asked for, whatever order the
// answers arrive in. Fetches of one URL in flight together are shared.
//
// A fetch has limits of its own, smaller than a server reply's: a picture
// larger than kMaxPictureBytes is stopped as it arrives, and one that does
// not arrive within kTimeoutSeconds (or the client's default time-out, when
// that is shorter) fails, so a host that never answers costs a screen only
// its placeholder.
//
// Completions capture the image view weakly: a view that is gone by then is
// simply not filled.
//
// Both caches keep a picture by its URL, except a picture of the app's own
// server (the one it starts in-process, see setLocalServer), which they keep
// by its path on that server: that server may listen on another port at a
// start (the one it had is taken), and a key with the port in it would make
// that start fetch again what the last one kept, and keep one more copy. The server's
// picture addresses name their content, so one path is one picture for good.

#include "platform/foundation/Image.h"
#include "platform/ui/ImageDiskCache.h"
#include "platform/ui/ImageView.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ImageLoader {
public:
    using Completion = std::function<void(std::shared_ptr<Image>)>;

    static constexpr std::size_t kMaxPictureBytes = 8 * 1024 * 1024;
    static constexpr double kTimeoutSeconds = 15;

    static ImageLoader& shared();

    void setImage(const std::shared_ptr<ImageView>& imageView, const std::string& url, std::shared_ptr<Image> placeholder);
    // The picture of `url` (null when it cannot be had), on the main loop;
    // at once for a memory hit.
    void load(const std::string& url, Completion completion);

    static bool isValidURL(const std::string& url);

    // The memory cache's picture, or null.
    std::shared_ptr<Image> cachedImage(const std::string& url) const;
    // Forgets the memory cache (what a restart does); the disk cache stays.
    void clearMemoryCache();
    // Forgets both caches, every view's pending URL and the local server.
    void reset();
    std::filesystem::path diskCacheDirectory() const;
    std::filesystem::path diskCachePath(const std::string& url) const;

    // The origin ("http://127.0.0.1:<port>") of the app's own server, whose
    // pictures are kept by their path on it; empty: none.
    void setLocalServer(std::string origin);
    // What the caches keep the picture of `url` under.
    std::string cacheKey(const std::string& url) const;
    // HTTP fetches started since the last reset.
    int fetchCount() const { return fetchCount_; }

private:
    ImageLoader();
    std::shared_ptr<Image> readDisk(const std::string& key, const std::string& url);
    void writeDisk(const std::string& key, const std::string& url, const std::string& bytes);
    void fetch(const std::string& key, const std::string& url);
    void finish(const std::string& key, const std::shared_ptr<Image>& image);

    ImageDiskCache disk_;
    std::string localServer_;
    // Both by cache key.
    std::map<std::string, std::shared_ptr<Image>> memory_;
    std::map<std::string, std::vector<Completion>> inFlight_;
    // The latest request number per image view; entries of views that are
    // gone are dropped as answers come in.
    std::map<const ImageView*, std::uint64_t> latest_;
    std::uint64_t nextRequest_ = 1;
    int fetchCount_ = 0;
};

}

// Remote pictures on image views through the app's ImageWithUrl: the
// placeholder at once, then the picture from memory, disk or the network.

#include "support/DamagedFiles.h"
#include "support/app/AppFixture.h"
#include "support/server/FakeServer.h"

#include "base/PKNetImageView.h"
#include "platform/foundation/Files.h"
#include "platform/ui/ImageLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;

namespace {

class ImageLoaderTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Resetting the shared loader after the base setup, and again in TearDown, keeps what one
        // test put in the loader from reaching the next test.
        ImageLoader::shared().reset();
        placeholder = Image::named("home_06");
        // Every test compares views against this exact object, so a missing "home_06" would make
        // every placeholder check meaningless; the test stops here instead.
        ASSERT_NE(placeholder, nullptr);
    }
    void TearDown() override
    {
        // Letting pending loads finish before the reset keeps a late answer from landing in the
        // next test's loader.
        settle();
        ImageLoader::shared().reset();
        AppFixture::TearDown();
    }

    // Serves a distinct picture (its width tells it apart) at `path`.
    std::string servePicture(const std::string& path, int width)
    {
        // All served pictures are 3 pixels tall and the same colour, so pixelWidth() alone shows
        // which URL a view got, e.g. 7 for the banner and 5 for the avatar.
        server.serveFile(path, Image::solid(width, 3, Color::rgb(0, 175, 220))->pngData(), "image/png");
        return server.urlFor(path);
    }
    // Counts recorded GET requests whose path equals `path` exactly; tests use it to prove that a
    // cache hit sent nothing to the server.
    std::size_t gets(const std::string& path) const
    {
        std::size_t n = 0;
        for (auto& request : server.requests())
            n += request.method == "GET" && request.path == path;
        return n;
    }

    std::shared_ptr<Image> placeholder;
};

TEST_F(ImageLoaderTest, PlaceholderAtOnceThenThePictureThenMemoryHits)
{
    auto url = servePicture("/pictures/banner.png", 7);
    auto view = std::make_shared<ImageView>();
    ImageWithUrl(view, url, placeholder);
    // The placeholder is set synchronously, before any fetch can answer.
    EXPECT_EQ(view->image(), placeholder);
    settle();
    ASSERT_NE(view->image(), placeholder);
    EXPECT_EQ(view->image()->pixelWidth(), 7);

    auto second = std::make_shared<ImageView>();
    ImageWithUrl(second, url, placeholder);
    // Comparing pointers, not widths, shows that the second view got the very image held in memory
    // rather than a fresh decode.
    EXPECT_EQ(second->image(), view->image()) << "a memory hit fills the view at once";
    settle();
    // Two views, one URL: a single GET in total.
    EXPECT_EQ(gets("/pictures/banner.png"), 1u);
}

TEST_F(ImageLoaderTest, DiskCacheServesAfterARestartWithoutTheNetwork)
{
    auto url = servePicture("/pictures/avatar.png", 5);
    auto view = std::make_shared<ImageView>();
    ImageWithUrl(view, url, placeholder);
    settle();
    ASSERT_TRUE(std::filesystem::exists(ImageLoader::shared().diskCachePath(url)));
    // The disk copy must sit under the data directory's "Caches" folder.
    EXPECT_TRUE(ImageLoader::shared().diskCachePath(url).string().starts_with((Files::dataDirectory() / "Caches").string()));

    // Emptying memory only, so the next load can be served by nothing but the disk file.
    ImageLoader::shared().clearMemoryCache();
    auto again = std::make_shared<ImageView>();
    ImageWithUrl(again, url, placeholder);
    // A disk hit also fills the view before settle(), with no placeholder step.
    ASSERT_NE(again->image(), placeholder) << "read from disk at once";
    EXPECT_EQ(again->image()->pixelWidth(), 5);
    settle();
    EXPECT_EQ(gets("/pictures/avatar.png"), 1u);
}

// The app's own server listens on a new port at every start: a picture it
// kept is the same picture, found on disk, whatever the port. Any other
// server's pictures are kept by their whole URL.
TEST_F(ImageLoaderTest, ALaunchOnANewPortOfTheAppsOwnServerFetchesNothingItHolds)
{
    // The query string belongs to the address, so it must survive into the cache key as well.
    const std::string path = "/pictures/banner1.png?v=0123456789abcdef";
    auto picture = Image::solid(8, 3, Color::rgb(0, 175, 220))->pngData();
    struct Case {
        const char* name;
        bool ownServer;
        std::size_t fetchedAgain;
        std::size_t filesKept;
    };
    // Own server: the second launch finds the picture by its path, fetches 0 and leaves 1 file;
    // another server: the new port makes a new key, so 1 fetch and 2 files.
    for (auto c : std::vector<Case> { { "the app's own server", true, 0, 1 }, { "another server", false, 1, 2 } }) {
        SCOPED_TRACE(c.name);
        ImageLoader::shared().reset();
        // Each call acts like one app start against `at`: memory emptied, `at` registered as the
        // local server only in the own-server case, then one view loaded.
        auto launch = [&](FakeServer& at) {
            ImageLoader::shared().clearMemoryCache();
            if (c.ownServer)
                ImageLoader::shared().setLocalServer(at.urlFor(""));
            at.serveFile("/pictures/banner1.png", picture, "image/png");
            auto view = std::make_shared<ImageView>();
            ImageWithUrl(view, at.urlFor(path), placeholder);
            settle();
            EXPECT_NE(view->image(), placeholder);
        };
        FakeServer first;
        launch(first);
        EXPECT_EQ(first.requests().size(), 1u);
        FakeServer second;
        // If the two servers shared a port, both cases would look alike and the test would prove
        // nothing.
        ASSERT_NE(second.port(), first.port());
        launch(second);
        EXPECT_EQ(second.requests().size(), c.fetchedAgain);
        // Counts the entries in the disk cache directory, i.e. how many distinct keys were
        // written.
        auto kept = std::distance(std::filesystem::directory_iterator(ImageLoader::shared().diskCacheDirectory()), {});
        EXPECT_EQ(static_cast<std::size_t>(kept), c.filesKept);
    }
}

// Only an address of the app's own server is kept by its path: one of
// another port, or whose port merely begins with the same digits, is not.
TEST_F(ImageLoaderTest, OnlyTheOwnServersAddressesAreKeptByTheirPath)
{
    auto& loader = ImageLoader::shared();
    loader.setLocalServer("http://127.0.0.1:4000/");
    struct Case {
        const char* url;
        const char* key;
    };
    for (auto c : std::vector<Case> {
             { "http://127.0.0.1:4000/pictures/a.png?v=1", "local/pictures/a.png?v=1" },
             { "http://127.0.0.1:4000/", "local/" },
             { "http://127.0.0.1:40001/pictures/a.png", "http://127.0.0.1:40001/pictures/a.png" },
             { "http://127.0.0.1:4001/pictures/a.png", "http://127.0.0.1:4001/pictures/a.png" },
             { "http://localhost:4000/pictures/a.png", "http://localhost:4000/pictures/a.png" },
             { "http://127.0.0.1:4000", "http://127.0.0.1:4000" },
         }) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(loader.cacheKey(c.url), c.key);
    }
    // An empty local server turns the path keys off, so the same address keeps its whole URL
    // again.
    loader.setLocalServer("");
    EXPECT_EQ(loader.cacheKey("http://127.0.0.1:4000/pictures/a.png"), "http://127.0.0.1:4000/pictures/a.png");
}

TEST_F(ImageLoaderTest, CacheFileOfAnotherUrlIsNotTrusted)
{
    auto url = servePicture("/pictures/a.png", 4);
    auto path = ImageLoader::shared().diskCachePath(url);
    std::filesystem::create_directories(path.parent_path());
    // A file under this URL's name that belongs to another URL.
    ASSERT_TRUE(Files::writeFileAtomically(path, "http://elsewhere/b.png\n" + Image::solid(9, 9, Color::white())->pngData()));

    auto view = std::make_shared<ImageView>();
    ImageWithUrl(view, url, placeholder);
    // The planted file is not used even for the first paint.
    EXPECT_EQ(view->image(), placeholder);
    settle();
    ASSERT_NE(view->image(), placeholder);
    EXPECT_EQ(view->image()->pixelWidth(), 4);
}

// Whatever stands at a picture's cache name that is not its cache file (a
// pipe, a link, a folder, a file past any picture's size) is not read: the
// picture is fetched, and the name then holds its cache file (a folder
// stays), while what a link pointed to keeps its bytes.
TEST_F(ImageLoaderTest, WhatIsNoCacheFileIsPassedOverAndThePictureFetched)
{
    // Target that the link kinds point at, kept outside the cache so its bytes can be checked
    // afterwards.
    const auto outside = dataDirectory / "elsewhere" / "picture";
    std::filesystem::create_directories(outside.parent_path());
    int run = 0;
    for (auto& kind : damaged::kKinds) {
        SCOPED_TRACE(kind.name);
        // A new path per kind keeps any earlier kind's cache file or memory entry out of this run.
        auto path = "/pictures/damaged-" + std::to_string(++run) + ".png";
        auto url = servePicture(path, 6);
        // Exactly what a valid cache file for this URL would hold, but 9 pixels wide, so reading
        // it would show 9 rather than the served 6.
        auto cached = url + "\n" + Image::solid(9, 9, Color::white())->pngData();
        auto file = ImageLoader::shared().diskCachePath(url);
        // The size limit passed is twice kMaxPictureBytes, for the kind that plants a file larger
        // than any picture.
        damaged::plant(file, kind.damage, 2 * ImageLoader::kMaxPictureBytes, cached, outside);

        auto view = std::make_shared<ImageView>();
        ImageWithUrl(view, url, placeholder);
        EXPECT_EQ(view->image(), placeholder);
        settle();
        ASSERT_NE(view->image(), placeholder);
        EXPECT_EQ(view->image()->pixelWidth(), 6);
        EXPECT_EQ(gets(path), 1u);
        // symlink_status does not follow links, so a link that was replaced by the cache file
        // reads as a regular file.
        EXPECT_EQ(std::filesystem::symlink_status(file).type(),
            kind.damage == damaged::Damage::Folder ? std::filesystem::file_type::directory : std::filesystem::file_type::regular);
        if (kind.damage == damaged::Damage::LinkToFile) {
            // The loader wrote at the name itself, not through the link, so the outside file still
            // holds the planted bytes.
            EXPECT_EQ(damaged::contentsOf(outside), cached);
        }
    }
}

TEST_F(ImageLoaderTest, PlaceholderStaysWhenThereIsNoPicture)
{
    server.serveFile("/pictures/not-an-image.png", "<html>oops</html>", "text/html");
    struct Case {
        const char* name;
        std::string url;
        bool asksTheNetwork;
    };
    // The first five addresses are turned down before any fetch; the last three are fetched once
    // each and fail, port 1 having nobody listening.
    for (auto c : std::vector<Case> {
             { "empty", "", false },
             { "not a URL", "banner.png", false },
             { "other scheme", "ftp://127.0.0.1/banner.png", false },
             { "no host", "http:///banner.png", false },
             { "blank inside", server.urlFor("/pictures/a b.png"), false },
             { "missing on the server", server.urlFor("/pictures/missing.png"), true },
             { "not a picture", server.urlFor("/pictures/not-an-image.png"), true },
             { "nobody listening", "http://127.0.0.1:1/banner.png", true },
         }) {
        SCOPED_TRACE(c.name);
        // fetchCount() is compared as a difference because it keeps counting across cases.
        int before = ImageLoader::shared().fetchCount();
        auto view = std::make_shared<ImageView>();
        ImageWithUrl(view, c.url, placeholder);
        settle();
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_EQ(ImageLoader::shared().fetchCount() - before, c.asksTheNetwork ? 1 : 0);
        // A failed or refused address leaves nothing in memory, so a later call tries again.
        EXPECT_EQ(ImageLoader::shared().cachedImage(c.url), nullptr);
    }
}

TEST_F(ImageLoaderTest, ReusedViewNeverShowsAnOlderAnswer)
{
    auto slow = servePicture("/pictures/old.png", 2);
    auto fast = servePicture("/pictures/new.png", 6);
    // Put the newer picture in memory so its answer comes first.
    ImageLoader::shared().load(fast, {});
    settle();

    auto view = std::make_shared<ImageView>();
    ImageWithUrl(view, slow, placeholder);
    // The second call on the same view supersedes the first; `fast` fills it from memory while
    // `slow` is still on its way.
    ImageWithUrl(view, fast, placeholder);
    ASSERT_NE(view->image(), placeholder);
    EXPECT_EQ(view->image()->pixelWidth(), 6);
    settle();
    EXPECT_EQ(view->image()->pixelWidth(), 6) << "the older URL's late answer is dropped";

    // A newer call without a URL keeps its placeholder too.
    auto other = std::make_shared<ImageView>();
    // The "?again" query makes an address not yet in memory, so a fetch is still pending when the
    // empty call comes.
    ImageWithUrl(other, server.urlFor("/pictures/old.png?again"), placeholder);
    auto blank = Image::named("user_02");
    // An empty URL gets no fetch, yet it still supersedes the pending one, so `blank` stays after
    // the older answer arrives.
    ImageWithUrl(other, "", blank);
    settle();
    EXPECT_EQ(other->image(), blank);
}

TEST_F(ImageLoaderTest, ViewGoneBeforeTheAnswerIsSimplyNotFilled)
{
    auto url = servePicture("/pictures/gone.png", 3);
    auto view = std::make_shared<ImageView>();
    ImageWithUrl(view, url, placeholder);
    view.reset();
    settle();
    // The fetched picture is still put in memory even though no view is left to fill.
    EXPECT_NE(ImageLoader::shared().cachedImage(url), nullptr);
}

}

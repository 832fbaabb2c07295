/*
 * Tests the photo picker PhotosVC, opened from the compose grid's add tile, over a library folder
 * that each test fills with generated pictures. The fixture points PhotoLibrary at that folder
 * before the compose screen is built and clears it again after the host is released. The picker
 * lists top-level pictures first and then those of the subfolder. While the user ticks, it decodes
 * only the thumbnails of tiles that show. Full pictures are read for ticked photos only when Done
 * is tapped, and they reach the host in library order; those that cannot be read are left out and
 * named in an error HUD.
 */
#include "compose/ComposeHost.h"
#include "support/app/AppTester.h"

#include "base/PKConfig.h"

#include "platform/device/PhotoLibrary.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Encodes as PNG or as JPEG at quality 0.8 according to the file's extension, so each file is a
// real picture of that type.
void writePicture(const fs::path& path, int width, int height, Color color)
{
    fs::create_directories(path.parent_path());
    auto image = Image::solid(width, height, color);
    auto bytes = path.extension() == ".png" ? image->pngData() : image->jpegData(0.8);
    std::ofstream(path, std::ios::binary) << bytes;
}

// A photo whose full picture was never read shows as (none).
std::vector<std::string> namesOf(const std::vector<std::shared_ptr<TeamPhoto>>& photos)
{
    std::vector<std::string> names;
    for (auto& photo : photos)
        names.push_back(photo->photo ? photo->photo->name() : "(none)");
    return names;
}

class PhotoPickerTest : public ComposeTester {
protected:
    void prepareCompose() override
    {
        // Set before the compose screen exists so that its picker reads this folder. The folder
        // itself is only created once a test writes into it.
        library = dataDirectory / "library";
        PhotoLibrary::setDefaultFolder(library);
    }
    void TearDown() override
    {
        // Releases the compose host before the library folder is cleared and the base teardown
        // runs.
        host.reset();
        PhotoLibrary::setDefaultFolder({});
        ComposeTester::TearDown();
    }

    std::shared_ptr<PhotosVC> openPicker()
    {
        EXPECT_TRUE(tapImage("addimage"));
        // Lets the push finish so the picker is the top screen.
        settle();
        return topScreenAs<PhotosVC>();
    }

    // Every tile's line as the screen reads it, in order.
    std::vector<std::string> tiles() const
    {
        std::vector<std::string> lines;
        // Only item elements count. A ticked tile's line gains the overlay picture.
        for (auto& element : snapshot().elements) {
            if (element.kind == ElementKind::Item)
                lines.push_back(element.line);
        }
        return lines;
    }

    fs::path library;
};

}

TEST_F(PhotoPickerTest, TickedPhotosComeBackInLibraryOrderAndTheRestStayUnread)
{
    writePicture(library / "b.png", 40, 30, Color::rgb(200, 0, 0));
    writePicture(library / "a.jpg", 1200, 900, Color::rgb(0, 200, 0));
    writePicture(library / "旅行" / "c.jpg", 60, 60, Color::rgb(0, 0, 200));
    writePicture(library / "旅行" / "a.jpg", 60, 60, Color::rgb(0, 0, 200));
    std::ofstream(library / "notes.txt") << "not a picture";

    auto picker = openPicker();
    ASSERT_TRUE(picker);
    // Top-level pictures come first, sorted by name, then the subfolder's. notes.txt is not a
    // picture and is skipped.
    EXPECT_EQ(tiles(), (std::vector<std::string> { "- @a.jpg", "- @b.png", "- @a.jpg", "- @c.jpg" }));
    // Tiles are 100 points wide with a 5-point margin and a pitch of 105, so the third tile is at
    // x 5 + 2 × 105 = 215.
    EXPECT_EQ(picker->collection()->cellForItem(IndexPath::forItem(0, 0))->frame(), (Rect { 5, 5, 100, 100 }));
    EXPECT_EQ(picker->collection()->cellForItem(IndexPath::forItem(2, 0))->frame(), (Rect { 215, 5, 100, 100 }));

    // A photo in two groups is two tiles, each ticked on its own.
    ASSERT_TRUE(tapImage("a.jpg #2"));
    ASSERT_TRUE(tapImage("c.jpg"));
    ASSERT_TRUE(tapImage("b.png"));
    // A second tap on b.png unticks it, so only two photos stay ticked.
    ASSERT_TRUE(tapImage("b.png"));
    EXPECT_EQ(tiles(), (std::vector<std::string> { "- @a.jpg", "- @b.png", "- @a.jpg | @overlay", "- @c.jpg | @overlay" }));

    auto& photos = picker->images();
    ASSERT_EQ(photos.size(), 4u);
    // Thumbnails only so far: one reading per shown photo.
    for (auto& photo : photos)
        EXPECT_EQ(photo->asset->decodeCount(), 1);
    EXPECT_EQ(photos[0]->thumbnail()->pixelWidth(), PhotoAsset::kThumbnailPixels);

    ASSERT_TRUE(tap("完成"));
    EXPECT_TRUE(topScreenIs<ComposeHost>());
    // The ticked photos come back in library order. The first is the very same object as the
    // picker's third entry.
    EXPECT_EQ(namesOf(host->received), (std::vector<std::string> { "a.jpg", "c.jpg" }));
    EXPECT_EQ(host->received[0], photos[2]);
    // An unticked photo keeps its single thumbnail reading and gets no full picture. The ticked
    // c.jpg was read a second time for its full picture.
    EXPECT_EQ(photos[0]->asset->decodeCount(), 1);
    EXPECT_EQ(photos[3]->asset->decodeCount(), 2);
    EXPECT_FALSE(photos[0]->photo);

    // The chosen photos join the grid.
    EXPECT_EQ(host->photos->allPhotos().size(), 2u);
    EXPECT_TRUE(driver.find(Query::image("c.jpg")).ok());
}

TEST_F(PhotoPickerTest, FullPicturesAreScreenSizedAndThumbnailsSmall)
{
    writePicture(library / "big.jpg", 2400, 1800, Color::rgb(10, 10, 10));
    auto groups = PhotoLibrary(library).groups();
    ASSERT_EQ(groups.size(), 1u);
    // Pictures at the folder's top level form the one group named kCameraRollName.
    EXPECT_EQ(groups[0]->name, PhotoLibrary::kCameraRollName);
    auto asset = groups[0]->assets.at(0);
    auto full = asset->fullScreenImage();
    ASSERT_TRUE(full);
    // 640 x 1136 pixels at most, proportions kept.
    EXPECT_EQ(full->pixelWidth(), 640);
    EXPECT_EQ(full->pixelHeight(), 480);
    auto thumbnail = asset->thumbnail();
    EXPECT_EQ(thumbnail->pixelWidth(), 150);
    EXPECT_EQ(thumbnail->pixelHeight(), 113);
    // A second thumbnail call returns the kept image, so the asset was decoded just twice: once
    // full size and once small.
    EXPECT_EQ(asset->thumbnail(), thumbnail);
    EXPECT_EQ(asset->decodeCount(), 2);
}

TEST_F(PhotoPickerTest, ALargeLibraryReadsOnlyTheThumbnailsThatShow)
{
    for (int i = 0; i < 60; ++i)
        writePicture(library / ("p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jpg"), 80, 80, Color::rgb(i * 4, 0, 0));
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    auto& photos = picker->images();
    ASSERT_EQ(photos.size(), 60u);
    EXPECT_EQ(photos.front()->asset->decodeCount(), 1);
    // The last tile lies off screen, so its thumbnail is never decoded, not even after Done.
    EXPECT_EQ(photos.back()->asset->decodeCount(), 0);
    ASSERT_TRUE(tapImage("p01.jpg"));
    ASSERT_TRUE(tap("完成"));
    EXPECT_EQ(namesOf(host->received), (std::vector<std::string> { "p01.jpg" }));
    EXPECT_EQ(photos.back()->asset->decodeCount(), 0);
}

TEST_F(PhotoPickerTest, DoneWithNothingTickedSendsAnEmptyList)
{
    writePicture(library / "a.jpg", 40, 40, Color::rgb(1, 2, 3));
    ASSERT_TRUE(openPicker());
    // A stale entry shows that Done replaces the host's list rather than leaving it.
    host->received = { std::make_shared<TeamPhoto>() };
    ASSERT_TRUE(tap("完成"));
    EXPECT_TRUE(host->received.empty());
    EXPECT_TRUE(topScreenIs<ComposeHost>());
}

TEST_F(PhotoPickerTest, WithoutADelegateDoneOnlyCloses)
{
    writePicture(library / "a.jpg", 40, 40, Color::rgb(1, 2, 3));
    // Pushed straight onto the stack, so the picker has no delegate.
    auto picker = std::make_shared<PhotosVC>();
    host->navigationController()->pushViewController(picker, false);
    settle();
    ASSERT_TRUE(tapImage("a.jpg"));
    ASSERT_TRUE(tap("完成"));
    EXPECT_TRUE(topScreenIs<ComposeHost>());
    // With no delegate to receive them, ticked photos are not read in full.
    EXPECT_FALSE(picker->images()[0]->photo);
}

TEST_F(PhotoPickerTest, AnUnreadableLibraryOrPictureShowsNothingAndCrashesNothing)
{
    // No library folder at all: access refused, the grid stays empty.
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->images().empty());
    EXPECT_TRUE(tiles().empty());
    ASSERT_TRUE(back());

    // A file that claims to be a picture but is not: an empty tile, and a
    // tick on it hands nothing on.
    fs::create_directories(library);
    // Bytes that do not decode, under a picture's file name: the file is listed as a tile but gets
    // no thumbnail.
    std::ofstream(library / "broken.jpg") << "\xFF\xD8\xFF garbage";
    writePicture(library / "good.jpg", 40, 40, Color::rgb(1, 2, 3));
    picker = openPicker();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->images().size(), 2u);
    EXPECT_FALSE(picker->images()[0]->thumbnail());
    // The broken tile has no picture name to query by, so it is found among the snapshot's items
    // by its cell view.
    ScreenElement brokenTile;
    for (auto& element : snapshot().elements) {
        if (element.kind == ElementKind::Item && element.view == picker->collection()->cellForItem(IndexPath::forItem(0, 0)))
            brokenTile = element;
    }
    ASSERT_TRUE(brokenTile.view);
    ASSERT_TRUE(driver.tap(brokenTile).ok());
    EXPECT_TRUE(picker->images()[0]->isSelect());
    ASSERT_TRUE(tapImage("good.jpg"));
    ASSERT_TRUE(tap("完成"));
    EXPECT_EQ(namesOf(host->received), (std::vector<std::string> { "good.jpg" }));
    // The user learns which ticked photo was left out.
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "以下照片无法读取：broken.jpg");
}

// A photo read when it was listed but gone or spoilt by the time the user
// is done: named, and the other ticked photos still come back.
TEST_F(PhotoPickerTest, APhotoSpoiltAfterListingIsNamedAndTheOthersKept)
{
    writePicture(library / "a.jpg", 40, 40, Color::rgb(1, 2, 3));
    writePicture(library / "b.png", 40, 40, Color::rgb(4, 5, 6));
    writePicture(library / "c.jpg", 40, 40, Color::rgb(7, 8, 9));
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    for (const char* name : { "a.jpg", "b.png", "c.jpg" })
        ASSERT_TRUE(tapImage(name)) << name;
    // Both files are spoilt or removed after ticking, so they only fail when Done reads them in
    // full. The HUD names them in library order.
    std::ofstream(library / "b.png", std::ios::trunc) << "not a picture any more";
    fs::remove(library / "c.jpg");
    ASSERT_TRUE(tap("完成"));
    EXPECT_EQ(namesOf(host->received), (std::vector<std::string> { "a.jpg" }));
    EXPECT_EQ(hud().text, "以下照片无法读取：b.png、c.jpg");
}

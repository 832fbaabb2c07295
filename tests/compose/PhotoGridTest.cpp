/*
 * Tests the photo grid YMCompostvVew. It covers how tiles and the trailing add tile are placed in
 * rows of four, how a long press asks before deleting a photo, how a single-photo slot replaces
 * its photo, and how the add tile reaches its delegate and opens the picker. Photos are named
 * solid images so the screen driver can find their tiles by name. Frames are only checked after
 * layoutIfNeeded, which the tests call after each change.
 */
#include "compose/ComposeHost.h"
#include "support/app/AppTester.h"

#include "base/PKConfig.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A 40 by 40 solid image, named so that a query such as @name or Query::image finds its tile.
std::shared_ptr<Image> picture(const std::string& name)
{
    auto image = Image::solid(40, 40, Color::rgb(90, 140, 200));
    image->setName(name);
    return image;
}

// A null entry shows as (none), so a gap in the list shows up in the comparison.
std::vector<std::string> namesOf(const std::vector<std::shared_ptr<Image>>& images)
{
    std::vector<std::string> names;
    for (auto& image : images)
        names.push_back(image ? image->name() : "(none)");
    return names;
}

// Counts add-tile taps, showing that the grid forwards each one to its delegate.
class CountingGridDelegate : public YMCompostvVewDelegate {
public:
    void addButtonClicked() override { ++taps; }
    int taps = 0;
};

class PhotoGridTest : public ComposeTester {
protected:
    void addPhotos(const std::vector<std::string>& names)
    {
        for (auto& name : names)
            host->photos->addphoto(picture(name));
        host->photos->layoutIfNeeded();
    }
};

}

TEST_F(PhotoGridTest, TilesFillRowsOfFourAndTheAddTileFollows)
{
    // 320 wide: gaps of 8, a pitch of 78.
    struct Case {
        std::size_t photos;
        Point addTile;
        double height;
    };
    // The add tile sits where photo n would: column n mod 4, row n / 4. With 9 photos that is
    // column 1, x 8 + 78 = 86, and row 2, y 160. The height counts rows of all tiles including the
    // add tile: 4 photos make 5 tiles, two rows, 156.
    const Case cases[] = {
        { 0, { 8, 0 }, 78 },
        { 3, { 242, 0 }, 78 },
        { 4, { 8, 80 }, 156 },
        { 7, { 242, 80 }, 156 },
        { 9, { 86, 160 }, 234 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.photos);
        auto grid = std::make_shared<YMCompostvVew>(Rect { 0, 0, 320, 300 });
        for (std::size_t i = 0; i < c.photos; ++i)
            grid->addphoto(picture("p" + std::to_string(i)));
        grid->layoutIfNeeded();
        EXPECT_EQ(grid->addbtn()->frame(), (Rect { c.addTile.x, c.addTile.y, 70, 70 }));
        EXPECT_DOUBLE_EQ(grid->Photosheight(), c.height);
    }

    auto grid = std::make_shared<YMCompostvVew>(Rect { 0, 0, 320, 300 });
    for (int i = 0; i < 9; ++i)
        grid->addphoto(picture("p" + std::to_string(i)));
    grid->layoutIfNeeded();
    const double columns[] = { 8, 86, 164, 242 };
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(grid->allPhotos()[i]->frame(), (Rect { columns[i % 4], 80.0 * static_cast<double>(i / 4), 70, 70 })) << i;
}

TEST_F(PhotoGridTest, LongPressAsksAndDeletesOnlyOnDelete)
{
    addPhotos({ "a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg" });
    EXPECT_DOUBLE_EQ(host->photos->Photosheight(), 156);

    ASSERT_TRUE(longPress("@b.jpg"));
    auto shown = alert();
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.message, "删除图片");
    EXPECT_EQ(shown.buttons, (std::vector<std::string> { "取消", "删除" }));
    // The first long press is cancelled, so all five photos stay.
    ASSERT_TRUE(answerAlert("取消"));
    EXPECT_EQ(host->photos->allPhotos().size(), 5u);

    ASSERT_TRUE(longPress("@b.jpg"));
    ASSERT_TRUE(answerAlert("删除"));
    EXPECT_EQ(namesOf(host->photos->totalImages()), (std::vector<std::string> { "a.jpg", "c.jpg", "d.jpg", "e.jpg" }));
    // Both lists the grid keeps must drop the deleted photo together.
    EXPECT_EQ(host->photos->totalPhotos(), host->photos->totalImages());
    EXPECT_FALSE(driver.find(Query::image("b.jpg")).ok());
    // Four photos and the add tile: two rows still.
    EXPECT_DOUBLE_EQ(host->photos->Photosheight(), 156);

    // The others move up in their order.
    host->photos->layoutIfNeeded();
    EXPECT_EQ(host->photos->allPhotos()[0]->frame().origin, (Point { 8, 0 }));
    EXPECT_EQ(host->photos->allPhotos()[1]->frame().origin, (Point { 86, 0 }));
    ASSERT_TRUE(longPress("@e.jpg"));
    ASSERT_TRUE(answerAlert("删除"));
    // Three photos and the add tile fit in one row, so the height falls to 78.
    EXPECT_DOUBLE_EQ(host->photos->Photosheight(), 78);
    EXPECT_EQ(namesOf(host->photos->totalImages()), (std::vector<std::string> { "a.jpg", "c.jpg", "d.jpg" }));
}

TEST_F(PhotoGridTest, SinglePhotoTileIsReplacedAndNotDeletable)
{
    host->photos->AddOnePhoto(picture("front.jpg"));
    host->photos->AddOnePhoto(picture("front2.jpg"));
    host->photos->layoutIfNeeded();
    // Only the latest photo remains; this slot holds one photo at a time.
    EXPECT_EQ(namesOf(host->photos->totalImages()), (std::vector<std::string> { "front2.jpg" }));
    // A single-photo tile does not respond to a long press, so no alert appears.
    EXPECT_FALSE(driver.longPress(Query::image("front2.jpg")).ok());
    EXPECT_FALSE(alert().shown);
}

TEST_F(PhotoGridTest, AddTileTellsTheDelegate)
{
    auto grid = std::make_shared<YMCompostvVew>(Rect { 0, 0, 320, 100 });
    grid->layoutIfNeeded();
    // A tap with no delegate set still succeeds without effect. The counter set afterwards sees
    // only the second tap.
    EXPECT_TRUE(grid->addbtn()->simulateTap());
    auto counter = std::make_shared<CountingGridDelegate>();
    grid->setDelegate(counter);
    EXPECT_TRUE(grid->addbtn()->simulateTap());
    EXPECT_EQ(counter->taps, 1);

    // On the screen: the add tile opens the picker.
    ASSERT_TRUE(tapImage("addimage"));
    EXPECT_TRUE(topScreenIs<PhotosVC>());
}

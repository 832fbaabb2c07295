// The small screen utilities: text sizes, the status message, the font
// shortcut and the two image utilities.

#include "support/app/AppFixture.h"

#include "base/PKExtension.h"
#include "base/PKStatusHUD.h"
#include "base/PKUIExtension.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Window.h"

#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

class ScreenUtilitiesTest : public AppFixture {
protected:
    // The HUD and the application's state are reset before the base teardown, so a status shown in
    // one test can't remain visible in the next.
    void TearDown() override
    {
        HUD::reset();
        Application::shared().reset();
        AppFixture::TearDown();
    }
};

// Zero in a dimension of maxSize means no limit. Digits give 4 × 0.555 × 10 = 22.2 wide. Two
// ideographs at 14 give 28. Four ideographs at 10 in a width of 20 wrap to two lines of two. The
// explicit break gives two lines whose widest is 20. Three lines needed in a height of 15 are
// clipped to 15. Empty text measures zero.
TEST_F(ScreenUtilitiesTest, SizeWithFontMeasuresWrapsAndClips)
{
    struct Case {
        const char* name;
        std::string text;
        double fontSize;
        Size maxSize;
        Size expected;
    };
    // Ideographs take a square each, digits 0.555 of one; a line is as
    // high as the font's line.
    const double line10 = Font::system(10).lineHeight();
    for (auto c : std::vector<Case> {
             { "digits, unlimited", "1234", 10, { 0, 0 }, { 22.2, line10 } },
             { "ideographs", "你好", 14, { 1000, 1000 }, { 28, Font::system(14).lineHeight() } },
             { "wraps at the width", "你好你好", 10, { 20, 0 }, { 20, 2 * line10 } },
             { "line break", "ab\n你好", 10, { 0, 0 }, { 20, 2 * line10 } },
             { "clipped to the height", "你好你好你好", 10, { 20, 15 }, { 20, 15 } },
             { "empty", "", 17, { 100, 100 }, { 0, 0 } },
         }) {
        SCOPED_TRACE(c.name);
        auto size = PKExtension::sizeWithFont(c.text, Font::system(c.fontSize), c.maxSize);
        EXPECT_NEAR(size.width, c.expected.width, 0.05);
        EXPECT_NEAR(size.height, c.expected.height, 0.05);
    }
}

// The status is modal on the application's last window and must still show at 0.69 s but be gone
// by 0.71 s, which brackets its 0.7 s life.
TEST_F(ScreenUtilitiesTest, ShowStatusDimsTheScreenAndGoesAfterSevenTenths)
{
    auto window = std::make_shared<Window>(Rect { 0, 0, 320, 568 });
    window->makeKeyAndVisible();
    PKStatusHUD::showStatus("修改成功");
    EXPECT_TRUE(HUD::isVisible());
    EXPECT_EQ(HUD::kind(), HUDKind::Status);
    EXPECT_EQ(HUD::text(), "修改成功");
    EXPECT_TRUE(HUD::isModal()) << "the dimmed screen takes the taps";
    ASSERT_NE(HUD::view(), nullptr);
    EXPECT_EQ(HUD::view()->window(), Application::shared().lastWindow());

    advance(0.69);
    EXPECT_TRUE(HUD::isVisible());
    advance(0.02);
    EXPECT_FALSE(HUD::isVisible());
}

// Any status value, here 0, 1 and 7, gives the plain system font at the requested size.
TEST_F(ScreenUtilitiesTest, CustomFontIgnoresItsFlag)
{
    for (int status : { 0, 1, 7 })
        EXPECT_EQ(PKUIExtension::CustomFontWithSize(15, status), Font::system(15));
}

// Caps are rates of the point size: 0.5 of a 40 width gives a left cap of 20, and 0.25 of a 20
// height gives a top cap of 5. The size is unchanged, and a null image gives null.
TEST_F(ScreenUtilitiesTest, StretchableImageCapsAreFractionsOfItsSize)
{
    auto image = Image::solid(80, 40, Color::white(), 2); // 40 x 20 points
    auto stretched = PKUIExtension::stretchableImageWithLeftRate(image, 0.5, 0.25);
    ASSERT_NE(stretched, nullptr);
    EXPECT_EQ(stretched->capInsets().left, 20);
    EXPECT_EQ(stretched->capInsets().top, 5);
    EXPECT_EQ(stretched->size(), image->size());
    EXPECT_EQ(PKUIExtension::stretchableImageWithLeftRate(nullptr, 0.5, 0.5), nullptr);
}

// Both inputs are 30 by 20 points. The scale-1 image comes back at scale 2 with the same point
// size. The title is drawn in 9 points: 2 × 9 × 0.555 = 9.99 wide, at x = (30 - 9.99) / 2 ≈ 10.0,
// and at y half the leftover height less 3. A null image gives null.
TEST_F(ScreenUtilitiesTest, DrawBackGroundImageKeepsTheSizeAndRecordsTheTitle)
{
    struct Case {
        const char* name;
        std::shared_ptr<Image> image;
    };
    for (auto c : std::vector<Case> {
             { "screen scale", Image::solid(60, 40, Color::white(), 2) },
             { "scale 1 is redrawn at the screen's", Image::solid(30, 20, Color::white(), 1) },
         }) {
        SCOPED_TRACE(c.name);
        auto drawn = PKUIExtension::DrawBackGroundImage(c.image, "12", Color::rgb(255, 0, 0));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->size(), (Size { 30, 20 }));
        EXPECT_EQ(drawn->scale(), 2);
        EXPECT_EQ(drawn->title(), "12");
        EXPECT_EQ(drawn->titleColor(), Color::rgb(255, 0, 0));
        // "12" in 9 points, centred across, 3 points above the middle.
        Size title = measureText("12", Font::system(9), {});
        EXPECT_NEAR(title.width, 2 * 9 * 0.555, 0.05) << "two digits of the pinned face";
        EXPECT_EQ(drawn->titleFrame().size, title);
        EXPECT_NEAR(drawn->titleFrame().x(), (30 - title.width) / 2.0, 1e-9);
        EXPECT_NEAR(drawn->titleFrame().y(), (20 - title.height) / 2.0 - 3, 1e-9);
    }
    EXPECT_EQ(PKUIExtension::DrawBackGroundImage(nullptr, "x", Color::white()), nullptr);
}

}

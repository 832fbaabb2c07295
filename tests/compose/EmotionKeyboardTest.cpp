/*
 * Drives the emotion keyboard through the ComposeHost as a user would: it taps into the text,
 * switches the toolbar to emotions, taps tabs, keys and the delete key, swipes pages and
 * long-presses. It then checks the text, the recent emotions and the layout of pages and keys.
 * prepareCompose clears HWEmotionTool's cache before the host is made, so each test starts with no
 * recent emotions. Most tests call openEmotionKeyboard first, because the host creates its
 * keyboard only on the first switch, and showing() and tabIsSelected read host->keyboard.
 */
#include "compose/ComposeHost.h"
#include "support/app/AppTester.h"

#include "base/PKConfig.h"
#include "compose/HWEmotionTool.h"

#include "platform/runtime/RunLoop.h"
#include "compose/HWEmotionButton.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace platform;

namespace {


class EmotionKeyboardTest : public ComposeTester {
protected:
    // Runs before the host is created, following the SetUp order, so recent emotions cannot carry
    // over from another test.
    void prepareCompose() override { HWEmotionTool::resetCache(); }

    // The user taps into the text and switches the keys to the emotions.
    void openEmotionKeyboard()
    {
        // The text view must become first responder before the toolbar's switch can be reached,
        // and the keyboard exists only after the switch is tapped.
        ASSERT_TRUE(act(driver.tap(Query::type("YMEmotionTextViiew"))));
        ASSERT_TRUE(tapImage("compose_emoticonbutton_background"));
        ASSERT_TRUE(host->keyboard);
    }

    // Reports a failed driver step at the caller's file and line through the defaulted Where. It
    // still runs pending work, so later checks see the step's effects.
    bool act(const DriverResult& result, Where where = Where::current())
    {
        if (!result.ok())
            ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << result.error;
        runOwnWork();
        return result.ok();
    }

    std::shared_ptr<HWEmotionListView> showing() const { return host->keyboard->showingListView(); }
    bool tabIsSelected(const std::string& title) const
    {
        auto tab = host->keyboard->tabBar()->selectedBtn();
        // A selected tab must be disabled as well as titled, which is why tapping it again fails
        // further down.
        return tab && tab->currentTitle() == title && !tab->isEnabled();
    }
    // Swipes the list on display sideways by `pages` of its width.
    void swipePages(double pages)
    {
        auto scroll = showing()->scrollView();
        // A positive fraction drags left and moves forward; a negative one drags right, back
        // toward page 0.
        ASSERT_TRUE(scroll->userDrag({ -pages * scroll->width(), 0 }));
    }
};

}

TEST_F(EmotionKeyboardTest, TappedEmotionsGoIntoTheTextAndComeBackAsPlainText)
{
    openEmotionKeyboard();
    EXPECT_TRUE(tabIsSelected("默认"));
    EXPECT_EQ(showing(), host->keyboard->defaultListView());
    // The switch now leads back to the system keys.
    EXPECT_TRUE(driver.find(Query::image("compose_keyboardbutton_background")).ok());

    ASSERT_TRUE(act(driver.type(Query::type("YMEmotionTextViiew"), "今天")));
    // A picture from the default page, then the first emoji from the Emoji tab; both land after
    // "今天".
    ASSERT_TRUE(tapImage("emotion_default_01"));
    ASSERT_TRUE(tap("Emoji"));
    ASSERT_TRUE(tap("\U0001F600"));
    EXPECT_EQ(host->textView->text(), "今天" + kPicture + "\U0001F600");
    EXPECT_EQ(host->textView->fullText(), "今天[微笑]\U0001F600");
    EXPECT_TRUE(host->placeHolderHidden());

    // The delete key takes the last character, picture or emoji.
    ASSERT_TRUE(tapImage("compose_emotion_delete"));
    ASSERT_TRUE(tapImage("compose_emotion_delete"));
    EXPECT_EQ(host->textView->fullText(), "今天");

    // Both chosen emotions are recent now, the newest first; the recent
    // list is made when first shown.
    auto recent = HWEmotionTool::recentEmotions();
    ASSERT_EQ(recent.size(), 2u);
    // The emoji comes first among the recents because it was chosen last.
    EXPECT_EQ(recent[0]->code.str(), "0x1f600");
    EXPECT_EQ(recent[1]->png.str(), "emotion_default_01");
    // Opening the recent tab builds its list now, so it shows both recents, and a recent key
    // inserts like any other key.
    ASSERT_TRUE(tap("最近"));
    EXPECT_TRUE(isShown("\U0001F600"));
    ASSERT_TRUE(tapImage("emotion_default_01"));
    EXPECT_EQ(host->textView->fullText(), "今天[微笑]");

    // Back to the system keys: the emotion keys leave the screen.
    ASSERT_TRUE(tapImage("compose_keyboardbutton_background"));
    EXPECT_FALSE(driver.find(Query::image("emotion_default_01")).ok());
    // The system keyboard stays up after the switch back; only done hides it, leaving no input
    // view host.
    EXPECT_TRUE(Keyboard::isVisible());
    ASSERT_TRUE(tap("完成"));
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(Keyboard::inputViewHost(), nullptr);
}

// The Emoji page as it is drawn: each key shows its emoji in colour, and
// the tab's title is whole.
TEST_F(EmotionKeyboardTest, EmojiKeysAndTheirTabAreDrawn)
{
    openEmotionKeyboard();
    ASSERT_TRUE(tap("Emoji"));
    // The capture is read at scale 2, which is why points are doubled when pixels are sampled.
    auto picture = Renderer::capture(*window());
    auto colourful = [&](Rect area) {
        for (double y = area.minY(); y < area.maxY(); y += 0.5) {
            for (double x = area.minX(); x < area.maxX(); x += 0.5) {
                Color c = picture->pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
                // A pixel counts as colourful when it is mostly opaque and its highest and lowest
                // channels differ by more than 0.3; grey or black fails this.
                if (c.alpha > 0.5 && std::max({ c.red, c.green, c.blue }) - std::min({ c.red, c.green, c.blue }) > 0.3)
                    return true;
            }
        }
        return false;
    };
    int keys = 0;
    for (auto& view : showing()->allDescendants()) {
        auto key = std::dynamic_pointer_cast<HWEmotionButton>(view);
        // Only titled keys on screen are checked. Keys of other pages lie outside 0..320 and are
        // skipped, which leaves the 20 of the first page.
        if (!key || key->currentTitle().empty() || !key->frameInWindow().intersects(window()->bounds()))
            continue;
        Rect frame = key->frameInWindow();
        if (frame.minX() < 0 || frame.maxX() > 320)
            continue;
        ++keys;
        EXPECT_TRUE(colourful(frame)) << key->currentTitle() << " at " << frame.x() << "," << frame.y();
    }
    EXPECT_EQ(keys, 20);
    auto tab = host->keyboard->tabBar()->selectedBtn();
    ASSERT_TRUE(tab);
    Size title = measureText("Emoji", tab->titleLabel()->font(), {});
    // The tab must be at least as wide as its measured title, so the title is not cut.
    EXPECT_LE(title.width, tab->width()) << "the tab holds its title whole";
}

TEST_F(EmotionKeyboardTest, TabsSwitchListsThatAreMadeOnceAndKept)
{
    openEmotionKeyboard();
    auto defaults = showing();

    struct Case {
        const char* tab;
        const char* firstKeyImage;
        const char* firstKeyTitle;
    };
    // Each tab in turn, ending back on the default one, must become selected and show its first
    // key: by image for picture sets and by title for emoji.
    const Case cases[] = {
        { "Emoji", nullptr, "\U0001F600" },
        { HWEmotionTabBar::kTaviTitle, "emotion_tavi_01", nullptr },
        { "默认", "emotion_default_01", nullptr },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(tap(c.tab));
        EXPECT_TRUE(tabIsSelected(c.tab));
        if (c.firstKeyImage)
            EXPECT_TRUE(driver.find(Query::image(c.firstKeyImage)).ok());
        else
            EXPECT_TRUE(isShown(c.firstKeyTitle));
        // One list on display, below the tabs.
        EXPECT_EQ(host->keyboard->subviews().size(), 2u);
    }
    // After the round trip, the default list is the very object first shown, so lists are kept,
    // not remade.
    EXPECT_EQ(showing(), defaults);

    // The selected tab is disabled: a second touch does nothing.
    auto again = driver.tap(Query::text("默认"));
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(showing(), defaults);
}

TEST_F(EmotionKeyboardTest, ListsPageTwentyKeysAtATimeWithDots)
{
    openEmotionKeyboard();
    // The default set has 24: a full page and a page of four.
    auto list = showing();
    auto pages = list->pageViews();
    // 24 keys at 20 per page make two pages, of 20 and 4.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->emotionButtons().size(), 20u);
    EXPECT_EQ(pages[1]->emotionButtons().size(), 4u);
    EXPECT_EQ(list->pageControl()->numberOfPages(), 2);
    EXPECT_TRUE(list->pageControl()->showsDots());

    EXPECT_TRUE(driver.find(Query::image("emotion_default_20")).ok());
    // The 21st key is on page two, outside the visible area, so the driver does not find it.
    EXPECT_FALSE(driver.find(Query::image("emotion_default_21")).ok());

    // 60 % of the way settles on the next page and moves the dot.
    swipePages(0.6);
    // A drag of 0.6 of a page passes halfway, so the list settles on page 1 and the first page's
    // keys leave the view.
    EXPECT_EQ(list->pageControl()->currentPage(), 1);
    EXPECT_FALSE(driver.find(Query::image("emotion_default_01")).ok());
    ASSERT_TRUE(tapImage("emotion_default_24"));
    EXPECT_EQ(host->textView->fullText(), "[吐]");

    // 40 % back is not enough to turn the page.
    swipePages(-0.4);
    // A drag of 0.4 back stays short of halfway and snaps back to page 1; a full page reaches page
    // 0.
    EXPECT_EQ(list->pageControl()->currentPage(), 1);
    swipePages(-1);
    EXPECT_EQ(list->pageControl()->currentPage(), 0);

    // The Emoji set's 45 make three pages.
    ASSERT_TRUE(tap("Emoji"));
    // 45 = 20 + 20 + 5.
    EXPECT_EQ(showing()->pageViews().size(), 3u);
}

TEST_F(EmotionKeyboardTest, KeysFillThreeRowsOfSevenWithDeleteLast)
{
    openEmotionKeyboard();
    auto page = showing()->pageViews().at(0);
    // 320 wide, 216 - 37 tabs - 25 dots high.
    ASSERT_EQ(page->frame().size, (Size { 320, 154 }));
    double keyWidth = 40;
    // A 20-point inset at the top leaves 134 for three rows, about 44.67 each; keys are 40 wide
    // from x = 20.
    double keyHeight = (154.0 - 20) / 3;
    auto keys = page->emotionButtons();
    struct Case {
        std::size_t index;
        Point origin;
    };
    // Key i sits at column i % 7 and row i / 7. Key 6 is at 20 + 6 × 40 = 260; key 19 is at column
    // 5 (x = 220), row 2.
    const Case cases[] = {
        { 0, { 20, 20 } },
        { 6, { 260, 20 } },
        { 7, { 20, 20 + keyHeight } },
        { 19, { 220, 20 + 2 * keyHeight } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(keys.at(c.index)->frame(), (Rect { c.origin.x, c.origin.y, keyWidth, keyHeight }));
    }
    // The delete key takes the last slot, column 6 of row 2: x = 260, and y = 154 − keyHeight = 20
    // + 2 × keyHeight.
    EXPECT_EQ(page->deleteButton()->frame(), (Rect { 260, 154 - keyHeight, keyWidth, keyHeight }));
    EXPECT_EQ(page->subviews().front(), page->deleteButton());

    // The delete key's place is no emotion key.
    EXPECT_EQ(page->emotionButtonWithLocation({ 270, 150 }), nullptr);
    EXPECT_EQ(page->emotionButtonWithLocation({ 25, 25 }), keys[0]);
    EXPECT_EQ(page->emotionButtonWithLocation({ 5, 5 }), nullptr);
}

TEST_F(EmotionKeyboardTest, LongPressPreviewsTheKeyUnderTheFingerAndChoosesItOnRelease)
{
    openEmotionKeyboard();
    auto page = showing()->pageViews().at(0);
    auto keys = page->emotionButtons();
    auto press = page->gestureRecognizers().at(0);
    auto centre = [](const std::shared_ptr<HWEmotionButton>& key) { return Point { key->frame().midX(), key->frame().midY() }; };

    // The page's first recognizer is the long press; Began shows a preview of the key under the
    // point.
    press->simulate(GestureState::Began, centre(keys[0]));
    auto preview = page->popView();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->superview());
    EXPECT_EQ(preview->emotionButton()->emotion()->png.str(), "emotion_default_01");
    // Centred on the key, its bottom at the key's middle.
    auto keyFrame = keys[0]->frameInWindow();
    EXPECT_DOUBLE_EQ(preview->frameInWindow().midX(), keyFrame.midX());
    EXPECT_DOUBLE_EQ(preview->frameInWindow().maxY(), keyFrame.midY());

    // Moving to key 8 swaps the previewed emotion; Ended there removes the preview and inserts
    // that emotion.
    press->simulate(GestureState::Changed, centre(keys[8]));
    EXPECT_EQ(preview->emotionButton()->emotion()->png.str(), "emotion_default_09");
    press->simulate(GestureState::Ended, centre(keys[8]));
    EXPECT_EQ(preview->superview(), nullptr);
    EXPECT_EQ(host->textView->fullText(), "[挤眼]");

    // A press that ends on no key chooses nothing.
    press->simulate(GestureState::Began, centre(keys[1]));
    // Ending on the delete key's area chooses nothing, and the recents still hold only the one
    // earlier choice.
    press->simulate(GestureState::Ended, { 300, 150 });
    EXPECT_EQ(preview->superview(), nullptr);
    EXPECT_EQ(host->textView->fullText(), "[挤眼]");
    EXPECT_EQ(HWEmotionTool::recentEmotions().size(), 1u);
}

TEST_F(EmotionKeyboardTest, EmptyAndSmallSetsMakeTheirPages)
{
    // No recent emotions yet: the recent list has no page and no dots.
    openEmotionKeyboard();
    ASSERT_TRUE(tap("最近"));
    EXPECT_TRUE(showing()->pageViews().empty());
    EXPECT_FALSE(showing()->pageControl()->showsDots());

    auto defaults = HWEmotionTool::defaultEmotions();
    struct Case {
        std::size_t count;
        std::vector<std::size_t> keysPerPage;
        bool dots;
    };
    // A page holds at most 20 keys, and dots show only with more than one page. So 20 gives one
    // page without dots, and 21 gives pages of 20 and 1 with dots. Every page has its own delete
    // key, and the content width is 320 per page, or 0 when there are no emotions.
    const Case cases[] = {
        { 0, {}, false },
        { 1, { 1 }, false },
        { 20, { 20 }, false },
        { 21, { 20, 1 }, true },
        { 24, { 20, 4 }, true },
    };
    // One list, 179 high, built outside the keyboard and reused for every case, so setEmotions
    // must rebuild its pages each time.
    auto list = std::make_shared<HWEmotionListView>(Rect { 0, 0, 320, 179 });
    for (auto& c : cases) {
        SCOPED_TRACE(c.count);
        list->setEmotions(RecordList<HWEmotion>(defaults.begin(), defaults.begin() + static_cast<long>(c.count)));
        std::vector<std::size_t> shape;
        for (auto& page : list->pageViews()) {
            shape.push_back(page->emotionButtons().size());
            EXPECT_TRUE(page->deleteButton());
        }
        EXPECT_EQ(shape, c.keysPerPage);
        EXPECT_EQ(list->pageControl()->showsDots(), c.dots);
        EXPECT_EQ(list->scrollView()->contentSize().width, 320.0 * static_cast<double>(c.keysPerPage.size()));
    }
}

TEST_F(EmotionKeyboardTest, AKeyboardShowsEmojiUntilATabBarTakesIt)
{
    auto keyboard = std::make_shared<HWEmotionKeyboard>(Rect { 0, 0, 320, 216 });
    // Without a tab bar, the emoji list shows and fills the whole keyboard.
    EXPECT_EQ(keyboard->showingListView(), keyboard->emojiListView());
    keyboard->layoutIfNeeded();
    EXPECT_EQ(keyboard->showingListView()->frame(), (Rect { 0, 0, 320, 216 }));

    auto tabs = std::make_shared<HWEmotionTabBar>(Rect { 0, 0, 320, 37 });
    // Setting the keyboard as the tab bar's delegate selects the default tab, which switches the
    // keyboard to the default list.
    tabs->setDelegate(keyboard);
    EXPECT_EQ(keyboard->showingListView(), keyboard->defaultListView());
    EXPECT_EQ(tabs->selectedBtn()->tag(), HWEmotionTabBar::Default);
    tabs->layoutIfNeeded();
    // Tabs are 80 wide, 320 / 4, so tag 3 sits at x = 240.
    EXPECT_EQ(tabs->buttonWithTag(3)->frame(), (Rect { 240, 0, 80, 37 }));

    // A tag that names no list only takes the list away.
    keyboard->emotionTabBar(*tabs, 7);
    EXPECT_EQ(keyboard->showingListView(), nullptr);
    EXPECT_TRUE(keyboard->subviews().empty());
}

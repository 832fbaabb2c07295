/*
 * Checks the compose text view, its placeholder, emotion insertion and the compose toolbar against
 * a ComposeHost that ComposeTester shows. Most tests work on host->textView directly: they set
 * text and selection, then read back text(), fullText() and selectedRange(). typeText and the
 * named taps go through the driver as a user would, and runOwnWork lets pending work finish before
 * the checks. The toolbar tests build a toolbar of their own with a recording delegate, so the
 * taps they see are only their own.
 */
#include "compose/ComposeHost.h"
#include "support/app/AppTester.h"

#include "base/PKConfig.h"
#include "compose/HWEmotionAttachment.h"
#include "compose/HWEmotionTool.h"
#include "compose/HWTextPart.h"
#include "compose/TextViewExtension.h"

#include "platform/runtime/RunLoop.h"
#include "platform/ui/TextMeasure.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Renderer.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {


// Builds a picture emotion. chs is the text fullText() gives back for it, and png is the image
// name the attachment shows, as the tests below check.
std::shared_ptr<HWEmotion> pictureEmotion(const char* chs, const char* png)
{
    auto emotion = std::make_shared<HWEmotion>();
    emotion->chs = chs;
    emotion->png = png;
    return emotion;
}

// Builds an emoji emotion from its code string. chs is optional, and the insertion cases expect
// the emoji character itself, not chs, in both text() and fullText().
std::shared_ptr<HWEmotion> emojiEmotion(const char* code, const char* chs = nullptr)
{
    auto emotion = std::make_shared<HWEmotion>();
    emotion->code = code;
    if (chs)
        emotion->chs = chs;
    return emotion;
}

// Records each reported button type in tap order, so a test can compare the whole sequence at
// once.
class RecordingToolbarDelegate : public HWComposeToolbarDelegate {
public:
    void composeToolbar(HWComposeToolbar&, int type) override { types.push_back(type); }
    std::vector<int> types;
};

class ComposeTextTest : public ComposeTester {
protected:
    // Types into the compose text as a user does (the finder reads no
    // placeholder of a text view, so it is found by its kind).
    bool typeText(const std::string& value)
    {
        auto result = driver.type(Query::type("YMEmotionTextViiew"), value);
        EXPECT_TRUE(result.ok()) << result.error;
        // Lets the typing's follow-up work run before the caller checks the placeholder or the
        // responder state.
        runOwnWork();
        return result.ok();
    }

};

}

TEST_F(ComposeTextTest, PlaceholderShowsOnlyWhileTheViewIsEmpty)
{
    auto label = host->textView->placeHolderLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(host->textView->subviews().front(), label);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), ComposeHost::kPlaceHolder);
    // The expected frame is the placeholder measured in the 18-point system font, placed at 5,5.
    // The bound is 10 less than the view's width, as the 110 → 100 case in the next test also
    // shows.
    auto needed = measureText(ComposeHost::kPlaceHolder, Font::system(18), { 310, 310 });
    EXPECT_EQ(label->frame(), (Rect { 5, 5, needed.width, needed.height }));

    ASSERT_TRUE(typeText("a"));
    EXPECT_TRUE(label->isHidden());
    // Deleting the only character empties the view, so the label must show again.
    host->textView->userDeletesBackward();
    EXPECT_FALSE(label->isHidden());

    // Set from code, as text or attributed text.
    host->textView->setText("草稿");
    EXPECT_TRUE(label->isHidden());
    // An empty attributed string counts as empty, just as empty plain text does.
    host->textView->setAttributedText({});
    EXPECT_FALSE(label->isHidden());

    // A placeholder given to a view that holds text does not lie over it.
    host->textView->setText("已有内容");
    // Changing the placeholder while text is present must leave the label hidden; the new
    // placeholder appears only once the view is emptied.
    host->textView->setPlaceHolder("新的提示");
    EXPECT_TRUE(label->isHidden());
    host->textView->setText("");
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), "新的提示");

    // An empty placeholder shows nothing.
    host->textView->setPlaceHolder("");
    EXPECT_TRUE(label->isHidden());
}

TEST_F(ComposeTextTest, FontAndColourReachThePlaceholder)
{
    auto label = host->textView->placeHolderLabel();
    host->textView->setFont(Font::system(20));
    EXPECT_EQ(label->font(), Font::system(20));
    host->textView->setPlaceHolderColor(Color::rgb(255, 0, 0));
    EXPECT_EQ(label->textColor(), Color::rgb(255, 0, 0));

    // The label is measured again for the view's width.
    host->textView->setWidth(110);
    host->textView->setFont(Font::system(15));
    // After setWidth(110) the bound is 100, and the refit happens on the next setFont call. The
    // size is still expected in the 18-point font, not the 15 just set.
    auto needed = measureText(ComposeHost::kPlaceHolder, Font::system(18), { 100, 100 });
    EXPECT_EQ(label->frame().size, needed);
}

TEST_F(ComposeTextTest, EmotionsGoInAtTheCursorAndPlainTextPutsTheirTextBack)
{
    auto view = host->textView;
    auto smile = pictureEmotion("[微笑]", "emotion_default_01");
    struct Case {
        const char* name;
        std::string before;
        TextRange selection;
        std::shared_ptr<HWEmotion> emotion;
        std::string text;
        std::string fullText;
        std::size_t cursor;
    };
    // Each case starts from `before` with `selection` set, then inserts. text() must show pictures
    // as attachment characters, fullText() must show their chs, and the cursor must collapse right
    // after the insertion. For the picture between a and b the cursor goes from 1 to 2, so the
    // attachment counts as one position. Replacing {1, 2} in "abcd" drops "bc". An emotion with
    // neither png nor code, or a null one, changes nothing and leaves the cursor at 1.
    const Case cases[] = {
        { "picture between a and b", "ab", { 1, 0 }, smile, "a" + kPicture + "b", "a[微笑]b", 2 },
        { "emoji stays a character", "ab", { 2, 0 }, emojiEmotion("0x1f60a", "[笑脸]"), "ab\U0001F60A", "ab\U0001F60A", 3 },
        { "selection is replaced", "abcd", { 1, 2 }, smile, "a" + kPicture + "d", "a[微笑]d", 2 },
        { "neither picture nor code", "ab", { 1, 0 }, std::make_shared<HWEmotion>(), "ab", "ab", 1 },
        { "no emotion", "ab", { 1, 0 }, nullptr, "ab", "ab", 1 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->setText(c.before);
        view->setSelectedRange(c.selection);
        view->insertEmotion(c.emotion);
        EXPECT_EQ(view->text(), c.text);
        EXPECT_EQ(view->fullText(), c.fullText);
        EXPECT_EQ(view->selectedRange(), (TextRange { c.cursor, 0 }));
    }
}

TEST_F(ComposeTextTest, PicturesSitOnTheLineInTheViewsFont)
{
    auto view = host->textView;
    view->setFont(Font::system(20));
    view->setText("x");
    view->insertEmotion(pictureEmotion("[哈哈]", "emotion_default_03"));
    view->insertEmotion(pictureEmotion("[哈哈]", "emotion_default_03"));
    // Text "x" plus two pictures must give three runs: the text run, then one run per picture,
    // with index 1 being the first picture.
    const auto& runs = view->attributedText().runs();
    ASSERT_EQ(runs.size(), 3u);
    auto attachment = std::dynamic_pointer_cast<HWEmotionAttachment>(runs[1].attachmentObject);
    ASSERT_TRUE(attachment);
    // Each picture is a square whose side is the line height of the view's font, with a y of -4.
    double side = Font::system(20).lineHeight();
    EXPECT_EQ(attachment->bounds, (Rect { 0, -4, side, side }));
    ASSERT_TRUE(attachment->image);
    EXPECT_EQ(attachment->image->name(), "emotion_default_03");
    EXPECT_EQ(runs[0].font, Font::system(20));
    EXPECT_EQ(view->fullText(), "x[哈哈][哈哈]");
    EXPECT_TRUE(host->placeHolderHidden());

    // A user types on after the pictures; the text keeps them.
    ASSERT_TRUE(view->userTypes("!"));
    EXPECT_EQ(view->fullText(), "x[哈哈][哈哈]!");
}

TEST_F(ComposeTextTest, InsertingAttributedTextRunsTheBlockOnTheWholeEditedText)
{
    auto view = host->textView;
    view->setText("hello");
    view->setSelectedRange({ 5, 0 });
    AttributedString inserted(" world", Font::system(30));
    std::string seen;
    // The block gets the whole text after the insertion, not only the inserted part, and may
    // change it in place. Colouring 0..SIZE_MAX here must reach every run.
    insertAttributedText(*view, inserted, [&](AttributedString& edited) {
        seen = edited.plainText();
        edited.setColor(Color::rgb(255, 0, 0), 0, SIZE_MAX);
    });
    EXPECT_EQ(seen, "hello world");
    EXPECT_EQ(view->text(), "hello world");
    // The cursor lands after the insert: 5 + 6 for " world" = 11.
    EXPECT_EQ(view->selectedRange(), (TextRange { 11, 0 }));
    for (auto& run : view->attributedText().runs())
        EXPECT_EQ(run.color, Color::rgb(255, 0, 0));

    // Replacing the selected "hello" (0, 5) with "bye" leaves "bye world" and the cursor at 0 + 3
    // = 3; no block is given here.
    view->setSelectedRange({ 0, 5 });
    insertAttributedText(*view, AttributedString("bye"));
    EXPECT_EQ(view->text(), "bye world");
    EXPECT_EQ(view->selectedRange(), (TextRange { 3, 0 }));
}

TEST_F(ComposeTextTest, ToolbarDrawsItsBackgroundPicture)
{
    auto toolbar = std::make_shared<HWComposeToolbar>(Rect { 0, 0, 320, 44 });
    toolbar->layoutIfNeeded();
    // At scale 2, pixel (600, 60) is point (300, 30): right of the buttons, at mid-height.
    Canvas canvas({ 320, 44 }, 2);
    Renderer::drawTree(canvas, *toolbar);
    // Right of the buttons, the bar shows its picture (a placeholder tile
    // while only its name is known), not nothing.
    Color shown = canvas.pixel(600, 60);
    // Opaque and not near-white means something was drawn there.
    EXPECT_GT(shown.alpha, 0.9);
    EXPECT_LT(shown.red, 0.95);
}

TEST_F(ComposeTextTest, ToolbarButtonsShareTheBarAndReportTheirType)
{
    auto toolbar = std::make_shared<HWComposeToolbar>(Rect { 0, 0, 320, 44 });
    auto recorder = std::make_shared<RecordingToolbarDelegate>();
    toolbar->setDelegate(recorder);
    // A third button with tag 9 joins the two the toolbar makes itself.
    auto extra = toolbar->setupBtn("compose_emotion_delete", "compose_emotion_delete_highlighted", 9);
    toolbar->layoutIfNeeded();
    ASSERT_EQ(toolbar->subviews().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(toolbar->subviews()[i]->frame(), (Rect { 64.0 * static_cast<double>(i), 0, 64, 44 }));
    EXPECT_EQ(extra->tag(), 9);

    for (auto& button : toolbar->subviews())
        std::static_pointer_cast<Button>(button)->simulateTap();
    // Taps report the buttons' tags in subview order: the two built-in ones (4, 5), then the extra
    // 9.
    EXPECT_EQ(recorder->types, (std::vector<int> { 4, 5, 9 }));

    auto emotionButton = toolbar->emotionButton();
    // The emotion button swaps both its normal and its highlighted image between the keyboard pair
    // and the emoticon pair.
    toolbar->setShowKeyboardButton(true);
    EXPECT_EQ(emotionButton->imageForState(ControlState::Normal)->name(), "compose_keyboardbutton_background");
    EXPECT_EQ(emotionButton->imageForState(ControlState::Highlighted)->name(), "compose_keyboardbutton_background_highlighted");
    toolbar->setShowKeyboardButton(false);
    EXPECT_EQ(emotionButton->imageForState(ControlState::Normal)->name(), "compose_emoticonbutton_background");
    EXPECT_EQ(emotionButton->imageForState(ControlState::Highlighted)->name(), "compose_emoticonbutton_background_highlighted");

    // Without a delegate a tap does nothing.
    toolbar->setDelegate({});
    // simulateTap still succeeds; only the delegate call is skipped, so the count stays at 3.
    EXPECT_TRUE(std::static_pointer_cast<Button>(toolbar->subviews()[1])->simulateTap());
    EXPECT_EQ(recorder->types.size(), 3u);
}

TEST_F(ComposeTextTest, DoneOnTheToolbarEndsEditing)
{
    ASSERT_TRUE(typeText("好"));
    EXPECT_TRUE(host->textView->isFirstResponder());
    // The done button is found by its title. Once editing ends, the toolbar, being the text view's
    // input accessory, leaves the screen as well.
    ASSERT_TRUE(tap("完成"));
    EXPECT_FALSE(host->textView->isFirstResponder());
    EXPECT_FALSE(isShown("完成"));
}

TEST_F(ComposeTextTest, TextPartDescribesItselfWithItsRange)
{
    // The two flags come in the order special, then emotion, as the checks below show.
    // description() joins the text and the range in braces.
    HWTextPart part { "[微笑]", { 3, 4 }, false, true };
    EXPECT_EQ(part.description(), "[微笑] - {3, 4}");
    EXPECT_TRUE(part.isEmotion());
    EXPECT_FALSE(part.isSpecical());
}

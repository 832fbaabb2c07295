// The screen as it is drawn: backgrounds, corners, borders, clipping,
// hidden and transparent views, text inside its frame, runs of two colours,
// disabled buttons, pictures and asset placeholders, lists that draw only
// their visible rows, the HUD in the middle, and the screenshot command.
// Probes look at a few pixels each, never at a whole picture.

#include "support/draw/Probes.h"

#include "platform/device/MapView.h"
#include "platform/foundation/Image.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/shell/ScreenReader.h"
#include "platform/shell/Driver.h"
#include "platform/shell/Shell.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace platform;
using namespace drawtest;

namespace {

// A screen whose views the test builds, on a sheet just below the bar (the
// screen's view runs up under it).
class Board : public ViewController {
public:
    // Runs when the controller's view is first loaded. The sheet starts at the bar's content top
    // and is shorter by the same amount, so it ends at the foot of the screen's view.
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::white());
        sheet_ = std::make_shared<View>(Rect { 0, NavigationBar::kContentTop, view()->width(), view()->height() - NavigationBar::kContentTop });
        view()->addSubview(sheet_);
    }
    // Returns the same pointer with its own type, so a test can add a Label or Button and go on
    // calling that type's members on the result.
    template<typename V>
    std::shared_ptr<V> add(std::shared_ptr<V> view)
    {
        sheet()->addSubview(view);
        return view;
    }
    // Asking for view() first loads the controller's view if it has not been loaded, which runs
    // viewDidLoad and makes sheet_. Only then is sheet_ returned.
    const std::shared_ptr<View>& sheet()
    {
        this->view();
        return sheet_;
    }

private:
    std::shared_ptr<View> sheet_;
};

// Each test starts from a fresh board under a navigation controller in a key window, with a manual
// clock set to one fixed instant. Tests draw that window and probe a few pixels of the picture.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setCurrent(std::make_shared<ManualClock>(1456794307));
        board = std::make_shared<Board>();
        board->setTitle("画板");
        navigation = std::make_shared<NavigationController>(board);
        window = std::make_shared<Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    // Renders the whole window into a canvas the caller owns; probes address it in window points.
    std::unique_ptr<Canvas> draw() { return Renderer::capture(*window); }

    // A point of the board in window points.
    Point onBoard(double x, double y) const { return board->sheet()->convertPointToWindow({ x, y }); }
    // Converts a board rectangle into window points, the frame that probes of the picture use.
    Rect onBoard(Rect rect) const { return board->sheet()->convertRectToWindow(rect); }

    std::shared_ptr<Board> board;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<Window> window;
};

// The colours most probes compare against.
const Color kWhite = Color::white();
const Color kRed = Color::rgb(255, 0, 0);
const Color kBlue = Color::rgb(0, 0, 255);

// At scale two each point is two pixels square, so the 320 by 568 point screen gives 640 by 1136
// pixels.
TEST_F(Drawing, PictureIsTheScreenAtScaleTwo)
{
    auto picture = draw();
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_EQ(picture->pixelHeight(), 1136);
}

TEST_F(Drawing, BackgroundsCornersBordersHiddenAndAlpha)
{
    // The view has a corner radius of 20 on a 100 by 50 frame. The probe one point in from its top
    // left corner lies outside the arc and shows the white behind.
    auto rounded = board->add(std::make_shared<View>(Rect { 10, 10, 100, 50 }));
    rounded->setBackgroundColor(kRed);
    rounded->setCornerRadius(20);
    // The border is 2 points of black. One point in from the left edge is border, and five points
    // in is the white fill.
    auto bordered = board->add(std::make_shared<View>(Rect { 150, 10, 100, 50 }));
    bordered->setBackgroundColor(kWhite);
    bordered->setBorderWidth(2);
    bordered->setBorderColor(Color::black());
    auto hidden = board->add(std::make_shared<View>(Rect { 10, 80, 100, 50 }));
    hidden->setBackgroundColor(kRed);
    hidden->setHidden(true);
    // Blue at alpha 0.5 over white blends to 0.5 × 255 + 0.5 × 255 ≈ 128 in red and green, with
    // blue staying 255. That is the colour the probe expects.
    auto faint = board->add(std::make_shared<View>(Rect { 150, 80, 100, 50 }));
    faint->setBackgroundColor(kBlue);
    faint->setAlpha(0.5);
    // A child that runs past its parent shows only where the parent does not
    // clip.
    auto clipping = board->add(std::make_shared<View>(Rect { 10, 150, 100, 50 }));
    clipping->setClipsToBounds(true);
    auto open = board->add(std::make_shared<View>(Rect { 150, 150, 100, 50 }));
    // The child sits at (50, 25) of its parent. Under the clipping parent it covers board x 60 to
    // 160 and y 175 to 225, so it runs 25 points below the parent, which ends at y 200. Under the
    // open parent it runs from x 200, so the probe at (220, 210) finds it.
    for (auto& parent : { clipping, open }) {
        auto child = std::make_shared<View>(Rect { 50, 25, 100, 50 });
        child->setBackgroundColor(kRed);
        parent->addSubview(child);
    }
    auto picture = draw();

    struct Probe {
        const char* what;
        Point point;
        Color expected;
    };
    const Probe probes[] = {
        { "the middle of a rounded view", onBoard(60, 35), kRed },
        { "a rounded view's corner", onBoard(11, 11), kWhite },
        { "a border", onBoard(151, 35), Color::black() },
        { "inside the border", onBoard(155, 35), kWhite },
        { "a hidden view", onBoard(60, 105), kWhite },
        { "a half transparent view over white", onBoard(200, 105), Color::rgb(128, 128, 255) },
        { "a child inside a clipping parent", onBoard(80, 190), kRed },
        { "a child past a clipping parent", onBoard(80, 210), kWhite },
        { "a child past a parent that does not clip", onBoard(220, 210), kRed },
    };
    // Each probe allows 2/255 per channel for rounding in blends.
    for (auto& probe : probes)
        EXPECT_TRUE(near(at(*picture, probe.point), probe.expected, 2 / 255.0)) << probe.what << ": " << at(*picture, probe.point);
}

namespace {

// The buttons of a dialog by their titles.
std::map<std::string, std::shared_ptr<Button>> dialogButtons(View& dialog)
{
    // The map is keyed by current title, so when two buttons share a title only the later one is
    // kept.
    std::map<std::string, std::shared_ptr<Button>> buttons;
    for (auto& view : dialog.allDescendants()) {
        if (auto button = std::dynamic_pointer_cast<Button>(view))
            buttons[button->currentTitle()] = button;
    }
    return buttons;
}

// The grey of the hairlines in dialogs and tables.
const Color kHairline = Color::rgb(200, 199, 204);

}

// Alerts and sheets in the platform's standard look, drawn where their
// buttons are touched: a hairline between buttons (one pixel at the
// screen's scale), the sheet's cancel button in a block of its own with
// the dimmed screen between the blocks, the cancel button's title bold; and
// a finger sent to a button by its title lands inside the button as drawn.
TEST_F(Drawing, DialogsDrawAHairlineBetweenButtonsAndSetTheCancelApart)
{
    // Each action records its own title, so the list shows which handler a tap reached and how
    // often.
    std::vector<std::string> pressed;
    auto press = [&](std::string title) { return [&pressed, title] { pressed.push_back(title); }; };
    auto sheet = AlertController::create("上传图片", {}, AlertControllerStyle::ActionSheet);
    sheet->addAction({ "拍照", AlertActionStyle::Default, press("拍照") });
    sheet->addAction({ "从相册选择", AlertActionStyle::Default, press("从相册选择") });
    sheet->addAction({ "取消", AlertActionStyle::Cancel, press("取消") });
    sheet->show();
    auto buttons = dialogButtons(*sheet->view());
    ASSERT_EQ(buttons.size(), 3u);
    Rect camera = buttons["拍照"]->frameInWindow();
    Rect library = buttons["从相册选择"]->frameInWindow();
    Rect cancel = buttons["取消"]->frameInWindow();
    // At scale two a pixel row is half a point. So y + 0.25 is the middle of a button's top pixel
    // row, y + 0.75 is the row under it and y − 0.25 the row over it. Hairline, white, white
    // therefore means a line exactly one pixel thick along the top of the photo and library
    // buttons.
    auto picture = draw();
    // Beside the titles, which stand in the buttons' middles.
    double x = camera.minX() + 12;
    for (double y : { camera.minY(), library.minY() }) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(near(at(*picture, { x, y + 0.25 }), kHairline, 4 / 255.0)) << at(*picture, { x, y + 0.25 });
        EXPECT_TRUE(near(at(*picture, { x, y + 0.75 }), kWhite)) << at(*picture, { x, y + 0.75 });
        EXPECT_TRUE(near(at(*picture, { x, y - 0.25 }), kWhite)) << at(*picture, { x, y - 0.25 });
    }
    EXPECT_TRUE(near(at(*picture, { x, cancel.minY() + 0.25 }), kWhite)) << "no hairline over a block of its own";
    // The cancel block stands at least 8 points below the library button. That leaves room for the
    // dimness probe taken halfway between them.
    ASSERT_GE(cancel.minY() - library.maxY(), 8);
    EXPECT_LT(luminance(at(*picture, { x, (library.maxY() + cancel.minY()) / 2 })), 0.8) << "the dimmed screen between the blocks";
    EXPECT_TRUE(buttons["取消"]->titleLabel()->font().bold);
    EXPECT_FALSE(buttons["拍照"]->titleLabel()->font().bold);

    // The driver finds the button by its title text and taps at the element's touch point. That
    // point must lie inside the frame as drawn, and the tap must reach the library action alone.
    Driver driver;
    for (const char* title : { "从相册选择" }) {
        auto found = driver.find(Query::text(title));
        ASSERT_TRUE(found.ok()) << found.error;
        EXPECT_TRUE(library.contains(found.element.touchPoint()));
        EXPECT_TRUE(driver.tap(found.element).ok());
    }
    EXPECT_EQ(pressed, std::vector<std::string> { "从相册选择" });

    // An alert of two buttons sets them side by side, a hairline over them
    // and one between them; its cancel button's title is bold.
    auto alert = std::make_shared<AlertView>("提示", "确定删除?", std::weak_ptr<AlertViewDelegate> {}, "取消", std::vector<std::string> { "确定" });
    alert->show();
    auto alertButtons = dialogButtons(*alert);
    ASSERT_EQ(alertButtons.size(), 2u);
    Rect no = alertButtons["取消"]->frameInWindow();
    Rect yes = alertButtons["确定"]->frameInWindow();
    // Equal tops and touching edges put the two buttons in one row, with cancel on the left.
    EXPECT_EQ(no.minY(), yes.minY());
    EXPECT_EQ(no.maxX(), yes.minX());
    picture = draw();
    // The probe sits 8 points below the buttons' top, clear of the horizontal hairline. At
    // yes.minX + 0.25, the first pixel column of the right button, stands the vertical hairline;
    // one point further in is white again.
    double y = yes.minY() + 8;
    EXPECT_TRUE(near(at(*picture, { yes.minX() + 0.25, y }), kHairline, 4 / 255.0)) << at(*picture, { yes.minX() + 0.25, y });
    EXPECT_TRUE(near(at(*picture, { yes.minX() + 1, y }), kWhite)) << at(*picture, { yes.minX() + 1, y });
    EXPECT_TRUE(near(at(*picture, { yes.minX() + 8, yes.minY() + 0.25 }), kHairline, 4 / 255.0));
    EXPECT_TRUE(alertButtons["取消"]->titleLabel()->font().bold);
    EXPECT_FALSE(alertButtons["确定"]->titleLabel()->font().bold);
    // Dismisses the alert before the test ends.
    alert->dismiss();
}

TEST_F(Drawing, LabelTextLandsInsideItsFrameWhereItsAlignmentPutsIt)
{
    struct Case {
        const char* text;
        TextAlignment alignment;
        LineBreakMode lineBreak;
        int lines;
    };
    const Case cases[] = {
        { "左边的字", TextAlignment::Left, LineBreakMode::TruncatingTail, 1 },
        { "中间", TextAlignment::Center, LineBreakMode::TruncatingTail, 1 },
        { "右边 ¥90.00", TextAlignment::Right, LineBreakMode::TruncatingTail, 1 },
        // Far longer than its frame: cut short, never spilling out.
        { "这是一段很长很长的文字，远远超过了标签的宽度，必须截断", TextAlignment::Left, LineBreakMode::TruncatingTail, 1 },
        { "这是一段很长很长的文字，远远超过了标签的宽度，也不能画到外面", TextAlignment::Left, LineBreakMode::Clip, 1 },
        { "两行的文字会换行到第二行然后在第二行的末尾截断掉后面的部分", TextAlignment::Left, LineBreakMode::TruncatingTail, 2 },
    };
    // Stacks the labels down the board. Each is as tall as its lines and sits 12 points below the
    // one before.
    std::vector<std::shared_ptr<Label>> labels;
    double y = 10;
    for (auto& c : cases) {
        auto label = board->add(std::make_shared<Label>(c.text, Font::system(15)));
        // The two-line case gets two line heights, so its second line has room; the others are one
        // line tall.
        double height = Font::system(15).lineHeight() * c.lines;
        label->setFrame({ 20, y, 200, height });
        label->setTextAlignment(c.alignment);
        label->setLineBreakMode(c.lineBreak);
        label->setNumberOfLines(c.lines);
        labels.push_back(label);
        y += height + 12;
    }
    auto picture = draw();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        Rect frame = onBoard(labels[i]->frame());
        // Look well around the frame: nothing of the text may be outside it.
        Rect around { frame.x() - 15, frame.y() - 5, frame.width() + 30, frame.height() + 10 };
        // boxOf gives the bounding box of the matching pixels in the area, or nothing when none
        // match.
        auto ink = boxOf(*picture, around, isDark);
        ASSERT_TRUE(ink) << cases[i].text;
        EXPECT_TRUE(inside(*ink, frame)) << cases[i].text << ": ink " << *ink << " frame " << frame;
        // Left and right alignment allow 3 points between the ink and the frame's edge for a
        // glyph's blank margin. Centred text must sit within 2 points of the frame's middle.
        switch (cases[i].alignment) {
        case TextAlignment::Left:
            EXPECT_LT(ink->minX() - frame.minX(), 3) << cases[i].text;
            break;
        case TextAlignment::Right:
            EXPECT_LT(frame.maxX() - ink->maxX(), 3) << cases[i].text;
            break;
        default:
            EXPECT_NEAR(ink->midX(), frame.midX(), 2) << cases[i].text;
        }
        // More than 20 points of ink height means a second line was drawn under the first.
        if (cases[i].lines == 2) {
            EXPECT_GT(ink->height(), 20) << "both lines are drawn";
        }
    }
}

TEST_F(Drawing, RunsOfAnAttributedLabelKeepTheirOwnColours)
{
    // The prefix is grey 153, which is 0.6 in every channel: red equals blue and luminance is
    // under 0.8. The amount's theme colour has blue 220 over red 0, about 0.86 apart, well past
    // the 0.4 the theme test asks.
    AttributedString text("折后(9.0折):", Font::system(12), Color::rgb(153, 153, 153));
    text.appendText(" ￥90.00", Font::system(17), Color::rgb(0, 175, 220));
    auto label = board->add(std::make_shared<Label>());
    label->setAttributedText(text);
    label->setFrame({ 20, 20, 200, 24 });
    auto picture = draw();
    Rect frame = onBoard(label->frame());
    auto isGrey = [](Color c) { return c.alpha > 0.5 && std::abs(c.red - c.blue) < 0.05 && luminance(c) < 0.8; };
    auto isTheme = [](Color c) { return c.alpha > 0.5 && c.blue - c.red > 0.4; };
    // Each colour is boxed on its own. The grey box's right edge must come before the theme box's
    // left edge, or within one point of it.
    auto grey = boxOf(*picture, frame, isGrey);
    auto theme = boxOf(*picture, frame, isTheme);
    ASSERT_TRUE(grey);
    ASSERT_TRUE(theme);
    // The grey prefix stands before the coloured amount.
    EXPECT_LT(grey->maxX(), theme->minX() + 1);
}

TEST_F(Drawing, DisabledButtonLooksDimmerThanAnEnabledOne)
{
    std::shared_ptr<Button> buttons[2];
    for (int i = 0; i < 2; ++i) {
        // Two equal buttons sit 60 points apart, each with a 4 by 4 image of solid theme colour as
        // its background. The first probe shows that image covering the frame.
        buttons[i] = board->add(std::make_shared<Button>(Rect { 20, 20 + 60.0 * i, 200, 44 }));
        buttons[i]->setBackgroundImage(Image::solid(4, 4, Color::rgb(0, 175, 220)));
        buttons[i]->setTitle("获取验证码");
        buttons[i]->setTitleColor(kWhite);
    }
    buttons[1]->setEnabled(false);
    auto picture = draw();
    // Each probe is 5 points in from its button's top left corner, clear of the centred title.
    Color enabled = at(*picture, onBoard(25, 25));
    Color disabled = at(*picture, onBoard(25, 85));
    // The theme colour has red 0, so a disabled red above 0.3 shows the fill washed toward the
    // white behind.
    EXPECT_TRUE(near(enabled, Color::rgb(0, 175, 220))) << enabled;
    // Washed towards the white behind it.
    EXPECT_GT(disabled.red, enabled.red + 0.3) << disabled;
    // The titles show on both.
    EXPECT_TRUE(boxOf(*picture, onBoard(buttons[0]->frame()), [](Color c) { return luminance(c) > 0.95; }));
}

TEST_F(Drawing, PicturesFromPixelsAndAssetsAsPlaceholdersOfTheirSize)
{
    Image::registerAsset("draw_tile", { 40, 20 });
    auto photo = board->add(std::make_shared<ImageView>(Rect { 20, 20, 60, 60 }));
    // Four opaque red RGBA pixels, row by row: 2 × 2 × 4 = 16 bytes.
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 4; ++i)
        pixels.insert(pixels.end(), { 255, 0, 0, 255 });
    photo->setImage(Image::fromBitmap(2, 2, pixels));
    auto tile = board->add(std::make_shared<ImageView>(Rect { 100, 20, 100, 100 }));
    tile->setImage(Image::named("draw_tile"));
    // Center mode keeps the asset at its own size in the middle of the 100-point frame. The box of
    // non-white ink is therefore 40 by 20 and shares the frame's centre.
    tile->setContentMode(ContentMode::Center);
    auto picture = draw();
    // The 2 by 2 bitmap fills the 60-point view, so the view's middle is red.
    EXPECT_TRUE(near(at(*picture, onBoard(50, 50)), kRed)) << at(*picture, onBoard(50, 50));
    auto placeholder = boxOf(*picture, onBoard(tile->frame()), [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.95; });
    ASSERT_TRUE(placeholder);
    EXPECT_NEAR(placeholder->width(), 40, 1) << *placeholder;
    EXPECT_NEAR(placeholder->height(), 20, 1) << *placeholder;
    EXPECT_NEAR(placeholder->midX(), onBoard(tile->frame()).midX(), 1);
    EXPECT_NEAR(placeholder->midY(), onBoard(tile->frame()).midY(), 1);
}

TEST_F(Drawing, FieldShowsItsPlaceholderPaleAndItsTextDark)
{
    auto field = board->add(std::make_shared<TextField>(Rect { 20, 20, 200, 30 }));
    field->setPlaceholder("请输入手机号");
    auto secure = board->add(std::make_shared<TextField>(Rect { 20, 70, 200, 30 }));
    secure->setSecureTextEntry(true);
    secure->setText("123456");
    // Pale here means opaque and not white. The placeholder must match this and also fail isDark.
    auto pale = [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.9; };
    auto empty = draw();
    auto placeholderInk = boxOf(*empty, onBoard(field->frame()), pale);
    ASSERT_TRUE(placeholderInk);
    EXPECT_FALSE(boxOf(*empty, onBoard(field->frame()), isDark)) << "a placeholder is not dark";
    auto dots = boxOf(*empty, onBoard(secure->frame()), isDark);
    ASSERT_TRUE(dots) << "secure text shows as dots";
    // Six dots stay under 8 points tall, where digits would stand taller.
    EXPECT_LT(dots->height(), 8) << "dots, not letters: " << *dots;

    // Once text is set, the placeholder gives way to dark text.
    field->setText("13800000000");
    auto typed = draw();
    EXPECT_TRUE(boxOf(*typed, onBoard(field->frame()), isDark));
}

// A row that counts how often it is drawn.
class CountingCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    // Counts every draw in one counter shared by all cells; the test zeroes it before each
    // capture.
    void draw(Canvas& canvas) const override
    {
        ++draws;
        TableViewCell::draw(canvas);
    }
    static inline int draws = 0;
};

class LongList : public TableViewDataSource {
public:
    // Three hundred rows, far more than a 220-point table shows.
    int numberOfRows(TableView&, int) override { return 300; }
    // A new cell is made for each row asked for, labelled with the row's number.
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override
    {
        auto cell = std::make_shared<CountingCell>();
        cell->setBackgroundColor(kWhite);
        cell->textLabel()->setText("第" + std::to_string(indexPath.row) + "行");
        return cell;
    }
};

TEST_F(Drawing, TableDrawsOnlyTheRowsItShows)
{
    // The screen's background is grey, so any place no row is drawn shows grey rather than the
    // rows' white.
    board->view()->setBackgroundColor(Color::rgb(230, 230, 230));
    auto source = std::make_shared<LongList>();
    auto table = board->add(std::make_shared<TableView>(Rect { 0, 0, 320, 220 }));
    table->setDataSource(source);
    table->reloadData();
    table->layoutIfNeeded();
    // The counter is zeroed after layout, so only the capture's own drawing is counted.
    CountingCell::draws = 0;
    auto picture = draw();
    // 220 points of 44-point rows.
    EXPECT_GE(CountingCell::draws, 5);
    // Exactly five rows fit with the list at its top, and six are allowed for a row cut at the
    // table's foot.
    EXPECT_LE(CountingCell::draws, 6);
    // Below the list the screen's own background shows; the rows end where
    // the table does.
    EXPECT_TRUE(near(at(*picture, onBoard(160, 230)), Color::rgb(230, 230, 230))) << at(*picture, onBoard(160, 230));
    EXPECT_TRUE(near(at(*picture, onBoard(160, 300)), Color::rgb(230, 230, 230)));
    // Between rows, a separator from the inset on.
    EXPECT_FALSE(near(at(*picture, onBoard(100, 43.8)), kWhite));
    EXPECT_TRUE(near(at(*picture, onBoard(5, 43.8)), kWhite));

    // Scrolled down by ten rows, ten other rows are drawn in the same place.
    table->setContentOffset({ 0, 440 });
    table->layoutIfNeeded();
    CountingCell::draws = 0;
    auto scrolled = draw();
    // Still no more than six rows are drawn, and the top strip of the table holds a row's dark
    // text.
    EXPECT_LE(CountingCell::draws, 6);
    EXPECT_TRUE(boxOf(*scrolled, onBoard(Rect { 0, 0, 320, 44 }), isDark));
}

TEST_F(Drawing, HudStandsInTheMiddleOfTheScreen)
{
    HUD::showSuccess("保存成功");
    auto picture = draw();
    // The area starts under the bar at 64 and runs 504 points to the foot of the 568-point screen.
    // The box is the bounds of the HUD's dark fill.
    auto box = boxOf(*picture, { 0, 64, 320, 504 }, [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.3; });
    ASSERT_TRUE(box);
    // The box's middle is the screen's: x 160 of 320 and y 284 of 568, with 30 points of slack in
    // y.
    EXPECT_NEAR(box->midX(), 160, 1) << *box;
    EXPECT_NEAR(box->midY(), 284, 30) << *box;
    EXPECT_GT(box->width(), 80);
    // The message's white text is inside the box.
    auto text = boxOf(*picture, *box, [](Color c) { return luminance(c) > 0.9; });
    ASSERT_TRUE(text);
    EXPECT_TRUE(inside(*text, *box));
}

TEST_F(Drawing, NavigationBarFillsItsFrameAndTheStatusBarInItsColour)
{
    navigation->navigationBar()->setBarTintColor(Color::rgb(0, 175, 220));
    navigation->navigationBar()->setTitleColor(kWhite);
    auto picture = draw();
    Rect bar = navigation->navigationBar()->frameInWindow();
    // The bar is 44 points tall and sits under a 20-point status bar.
    EXPECT_EQ(bar, (Rect { 0, 20, 320, 44 }));
    // (5, 5) is in the status bar, while (5, 30) and (315, 60) are in the bar itself. All three
    // must show the tint.
    for (Point p : { Point { 5, 5 }, Point { 5, 30 }, Point { 315, 60 } })
        EXPECT_TRUE(near(at(*picture, p), Color::rgb(0, 175, 220))) << p.x << "," << p.y << ": " << at(*picture, p);
    EXPECT_TRUE(near(at(*picture, { 5, 66 }), kWhite)) << "the board begins under the bar";
    // The white title ink is sought only within the bar, and its middle must be the screen's.
    auto title = boxOf(*picture, bar, [](Color c) { return luminance(c) > 0.95; });
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->midX(), 160, 2);
}

TEST_F(Drawing, DrawingChangesNothingOnTheScreen)
{
    auto label = board->add(std::make_shared<Label>("文字", Font::system(15)));
    label->setFrame({ 10, 10, 100, 20 });
    // Laid out first, so nothing is pending before the screen is read and the layout flag is
    // already clear.
    window->layoutIfNeeded();
    // The screen reader's text of the screen. It is compared after two captures, along with the
    // label's frame and layout flag.
    auto before = ScreenReader::read().render();
    auto frame = label->frame();
    draw();
    draw();
    EXPECT_EQ(ScreenReader::read().render(), before);
    EXPECT_EQ(label->frame(), frame);
    EXPECT_FALSE(label->needsLayout());
}

TEST_F(Drawing, ShellWritesTheScreenAsPngOnCommandAndAfterEveryCommand)
{
    // A folder named with the process id is emptied before use and removed after. Files left from
    // an earlier run therefore cannot pass the existence checks below.
    auto folder = std::filesystem::temp_directory_path() / ("carapp-draw-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ostringstream out;
    Shell shell(out);
    auto file = (folder / "one.png").string();
    ASSERT_TRUE(shell.execute("screenshot " + file));
    EXPECT_EQ(out.str().find("error"), std::string::npos) << out.str();
    // Reads the written file back whole and decodes it; a null image means the file is not a
    // readable picture.
    auto written = Image::fromData([&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->pixelWidth(), 640);
    EXPECT_EQ(written->pixelHeight(), 1136);

    // Without a file name the command writes an error to the shell's output.
    shell.execute("screenshot");
    EXPECT_NE(out.str().find("error: screenshot wants a file name"), std::string::npos);

    auto strip = folder / "strip";
    std::filesystem::create_directories(strip);
    // From here on, each command is followed by a numbered screenshot in the strip folder. A tap
    // on a button that is not there still leaves the second file.
    shell.saveScreenshotsTo(strip.string());
    shell.execute("show");
    shell.execute("tap 不存在的按钮");
    EXPECT_TRUE(std::filesystem::exists(strip / "001.png"));
    EXPECT_TRUE(std::filesystem::exists(strip / "002.png"));
    std::filesystem::remove_all(folder);
}

// Text as the phone's labels draw it.

// The runs of rows of `area` that hold pixels `matching`: one run per line
// of text, top to bottom, each as the box of its ink.
std::vector<Rect> inkLines(const Canvas& picture, Rect area, const std::function<bool(Color)>& matching = isDark)
{
    std::vector<Rect> lines;
    // One pixel in points, 0.5 at scale two, so each band tested is one pixel row.
    double step = 1 / picture.scale();
    std::optional<double> top;
    // The loop goes one step onto area.maxY() with inked forced false. A run that reaches the
    // area's foot is therefore still closed and boxed.
    for (double y = area.minY(); y <= area.maxY(); y += step) {
        bool inked = y < area.maxY() && boxOf(picture, { area.x(), y, area.width(), step }, matching).has_value();
        if (inked && !top)
            top = y;
        // At the first blank row after a run, the run's rows are boxed together as one line.
        if (!inked && top) {
            if (auto box = boxOf(picture, { area.x(), *top, area.width(), y - *top }, matching))
                lines.push_back(*box);
            top.reset();
        }
    }
    return lines;
}

TEST_F(Drawing, LinesOfALabelAreSpacedByTheFontsLineHeight)
{
    const Font font = Font::system(15);
    // "一" is one level stroke: each line's ink is a thin band.
    auto label = board->add(std::make_shared<Label>("一\n一\n一", font));
    // Zero lines means no limit, so all three lines are drawn.
    label->setNumberOfLines(0);
    // The frame is exactly three line heights, so lines spaced by the font fill it.
    label->setFrame({ 20, 20, 100, 3 * font.lineHeight() });
    auto picture = draw();
    Rect frame = onBoard(label->frame());
    // The search reaches 20 points above and below the frame to catch any line drawn outside it.
    auto strokes = inkLines(*picture, { frame.x(), frame.y() - 20, frame.width(), frame.height() + 40 });
    ASSERT_EQ(strokes.size(), 3u);
    // The middles of successive strokes must be one line height apart, within 0.6 points.
    EXPECT_NEAR(strokes[1].midY() - strokes[0].midY(), font.lineHeight(), 0.6);
    EXPECT_NEAR(strokes[2].midY() - strokes[1].midY(), font.lineHeight(), 0.6);
    EXPECT_NEAR(strokes[1].midY(), frame.midY(), 2) << "the lines stand in the middle of the label";
}

TEST_F(Drawing, TwoLineHudShowsBothLinesWhole)
{
    // A message long enough to need two lines in the HUD.
    HUD::showInfo("注册成功,请完善用户信息,否则部分功能无法使用");
    auto picture = draw();
    auto box = boxOf(*picture, { 0, 64, 320, 504 }, [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.3; });
    ASSERT_TRUE(box);
    // Inside the rounded corners.
    Rect inner { box->x() + 10, box->y(), box->width() - 20, box->height() };
    // White is sought only in the box trimmed by 10 points at each side. The light screen showing
    // past the rounded corners is then not taken for text.
    auto lines = inkLines(*picture, inner, [](Color c) { return luminance(c) > 0.8; });
    ASSERT_EQ(lines.size(), 2u) << "two lines of white text";
    for (auto& line : lines) {
        EXPECT_GT(line.height(), 11) << "a whole line of 15-point glyphs: " << line;
        EXPECT_TRUE(inside(line, *box)) << line;
    }
    // The two lines stand one 15-point line height apart, within 1.5 points.
    EXPECT_NEAR(lines[1].midY() - lines[0].midY(), Font::system(15).lineHeight(), 1.5);
}

TEST_F(Drawing, TextTallerThanItsLabelIsCentredAndNotClipped)
{
    // A label 10 points high for 12-point text.
    auto label = board->add(std::make_shared<Label>("发动机号 ABC123", Font::system(12)));
    // The label is 10 points tall for 12-point text. The search reaches 15 points past each edge.
    label->setFrame({ 20, 40, 200, 10 });
    auto picture = draw();
    Rect frame = onBoard(label->frame());
    auto ink = boxOf(*picture, { frame.x(), frame.y() - 15, frame.width(), frame.height() + 30 }, isDark);
    ASSERT_TRUE(ink);
    // The glyphs must be taller than the frame, cross both its top and bottom, and be centred on
    // it within 1.5 points.
    EXPECT_GT(ink->height(), 10) << "the glyphs are whole: " << *ink;
    EXPECT_LE(ink->minY(), frame.minY());
    EXPECT_GT(ink->maxY(), frame.maxY());
    EXPECT_NEAR(ink->midY(), frame.midY(), 1.5) << *ink;
}

// A label or button sized to its text with digits and Latin letters shows
// all of it: drawn in its own box, the ink is what the text draws with room
// to spare.
TEST_F(Drawing, BoxesSizedToTheirTextHoldItWhole)
{
    struct Case {
        const char* text;
        double size;
    };
    const Case cases[] = {
        { "57秒后重发", 13 },
        { "13800000000", 15 },
        { "310101199001011234", 14 },
        { "沪A12345", 14 },
        { "Emoji", 13 },
    };
    // Each case takes 82 points. The fitted label sits at its top, the 300-point roomy label 25
    // points below, and the button 50 points below.
    double y = 10;
    struct Placed {
        std::shared_ptr<Label> fitted;
        std::shared_ptr<Label> roomy;
        std::shared_ptr<Button> button;
    };
    std::vector<Placed> placed;
    for (auto& c : cases) {
        Placed p;
        p.fitted = board->add(std::make_shared<Label>(c.text, Font::system(c.size)));
        p.fitted->setLineBreakMode(LineBreakMode::TruncatingTail);
        // Sized to its text with tail truncation. If the measured width fell short, the text would
        // end in an ellipsis and its ink would be narrower than the roomy label's.
        p.fitted->sizeToFit();
        p.fitted->setOrigin({ 10, y });
        p.roomy = board->add(std::make_shared<Label>(c.text, Font::system(c.size)));
        p.roomy->setFrame({ 10, y + 25, 300, 22 });
        p.button = board->add(std::make_shared<Button>());
        p.button->setTitle(c.text);
        p.button->titleLabel()->setFont(Font::system(c.size));
        p.button->setTitleColor(Color::black());
        p.button->sizeToFit();
        p.button->setOrigin({ 10, y + 50 });
        placed.push_back(p);
        y += 82;
    }
    auto picture = draw();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // A search box from 4 points left of the frame and 6 points above and below it. Its width
        // is fixed, so ink past a fitted frame is still found.
        auto area = [&](const std::shared_ptr<View>& view, double width) {
            Rect frame = onBoard(view->frame());
            return Rect { frame.x() - 4, frame.y() - 6, width, frame.height() + 12 };
        };
        auto fitted = boxOf(*picture, area(placed[i].fitted, 180), isDark);
        auto roomy = boxOf(*picture, area(placed[i].roomy, 310), isDark);
        auto button = boxOf(*picture, area(placed[i].button, 310), isDark);
        ASSERT_TRUE(fitted && roomy && button) << cases[i].text;
        // Equal ink, within 0.6 points, for all three means neither the fitted label nor the sized
        // button cut the text.
        EXPECT_NEAR(fitted->width(), roomy->width(), 0.6) << cases[i].text << " is cut short: " << *fitted << " of " << *roomy;
        EXPECT_NEAR(button->width(), roomy->width(), 0.6) << cases[i].text << " on a button: " << *button << " of " << *roomy;
    }
}

TEST_F(Drawing, EmojiAreDrawnInColour)
{
    auto key = board->add(std::make_shared<Button>(Rect { 20, 20, 44, 44 }));
    key->titleLabel()->setFont(Font::system(32));
    key->setTitle("\xF0\x9F\x98\x84"); // a smiling face
    auto picture = draw();
    // A pixel whose channels spread by more than 0.3 is coloured rather than grey, so glyphs drawn
    // in black or white would not match.
    auto colour = boxOf(*picture, onBoard(key->frame()), [](Color c) {
        return c.alpha > 0.5 && std::max({ c.red, c.green, c.blue }) - std::min({ c.red, c.green, c.blue }) > 0.3;
    });
    ASSERT_TRUE(colour) << "the key shows its emoji";
    EXPECT_GT(colour->width(), 20);
}

TEST_F(Drawing, FieldBeingEditedShowsACaretAfterItsText)
{
    auto field = board->add(std::make_shared<TextField>(Rect { 20, 20, 200, 30 }));
    field->setText("138");
    // The caret's blue has strong blue and little red; the black text does not match it.
    auto blue = [](Color c) { return c.alpha > 0.5 && c.blue > 0.7 && c.red < 0.4; };
    EXPECT_FALSE(boxOf(*draw(), onBoard(field->frame()), blue)) << "no caret before editing";
    // Editing begins here; before it, the same probe finds no blue.
    field->becomeFirstResponder();
    auto picture = draw();
    auto caret = boxOf(*picture, onBoard(field->frame()), blue);
    ASSERT_TRUE(caret);
    auto text = boxOf(*picture, onBoard(field->frame()), isDark);
    ASSERT_TRUE(text);
    // The caret's left edge must be within 3 points of the text's right edge. It must also be no
    // more than 2.5 points wide and over 12 points tall.
    EXPECT_NEAR(caret->minX(), text->maxX(), 3) << "right after the text";
    EXPECT_LE(caret->width(), 2.5);
    EXPECT_GT(caret->height(), 12);
    // Ends the editing begun above.
    field->resignFirstResponder();
}

TEST_F(Drawing, TitleOnAPlaceholderBackgroundReadsAndKeepsItsOwnText)
{
    Image::registerAsset("draw_button_tile", { 120, 40 });
    auto button = board->add(std::make_shared<Button>(Rect { 20, 20, 120, 40 }));
    button->setBackgroundImage(Image::named("draw_button_tile"), ControlState::Normal);
    button->setTitle("登 录");
    button->setTitleColor(kWhite);
    auto province = board->add(std::make_shared<Button>(Rect { 20, 80, 120, 40 }));
    province->setBackgroundImage(Image::named("draw_button_tile"), ControlState::Normal);
    province->setTitle("沪 >");
    province->setTitleColor(Color::black());
    auto picture = draw();
    // White on the tile: the tile under it is dark enough to read it.
    Rect frame = onBoard(button->frame());
    // The white title ink is centred on the button. Five points in from the left edge, at
    // mid-height, is tile, and its luminance must stay under 0.6.
    auto white = boxOf(*picture, frame, [](Color c) { return luminance(c) > 0.9; });
    ASSERT_TRUE(white);
    EXPECT_NEAR(white->midX(), frame.midX(), 2);
    EXPECT_LT(luminance(at(*picture, { frame.x() + 5, frame.midY() })), 0.6) << "the tile behind a white title";
    // A dark title is the only text on its tile: no name of the tile runs
    // into it.
    Rect provinceFrame = onBoard(province->frame());
    auto ink = boxOf(*picture, { provinceFrame.x() + 2, provinceFrame.y() + 2, provinceFrame.width() - 4, provinceFrame.height() - 4 }, isDark);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->midX(), provinceFrame.midX(), 2) << *ink;
    // Ink narrower than the measured title plus 2 points leaves no room for other text on the
    // tile.
    EXPECT_LT(ink->width(), measureText("沪 >", Font::system(15), {}).width + 2) << *ink;
}

TEST_F(Drawing, KeyboardShowsTheKeysOfTheFieldsTypeLabelled)
{
    auto field = board->add(std::make_shared<TextField>(Rect { 20, 20, 200, 30 }));
    // The colour of a key's face.
    const Color keyColour = Color::rgb(252, 252, 254);
    // The keys across the top row of the keyboard, counted just inside
    // their top edge (above their labels).
    auto keysInTopRow = [&](const Canvas& picture) {
        // 8 points below the keyboard's top, above the keys' labels.
        double y = Keyboard::frame().y() + 8;
        int keys = 0;
        bool inKey = false;
        // Half-point steps from 0.25 sample the middle of each pixel column. A key is counted
        // where a run of key colour begins, so ten separate keys in the row give ten beginnings.
        for (double x = 0.25; x < 320; x += 0.5) {
            bool key = near(at(picture, { x, y }), keyColour, 0.02);
            keys += key && !inKey;
            inKey = key;
        }
        return keys;
    };
    field->becomeFirstResponder();
    auto letters = draw();
    EXPECT_EQ(keysInTopRow(*letters), 10);
    Rect firstLetter { 3, Keyboard::frame().y() + 6, 26, 40 };
    EXPECT_TRUE(boxOf(*letters, firstLetter, isDark)) << "the q key has its label";
    field->resignFirstResponder();

    // The type is changed while the field is not editing; the next becomeFirstResponder shows the
    // pad.
    field->setKeyboardType(KeyboardType::NumberPad);
    field->becomeFirstResponder();
    auto pad = draw();
    EXPECT_EQ(keysInTopRow(*pad), 3) << "a number pad, not the letters";
    auto one = boxOf(*pad, { 3, Keyboard::frame().y() + 4, 100, 45 }, isDark);
    ASSERT_TRUE(one) << "the 1 key has its label";
    // Three equal columns across 320 points put the 1 key's middle at 320 / 6 ≈ 53.3.
    EXPECT_NEAR(one->midX(), 320.0 / 6, 3);
    field->resignFirstResponder();
}

// A wheel of twenty rows whose delegate makes each row a view of its own:
// 13-point text in the theme colour.
class RowViewPicker : public PickerViewDataSource, public PickerViewDelegate {
public:
    static constexpr Color kRowColour = Color::rgb(0, 175, 220);
    int numberOfComponents(PickerView&) override { return 1; }
    int numberOfRows(PickerView&, int) override { return 20; }
    // Makes a new label for every row asked for; the view passed in for reuse goes unused.
    std::shared_ptr<View> viewForRow(PickerView&, int row, int, std::shared_ptr<View>) override
    {
        auto label = std::make_shared<Label>("第" + std::to_string(row) + "行", Font::system(13));
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor(kRowColour);
        return label;
    }
};

TEST_F(Drawing, PickerTurnsInsideItsFrameAndDrawsTheRowsOwnViews)
{
    // A toolbar above the picker, as the day-and-time sheet has.
    auto toolbar = board->add(std::make_shared<View>(Rect { 0, 100, 320, 40 }));
    // A red toolbar sits right above the picker. Any opaque pixel in it that is not that red means
    // a row was drawn past the picker's top.
    toolbar->setBackgroundColor(kRed);
    auto picker = board->add(std::make_shared<PickerView>(Rect { 0, 140, 320, 120 }));
    auto rows = std::make_shared<RowViewPicker>();
    picker->setDataSource(rows);
    picker->setDelegate(rows);
    // Row 10 is selected without animation, so it stands in the middle of the wheel when the
    // picture is taken.
    picker->selectRow(10, 0, false);
    auto picture = draw();
    auto notRed = [](Color c) { return c.alpha > 0.5 && !(c.red > 0.9 && c.green < 0.1 && c.blue < 0.1); };
    EXPECT_FALSE(boxOf(*picture, onBoard(toolbar->frame()), notRed)) << "no row is drawn over the toolbar";
    Rect frame = onBoard(picker->frame());
    auto themed = [](Color c) { return c.alpha > 0.5 && c.blue > 0.6 && c.red < 0.3 && c.green > 0.4; };
    // A 20-point band across the wheel's middle holds the selected row's theme-coloured ink.
    auto selected = boxOf(*picture, { frame.x(), frame.midY() - 10, frame.width(), 20 }, themed);
    ASSERT_TRUE(selected) << "the selected row is the delegate's view, in its colour";
    EXPECT_NEAR(selected->midX(), frame.midX(), 2);
    // Under 13.5 points tall and as wide as the row's text measured at 13 points, within 2. So the
    // delegate's label was drawn, not text of the picker's own.
    EXPECT_LT(selected->height(), 13.5) << "in its 13-point font";
    EXPECT_NEAR(selected->width(), measureText("第10行", Font::system(13), {}).width, 2);
}

TEST_F(Drawing, BackItemsPictureIsTheBackButton)
{
    Image::registerAsset("draw_back_arrow", { 12, 20 });
    auto item = std::make_shared<BarButtonItem>();
    item->setBackButtonBackgroundImage(Image::named("draw_back_arrow"), ControlState::Normal);
    // A shift of −400 points sends the back title out of the bar, leaving only the picture.
    item->setBackButtonTitlePositionAdjustment({ -400, 0 });
    board->navigationItem().setBackBarButtonItem(item);
    // The item is set on the board, and it shows once another screen is pushed over the board.
    auto next = std::make_shared<Board>();
    next->setTitle("下一页");
    navigation->pushViewController(next, false);
    auto picture = draw();
    Rect bar = navigation->navigationBar()->frameInWindow();
    // The bar's left 60 points, leaving out its bottom point.
    Rect backArea { 0, bar.y(), 60, bar.height() - 1 };
    // Pixels within 0.02 of this colour make up the back item's picture, and their box must be the
    // asset's 12 by 20.
    auto tile = boxOf(*picture, backArea, [](Color c) { return near(c, Color::rgb(212, 218, 226), 0.02); });
    ASSERT_TRUE(tile) << "the back item's picture";
    EXPECT_NEAR(tile->width(), 12, 1);
    EXPECT_NEAR(tile->height(), 20, 1);
    Color tint = navigation->navigationBar()->tintColor();
    // No pixel in the area may be near the bar's tint, so neither the standard arrow nor a title
    // is drawn.
    EXPECT_FALSE(boxOf(*picture, backArea, [tint](Color c) { return near(c, tint, 0.05); })) << "no standard arrow or title";
}

TEST_F(Drawing, PngKeepsThePixelsOpaqueOrNot)
{
    // A folder named with the process id, removed at the end.
    auto folder = std::filesystem::temp_directory_path() / ("carapp-png-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return Image::fromData(std::string(std::istreambuf_iterator<char>(in), {}));
    };
    // An opaque picture (as every screen is) and one with see-through parts.
    Canvas opaque({ 4, 2 }, 1);
    // Blue covers the whole 4 by 2 canvas at scale 1, then red covers its right half.
    opaque.fillRect({ 0, 0, 4, 2 }, kBlue);
    opaque.fillRect({ 2, 0, 2, 2 }, kRed);
    Canvas clear({ 4, 2 }, 1);
    // Only the right half is painted, in half-transparent red. The left half is left untouched,
    // and its alpha must read back as 0.
    clear.fillRect({ 2, 0, 2, 2 }, Color::rgb(255, 0, 0, 0.5));
    ASSERT_TRUE(opaque.writePNG((folder / "opaque.png").string()));
    ASSERT_TRUE(clear.writePNG((folder / "clear.png").string()));
    auto opaqueRead = read(folder / "opaque.png");
    auto clearRead = read(folder / "clear.png");
    ASSERT_TRUE(opaqueRead && clearRead);
    // Reads the pixel at column x of the first row, four bytes per pixel, with alpha scaled to 0
    // to 1. Column 0 is in the left half and column 3 in the right.
    auto pixel = [](const Image& image, int x) {
        const auto* p = &image.rgba()[static_cast<std::size_t>(x) * 4];
        return Color::rgb(p[0], p[1], p[2], p[3] / 255.0);
    };
    EXPECT_TRUE(near(pixel(*opaqueRead, 0), kBlue)) << pixel(*opaqueRead, 0);
    EXPECT_TRUE(near(pixel(*opaqueRead, 3), kRed)) << pixel(*opaqueRead, 3);
    EXPECT_EQ(pixel(*clearRead, 0).alpha, 0);
    // Alpha 0.5 stored as a byte must round, hence the 2/255 allowance.
    EXPECT_TRUE(near(pixel(*clearRead, 3), Color::rgb(255, 0, 0, 0.5), 2 / 255.0)) << pixel(*clearRead, 3);
    std::filesystem::remove_all(folder);
}

}

namespace {

// Where the first tile edge runs down the map: the first column of the
// probed row, from the map's left, that is drawn in the rule's colour.
std::optional<double> firstRuleAcross(const Canvas& picture, Rect map, double y)
{
    // Steps by half a point from one point inside the map's left edge to one point short of its
    // right. The result is the offset from the map's left.
    for (double x = map.x() + 1; x < map.maxX() - 1; x += 0.5) {
        // Matches the rule's colour within 12/255 per channel.
        if (near(at(picture, { x, y }), Color::rgb(214, 208, 196), 12 / 255.0))
            return x - map.x();
    }
    return std::nullopt;
}

}

TEST_F(Drawing, AMapWithoutTilesShowsLandRuledAtTheTilesEdgesThatMovesWithIt)
{
    auto map = board->add(std::make_shared<MapView>(Rect { 0, 0, 320, 300 }));
    map->setZoomLevel(12);
    map->setCenterCoordinate({ 31.2304, 121.4737 });
    auto picture = draw();
    Rect area = onBoard(map->frame());
    // The land colour, probed 3 points into the map's top left corner.
    EXPECT_TRUE(near(at(*picture, { area.x() + 3, area.y() + 3 }), Color::rgb(236, 232, 224), 12 / 255.0)) << at(*picture, { area.x() + 3, area.y() + 3 });
    auto before = firstRuleAcross(*picture, area, area.midY());
    ASSERT_TRUE(before) << "a tile edge crosses a 320-point map";
    // A darker caption must lie in the bottom 24 points of the map.
    auto caption = boxOf(*picture, { area.x(), area.maxY() - 24, area.width(), 24 }, [](Color c) { return luminance(c) < 0.6; });
    EXPECT_TRUE(caption) << "where the map stands is written at its foot";

    // A pan by 100 points moves the tiles' edges by as much.
    auto centre = map->coordinateForPoint({ 160 + 100, 150 });
    map->setCenterCoordinate(centre);
    picture = draw();
    auto after = firstRuleAcross(*picture, area, area.midY());
    ASSERT_TRUE(after);
    // Rules repeat every 256 points, so the first rule found may be a different one after the pan.
    // For example, before 40 and after 196 give (40 − 196 + 256) mod 256 = 100.
    double moved = std::fmod(*before - *after + 256, 256);
    EXPECT_NEAR(moved, 100, 1.5);
}

TEST_F(Drawing, AMapDrawsTheUsersDotAPinWhoseTipIsItsPlaceAndTheScaleBar)
{
    // Resets the device, so the user's dot stands at the default device location.
    MapView::resetDevice();
    auto map = board->add(std::make_shared<MapView>(Rect { 0, 0, 320, 400 }));
    map->setZoomLevel(12);
    map->setShowsScale(true);
    map->setShowsUserLocation(true);
    map->setCenterCoordinate({ 31.2336, 121.4703 });
    // Runs pending work, so the user location view exists before the picture is drawn.
    RunLoop::main().runPending();
    ASSERT_TRUE(map->userLocationView());
    auto place = std::make_shared<PointAnnotation>();
    place->setCoordinate({ 31.2400, 121.4905 });
    place->setTitle("外滩");
    map->addAnnotation(place);
    // The annotation's view taken as a pin, so its colour can be set to purple.
    auto pin = std::dynamic_pointer_cast<PinAnnotationView>(map->viewForAnnotation(place));
    ASSERT_TRUE(pin);
    pin->setPinColor(PinColor::Purple);
    auto picture = draw();

    struct Case {
        const char* name;
        PinColor color;
    };
    // The place's point on the map in window points: where the pin's tip must be.
    Point tip = map->convertPointToWindow(map->pointForCoordinate(place->coordinate()));
    // The purple head is sought in a 40 by 50 area above the tip. It must be centred on the tip
    // and end more than 10 points above it.
    auto head = boxOf(*picture, { tip.x - 20, tip.y - 45, 40, 50 }, [](Color c) { return near(c, PinAnnotationView::colorOf(PinColor::Purple), 10 / 255.0); });
    ASSERT_TRUE(head) << "the purple head";
    EXPECT_NEAR(head->midX(), tip.x, 1);
    EXPECT_LT(head->maxY(), tip.y - 10) << "the head stands above the place";
    // The dark needle runs from just under the head down to the tip and must end within a point of
    // the tip.
    auto needle = boxOf(*picture, { tip.x - 3, head->maxY() + 1, 6, tip.y - head->maxY() + 3 }, [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.5; });
    ASSERT_TRUE(needle);
    EXPECT_NEAR(needle->maxY(), tip.y, 1) << *needle;

    // The user's dot is blue at the default location's point and white 8.5 points to its right.
    Point user = map->convertPointToWindow(map->pointForCoordinate(MapView::kDefaultDeviceLocation));
    EXPECT_TRUE(near(at(*picture, user), Color::rgb(0, 122, 255), 10 / 255.0)) << at(*picture, user);
    // A white ring round the blue.
    EXPECT_TRUE(near(at(*picture, { user.x + 8.5, user.y }), Color::white(), 10 / 255.0)) << at(*picture, { user.x + 8.5, user.y });

    Rect area = onBoard(map->frame());
    // The scale bar lies in a 7-point strip 31 to 38 points above the map's foot. It starts 10
    // points from the left and is as long as scaleBar().length.
    auto bar = boxOf(*picture, { area.x(), area.maxY() - 38, 150, 7 }, [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.3; });
    ASSERT_TRUE(bar) << "the scale bar";
    EXPECT_NEAR(bar->minX(), area.x() + 10, 1.5) << *bar;
    EXPECT_NEAR(bar->width(), map->scaleBar().length, 2) << *bar;
    // With the scale turned off, the next drawing has no bar in that strip.
    map->setShowsScale(false);
    EXPECT_FALSE(boxOf(*draw(), { area.x(), area.maxY() - 38, 150, 7 }, [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.3; }));
}

TEST_F(Drawing, TheScaleBarIsTheLongestRoundDistanceThatFitsEightyPoints)
{
    struct Case {
        double zoom;
        const char* text;
        double metres;
    };
    // Over Shanghai a point of the map at zoom 17 is 1.02 m.
    const Case cases[] = {
        { 3, "1000 km", 1e6 },
        { 12, "2 km", 2000 },
        { 13, "1 km", 1000 },
        { 17, "50 m", 50 },
        { 19, "20 m", 20 },
    };
    auto map = board->add(std::make_shared<MapView>(Rect { 0, 0, 320, 300 }));
    map->setCenterCoordinate({ 31.2304, 121.4737 });
    // The next round distance is 2.5 times a distance whose leading digit is 2, and twice any
    // other. At zoom 17, 1.02 m per point makes 50 m about 49 points and 100 m about 98, past the
    // limit.
    for (const auto& c : cases) {
        map->setZoomLevel(c.zoom);
        auto scale = map->scaleBar();
        EXPECT_EQ(scale.text, c.text) << c.zoom;
        EXPECT_DOUBLE_EQ(scale.metres, c.metres) << c.zoom;
        EXPECT_LE(scale.length, MapView::kScaleBarMaxLength) << c.zoom;
        // The next round distance would not fit.
        EXPECT_GT(scale.length * (c.text[0] == '2' ? 2.5 : 2), MapView::kScaleBarMaxLength) << c.zoom;
    }
    // Nearer the poles a point covers fewer metres: the bar grows.
    map->setZoomLevel(12);
    double shanghai = map->scaleBar().length;
    map->setCenterCoordinate({ 60, 10 });
    EXPECT_EQ(map->scaleBar().text, "1 km");
    EXPECT_GT(map->scaleBar().length, shanghai / 2);
}

namespace {

// Grows a rectangle by `by` on every side.
Rect looksGrown(Rect rect, double by) { return { rect.x() - by, rect.y() - by, rect.width() + 2 * by, rect.height() + 2 * by }; }

}

TEST_F(Drawing, AButtonScalesAPictureLargerThanItsContentDownIntoIt)
{
    struct Case {
        const char* name;
        Size picture;
        Size shown;
    };
    // Pictures larger than the 22-point frame shrink to fit it: 25 by 25 becomes 22 by 22, and 44
    // by 11 is halved to 22 by 5.5. A 10 by 10 picture stays as it is.
    const Case cases[] = {
        { "a radio larger than its frame", { 25, 25 }, { 22, 22 } },
        { "a smaller picture keeps its size", { 10, 10 }, { 10, 10 } },
        { "a wide picture keeps its proportions", { 44, 11 }, { 22, 5.5 } },
    };
    double y = 20;
    // Each case registers its own asset name and gets its own button, 60 points below the last, at
    // x 100.
    for (const auto& c : cases) {
        Image::registerAsset(std::string("draw_fit_") + c.name, c.picture);
        auto button = board->add(std::make_shared<Button>(Rect { 100, y, 22, 22 }));
        button->setImage(Image::named(std::string("draw_fit_") + c.name));
        y += 60;
    }
    auto picture = draw();
    y = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rect frame = onBoard(Rect { 100, y, 22, 22 });
        // The search reaches 6 points around the frame. The box's middle must be the frame's,
        // within 0.6 points.
        auto tile = boxOf(*picture, looksGrown(frame, 6), [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.97; });
        ASSERT_TRUE(tile);
        // The stand-in's hairline edge reaches a quarter point beyond it.
        EXPECT_NEAR(tile->width(), c.shown.width, 1.1) << *tile;
        EXPECT_NEAR(tile->height(), c.shown.height, 1.1) << *tile;
        EXPECT_NEAR(tile->midX(), frame.midX(), 0.6) << *tile;
        EXPECT_NEAR(tile->midY(), frame.midY(), 0.6) << *tile;
        y += 60;
    }
}

TEST_F(Drawing, ADisabledButtonsTitleKeepsItsColourUnlessTheButtonGreysIt)
{
    struct Case {
        const char* name;
        ButtonType type;
        std::optional<Color> disabledColour;
        Color expected;
    };
    const Color theme = Color::rgb(0, 175, 220);
    // The system case expects the theme moved about 55% of the way toward white: 0 + 0.55 × 255 ≈
    // 140, 175 + 0.55 × 80 = 219 and 220 + 0.55 × 35 ≈ 239.
    const Case cases[] = {
        { "custom, no colour for disabled", ButtonType::Custom, std::nullopt, theme },
        { "custom, a colour for disabled", ButtonType::Custom, kRed, kRed },
        { "system greys its title", ButtonType::System, std::nullopt, Color::rgb(140, 219, 239) },
    };
    double y = 20;
    for (const auto& c : cases) {
        auto button = board->add(std::make_shared<Button>(c.type));
        button->setFrame({ 20, y, 200, 40 });
        button->setTitle("已付款");
        // Bold 30-point strokes are thick enough to hold pixels of the full colour, not only
        // blended edges.
        button->titleLabel()->setFont(Font::boldSystem(30));
        button->setTitleColor(theme);
        // Only the second case sets a title colour of its own for the disabled state.
        if (c.disabledColour)
            button->setTitleColor(*c.disabledColour, ControlState::Disabled);
        button->setEnabled(false);
        y += 60;
    }
    auto picture = draw();
    y = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rect frame = onBoard(Rect { 20, y, 200, 40 });
        // The fullest ink of the title: the stroke's inside.
        auto inked = boxOf(*picture, frame, [&](Color ink) { return near(ink, c.expected, 6 / 255.0); });
        ASSERT_TRUE(inked) << "title ink in " << c.expected;
        // More than 40 points of ink in that colour shows the title across the button, not a stray
        // pixel.
        EXPECT_GT(inked->width(), 40) << *inked;
        y += 60;
    }
}

TEST_F(Drawing, AStandInUnderWhiteLabelsTakesAToneTheyReadOn)
{
    Image::registerAsset("draw_backdrop", { 20, 20 });
    struct Case {
        const char* name;
        Color text;
        bool dark;
    };
    const Case cases[] = {
        { "white labels", kWhite, true },
        { "dark labels", Color::black(), false },
        { "no text", kWhite, false },
    };
    std::vector<std::shared_ptr<ImageView>> backdrops;
    double y = 10;
    for (const auto& c : cases) {
        auto backdrop = board->add(std::make_shared<ImageView>(Rect { 0, y, 320, 100 }));
        backdrop->setImage(Image::named("draw_backdrop"));
        auto label = std::make_shared<Label>(Rect { 100, 20, 150, 20 });
        label->setTextColor(c.text);
        // The no-text case gets a label with empty text.
        label->setText(std::string(c.name) == "no text" ? "" : "小王");
        backdrop->addSubview(label);
        backdrops.push_back(backdrop);
        y += 120;
    }
    auto picture = draw();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        Rect frame = onBoard(backdrops[i]->frame());
        // The ground is sampled at (240, 30) of the backdrop, inside the label's frame.
        Color ground = at(*picture, { frame.x() + 240, frame.y() + 30 });
        if (cases[i].dark) {
            // At least the 4.5 : 1 that text of this size needs.
            auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            double l = 0.2126 * linear(ground.red) + 0.7152 * linear(ground.green) + 0.0722 * linear(ground.blue);
            EXPECT_GE(1.05 / (l + 0.05), 4.5) << ground;
            // It keeps its name, readable on it.
            EXPECT_TRUE(boxOf(*picture, { frame.x(), frame.y(), 60, 10 }, [](Color c) { return luminance(c) > 0.8; }));
        } else {
            EXPECT_GT(luminance(ground), 0.8) << ground;
        }
    }
}

TEST_F(Drawing, AWebPageIsBlankWithItsAddressInSmallTypeInItsMiddle)
{
    auto page = board->add(std::make_shared<WebView>(Rect { 0, 0, 320, 400 }));
    // The background is set to grey, yet before any load the page must show white.
    page->setBackgroundColor(Color::rgb(200, 200, 200));
    Rect area = onBoard(page->frame());
    auto ink = [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.8; };
    auto blank = draw();
    EXPECT_FALSE(boxOf(*blank, area, ink)) << "nothing before a page loads";
    EXPECT_TRUE(near(at(*blank, { area.x() + 5, area.y() + 5 }), kWhite));

    const std::string address = "https://operator.example/banners/2026-12/a-very-long-page-address-that-wraps.html";
    // Once a request is made, the page shows its address and nothing else.
    page->loadRequest(address);
    auto loaded = draw();
    auto text = boxOf(*loaded, area, ink);
    ASSERT_TRUE(text);
    EXPECT_NEAR(text->midY(), area.midY(), 12) << *text;
    // The address keeps 15 points of margin at each side and is between 14 and 40 points tall.
    EXPECT_GE(text->minX(), area.x() + 15) << *text;
    EXPECT_LE(text->maxX(), area.maxX() - 15) << *text;
    // Small type, wrapped onto a second line rather than cut.
    EXPECT_GT(text->height(), 14) << *text;
    EXPECT_LT(text->height(), 40) << *text;
}

// --- Separators, dots and page dots as the phone draws them ---

namespace {

// Two sections of white rows: three, then one.
class TwoSections : public TableViewDataSource {
public:
    // Rows 0 to 2 form the first section and one row the second. The second section's only row is
    // both its first and its last.
    int numberOfSections(TableView&) override { return 2; }
    int numberOfRows(TableView&, int section) override { return section == 0 ? 3 : 1; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override
    {
        auto cell = std::make_shared<TableViewCell>();
        cell->setBackgroundColor(kWhite);
        cell->textLabel()->setText("第" + std::to_string(indexPath.row) + "行");
        return cell;
    }
};

}

// A grouped table closes each section with hairlines across its whole
// width, over its first row and under its last, and insets the ones between
// its rows; a plain table only insets the lines under its rows; a table
// whose separators are off draws none.
TEST_F(Drawing, GroupedSectionsAreClosedByFullWidthHairlines)
{
    struct Case {
        const char* name;
        TableViewStyle style;
        TableViewCellSeparatorStyle separators;
        bool closed;
        bool between;
    };
    const Case cases[] = {
        { "grouped", TableViewStyle::Grouped, TableViewCellSeparatorStyle::SingleLine, true, true },
        { "plain", TableViewStyle::Plain, TableViewCellSeparatorStyle::SingleLine, false, true },
        { "grouped without separators", TableViewStyle::Grouped, TableViewCellSeparatorStyle::None, false, false },
    };
    auto source = std::make_shared<TwoSections>();
    board->view()->setBackgroundColor(Color::rgb(230, 230, 230));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case makes a fresh, clear table over the grey screen. It is removed at the end so
        // the next case draws alone.
        auto table = board->add(std::make_shared<TableView>(Rect { 0, 0, 320, 400 }, c.style));
        table->setBackgroundColor(Color::clear());
        table->setSeparatorStyle(c.separators);
        table->setDataSource(source);
        table->reloadData();
        table->layoutIfNeeded();
        auto picture = draw();
        // A row's rectangle in window coordinates, which the probes use.
        auto row = [&](int r, int section) { return table->convertRect(table->rectForRow(IndexPath::forRow(r, section)), nullptr); };
        // A hairline pixel is one within 4/255 of the hairline grey.
        auto lineAt = [&](double x, double y) { return near(at(*picture, { x, y }), kHairline, 4 / 255.0); };
        for (int section : { 0, 1 }) {
            Rect first = row(0, section);
            Rect last = row(section == 0 ? 2 : 0, section);
            // x 2 lies before any inset, so a line there runs the full width. A quarter point
            // inside the row's top and bottom edges is its first and last pixel row.
            EXPECT_EQ(lineAt(2, first.minY() + 0.25), c.closed) << "top of section " << section << ": " << at(*picture, { 2, first.minY() + 0.25 });
            EXPECT_EQ(lineAt(2, last.maxY() - 0.25), c.closed) << "bottom of section " << section << ": " << at(*picture, { 2, last.maxY() - 0.25 });
            // Under the last row at x 200, past the inset, a line shows when either closing lines
            // or separators between rows are on.
            EXPECT_EQ(lineAt(200, last.maxY() - 0.25), c.between || c.closed) << "under the last row of section " << section;
        }
        // Between rows: from the inset on, the text's side of the row.
        Rect upper = row(0, 0);
        // Under row 0 of the first section there must be an inset line at x 200 and white at x 5.
        // White half a point higher shows the line is one pixel thick.
        EXPECT_EQ(lineAt(200, upper.maxY() - 0.25), c.between) << at(*picture, { 200, upper.maxY() - 0.25 });
        EXPECT_TRUE(near(at(*picture, { 5, upper.maxY() - 0.25 }), kWhite)) << at(*picture, { 5, upper.maxY() - 0.25 });
        EXPECT_TRUE(near(at(*picture, { 200, upper.maxY() - 0.75 }), kWhite)) << "a hairline, one pixel";
        // Removed, so the next case's table draws alone.
        table->removeFromSuperview();
    }
}

// The text face's bullet and middle dot are a full em wide; a password's
// dots and an ellipsis of dots are spaced about half that, as a phone's face
// sets them, and the box measured for them holds them, the caret after the
// last one. Every other character keeps its width.
TEST_F(Drawing, PasswordDotsAndDottedEllipsesAreSpacedNarrowly)
{
    const Font fieldFont = Font::system(17);
    auto secure = board->add(std::make_shared<TextField>(Rect { 20, 20, 280, 30 }));
    secure->setFont(fieldFont);
    secure->setSecureTextEntry(true);
    secure->setText("123456");
    const Font labelFont = Font::system(15);
    auto loading = board->add(std::make_shared<Label>("正在加载···", labelFont));
    loading->sizeToFit();
    loading->setOrigin({ 20, 80 });

    secure->becomeFirstResponder();
    auto picture = draw();
    secure->resignFirstResponder();
    Rect field = onBoard(secure->frame());
    // Black dots, not the blue caret.
    auto black = [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.2; };
    // inkMarks gives one position for each separate mark in the area; the field holds six dots for
    // its six characters.
    auto dots = inkMarks(*picture, field, black);
    ASSERT_EQ(dots.size(), 6u);
    for (std::size_t i = 1; i < dots.size(); ++i) {
        // Dots must be 0.3 to 0.6 em apart, which is 5.1 to 10.2 points at 17 points.
        EXPECT_LE(dots[i] - dots[i - 1], 0.6 * fieldFont.size) << "dot " << i;
        EXPECT_GE(dots[i] - dots[i - 1], 0.3 * fieldFont.size) << "dot " << i;
    }
    auto caret = boxOf(*picture, field, [](Color c) { return c.alpha > 0.5 && c.blue > 0.7 && c.red < 0.4; });
    ASSERT_TRUE(caret);
    // The caret sits 0.25 em after the last dot, give or take 0.2 em: 4.25 ± 3.4 points.
    EXPECT_NEAR(caret->minX() - dots.back(), 0.25 * fieldFont.size, 0.2 * fieldFont.size) << "the caret right after the last dot";

    Rect label = onBoard(loading->frame());
    auto ink = boxOf(*picture, { label.x() - 5, label.y() - 5, label.width() + 40, label.height() + 10 }, isDark);
    ASSERT_TRUE(ink);
    EXPECT_LE(ink->maxX(), label.maxX() + 0.5) << "the label sized to its text holds it: " << *ink << " in " << label;
    // The marks are sought from 4 em in, past the four one-em characters, to one point past the
    // frame. Only the three dots lie there.
    auto marks = inkMarks(*picture, { label.x() + 4 * labelFont.size, label.y(), label.width() - 4 * labelFont.size + 1, label.height() }, isDark);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_LE(marks[2] - marks[0], 2 * 0.6 * labelFont.size) << "three dots in little more than one em";
    // Four characters of one em and three dots of half an em make 4 + 1.5 = 5.5 em, which is 82.5
    // points at 15. The full-width comma keeps its whole em, so that text makes 5 em.
    EXPECT_NEAR(measureText("正在加载···", labelFont, {}).width, 5.5 * labelFont.size, 0.5);
    EXPECT_NEAR(measureText("正在加载，", labelFont, {}).width, 5 * labelFont.size, 0.1) << "other punctuation keeps its width";
}

// Page dots over a ground they would vanish on (white on the light stand-in
// of a picture still loading) take a dark tone; over a dark picture they
// stay white, as the phone draws them.
TEST_F(Drawing, PageDotsReadOnWhatLiesUnderThem)
{
    Image::registerAsset("draw_banner", { 320, 145 });
    struct Case {
        const char* name;
        std::shared_ptr<Image> picture;
        bool white;
    };
    const Case cases[] = {
        { "stand-in", Image::named("draw_banner"), false },
        { "pale picture", Image::solid(64, 29, Color::rgb(245, 166, 35)), false },
        { "dark picture", Image::solid(64, 29, Color::rgb(40, 40, 60)), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto banner = board->add(std::make_shared<View>(Rect { 0, 0, 320, 145 }));
        // The image view is the banner's first subview, so subviews()[0] reaches it.
        banner->addSubview(std::make_shared<ImageView>(Rect { 0, 0, 320, 145 }));
        static_cast<ImageView&>(*banner->subviews()[0]).setImage(c.picture);
        auto dots = std::make_shared<PageControl>();
        dots->setNumberOfPages(3);
        dots->setCurrentPage(1);
        Size size = PageControl::sizeForNumberOfPages(3);
        // The dots are centred across the banner, with their foot 10 points above its bottom.
        dots->setFrame({ (320 - size.width) / 2, 145 - size.height - 10, size.width, size.height });
        banner->addSubview(dots);
        auto picture = draw();
        Rect strip = onBoard(dots->frame());
        // The dots are 7 points, 9 apart, in the strip's middle.
        for (int page = 0; page < 3; ++page) {
            // Dot middles lie 3.5 points from the strip's start and 16 points apart.
            Point middle { strip.minX() + 3.5 + page * 16, strip.midY() };
            Color dot = at(*picture, middle);
            // The ground is sampled 8 points above a dot's middle, past its 3.5-point radius.
            Color ground = at(*picture, { middle.x, middle.y - 8 });
            // The current page's dot must reach contrast 3 against the ground and the others 1.8.
            // Only the current dot's whiteness is checked against the case.
            double least = page == 1 ? 3 : 1.8;
            EXPECT_GE(contrast(dot, ground), least) << "dot " << page << " " << dot << " on " << ground;
            if (page == 1) {
                EXPECT_EQ(luminance(dot) > 0.9, c.white) << dot;
            }
        }
        // Removed, so each case's banner draws alone.
        banner->removeFromSuperview();
    }
}

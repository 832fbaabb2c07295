// The terminal shell driving a small screen of toolkit widgets: the printed
// screens byte for byte, reading order, the N-th match, images, secure
// fields, overlays, and the one-line errors that change nothing.

#include "platform/shell/Shell.h"

#include "platform/device/ImagePickerController.h"
#include "platform/device/MapView.h"
#include "platform/foundation/Image.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/shell/ScreenReader.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace platform;

namespace {

class SecondVC : public ViewController {
public:
    SecondVC() { setTitle("详情"); }
    void viewDidLoad() override
    {
        auto label = std::make_shared<Label>("第二屏");
        label->setFrame({ 10, 10, 100, 20 });
        view()->addSubview(label);
    }
};

class TestVC : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    TestVC() { setTitle("测试"); }

    void viewDidLoad() override
    {
        // Added out of reading order on purpose: the table first, the top
        // line last.
        table = std::make_shared<TableView>(Rect { 0, 230, 320, 200 });
        auto self = std::static_pointer_cast<TestVC>(shared_from_this());
        table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
        view()->addSubview(table);
        table->reloadData();

        auto submit = addButton("提交", { 10, 180, 300, 40 });
        submit->addTarget(ControlEvent::TouchUpInside, [] { HUD::showSuccess("提交成功"); });
        auto icon = addButton("", { 230, 130, 40, 40 });
        icon->setImage(Image::named("icon_add"));
        icon->addTarget(ControlEvent::TouchUpInside, [this] { ++iconTaps; });
        addButton("重复", { 120, 130, 100, 40 })->addTarget(ControlEvent::TouchUpInside, [this] { ++secondRepeatTaps; });
        addButton("重复", { 10, 130, 100, 40 });

        auto secret = std::make_shared<TextField>(Rect { 10, 90, 300, 30 });
        secret->setSecureTextEntry(true);
        secret->setText("abc");
        view()->addSubview(secret);
        phone = std::make_shared<TextField>(Rect { 10, 50, 300, 30 });
        phone->setPlaceholder("手机号");
        view()->addSubview(phone);

        auto alertButton = addButton("提示", { 250, 8, 60, 30 });
        alertButton->addTarget(ControlEvent::TouchUpInside, [this] { showAlert(); });
        greeting = std::make_shared<Label>("欢迎使用");
        greeting->setFrame({ 10, 10, 200, 20 });
        view()->addSubview(greeting);
    }

    void showAlert()
    {
        auto alert = AlertController::create("提示", "确定删除?", AlertControllerStyle::Alert);
        alert->addAction({ "取消", AlertActionStyle::Cancel, {} });
        std::weak_ptr<Label> label = greeting;
        alert->addAction({ "确定", AlertActionStyle::Default, [label] {
                              if (auto shown = label.lock())
                                  shown->setText("已删除");
                          } });
        presentViewController(alert, true);
    }

    std::shared_ptr<Button> addButton(const std::string& title, Rect frame)
    {
        auto button = std::make_shared<Button>(frame);
        button->setTitle(title);
        view()->addSubview(button);
        return button;
    }

    int numberOfRows(TableView&, int) override { return 2; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override
    {
        auto cell = std::make_shared<TableViewCell>();
        cell->textLabel()->setText(indexPath.row == 0 ? "第一行" : "第二行");
        return cell;
    }
    void didSelectRow(TableView&, IndexPath indexPath) override
    {
        if (indexPath.row == 1)
            navigationController()->pushViewController(std::make_shared<SecondVC>(), true);
    }

    std::shared_ptr<TableView> table;
    std::shared_ptr<TextField> phone;
    std::shared_ptr<Label> greeting;
    int iconTaps = 0;
    int secondRepeatTaps = 0;
};

// A long list of opaque rows.
class ListVC : public ViewController, public TableViewDataSource {
public:
    void viewDidLoad() override
    {
        table = std::make_shared<TableView>(Rect { 0, 0, 320, 480 });
        table->setDataSource(std::static_pointer_cast<TableViewDataSource>(std::static_pointer_cast<ListVC>(shared_from_this())));
        view()->addSubview(table);
        table->reloadData();
    }
    int numberOfRows(TableView&, int) override { return 300; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override
    {
        auto cell = std::make_shared<TableViewCell>();
        cell->setBackgroundColor(Color::white());
        cell->textLabel()->setText("行" + std::to_string(indexPath.row));
        return cell;
    }
    std::shared_ptr<TableView> table;
};

// A photo slot as the forms have it: the picked picture becomes the slot's
// background.
class SlotFiller : public ImagePickerControllerDelegate {
public:
    explicit SlotFiller(std::shared_ptr<Button> slot)
        : slot_(std::move(slot))
    {
    }
    void didFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info) override
    {
        slot_->setBackgroundImage(info.originalImage);
        picker.dismissViewController(false);
    }

private:
    std::shared_ptr<Button> slot_;
};

const char* const kFirstScreen =
    "测试\n"
    "欢迎使用\n"
    "[提示]\n"
    "{手机号}\n"
    "{\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2}\n"
    "[重复]\n"
    "[重复]\n"
    "[@icon_add]\n"
    "[提交]\n"
    "- 第一行\n"
    "- 第二行\n";

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setCurrent(std::make_shared<ManualClock>(1456794307));
        RunLoop::main().reset();
        Application::shared().reset();
        HUD::reset();
        Keyboard::reset();
        Image::registerAsset("icon_add", { 20, 20 });
        screen = std::make_shared<TestVC>();
        auto window = std::make_shared<Window>();
        window->setRootViewController(std::make_shared<NavigationController>(screen));
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        if (auto responder = View::currentFirstResponder())
            responder->resignFirstResponder();
        Application::shared().reset();
        HUD::reset();
        Keyboard::reset();
        RunLoop::main().reset();
        Clock::setCurrent(nullptr);
    }

    // Runs one command and returns what the shell printed for it.
    std::string run(const std::string& command)
    {
        out.str({});
        shell.execute(command);
        return out.str();
    }

    std::ostringstream out;
    Shell shell { out };
    std::shared_ptr<TestVC> screen;
};

TEST_F(ShellTest, PrintsTheScreenInReadingOrder)
{
    EXPECT_EQ(run("show"), kFirstScreen);
}

TEST_F(ShellTest, AStoryPrintsEveryScreen)
{
    std::istringstream script(
        "# a comment, skipped\n"
        "type 手机号 = 13800138000\n"
        "tap 提交\n"
        "wait 1.5\n"
        "tap 第二行\n"
        "back\n");
    shell.run(script, false);
    std::string afterTyping = std::string(kFirstScreen).replace(std::string(kFirstScreen).find("{手机号}"), std::string("{手机号}").size(), "{13800138000}");
    EXPECT_EQ(out.str(),
        "> type 手机号 = 13800138000\n" + afterTyping
            + "> tap 提交\n" + afterTyping + "HUD: success 提交成功\n"
            + "> wait 1.5\n" + afterTyping
            + "> tap 第二行\n"
              "[< 测试] 详情\n"
              "第二屏\n"
            + "> back\n" + afterTyping);
    EXPECT_EQ(screen->phone->text(), "13800138000");
}

TEST_F(ShellTest, NthMatchAndImages)
{
    run("tap 重复 #2");
    EXPECT_EQ(screen->secondRepeatTaps, 1);
    EXPECT_EQ(run("tap @icon_add"), kFirstScreen);
    EXPECT_EQ(screen->iconTaps, 1);
}

TEST_F(ShellTest, BlanksThatSpreadATitleDoNotCount)
{
    // "登    录" is tapped as "登录", and "提交" as "提  交".
    EXPECT_NE(run("tap 提  交").find("HUD: success 提交成功"), std::string::npos);
    EXPECT_EQ(run("tap 欢迎 使用").rfind("error: ", 0), std::string::npos);
}

TEST_F(ShellTest, AlertsShowOverTheScreenAndTakeTheTap)
{
    EXPECT_EQ(run("tap 提示"), std::string(kFirstScreen) + "ALERT: 提示 | 确定删除? | [取消] [确定]\n");
    // With the alert up, "确定" is its button; the screen below takes no taps.
    EXPECT_EQ(run("tap 第一行"), "error: the tap on - 第一行 is blocked by an alert (\"提示\")\n");
    auto afterAlert = run("tap 确定");
    EXPECT_EQ(afterAlert.substr(0, afterAlert.find('\n', afterAlert.find('\n') + 1) + 1), "测试\n已删除\n");
    EXPECT_EQ(afterAlert.find("ALERT:"), std::string::npos);
}

TEST_F(ShellTest, ErrorsPrintOneLineAndChangeNothing)
{
    struct Case {
        const char* command;
        const char* error;
    };
    const Case cases[] = {
        { "fly away", "error: unknown command \"fly\" (help lists the commands)\n" },
        { "tap", "error: tap what? (tap TEXT, tap @image, tap TEXT #N)\n" },
        { "tap 重复", "error: \"重复\" matches 2 views: [重复], [重复]; add #N to pick one\n" },
        { "type 欢迎使用 = 1", nullptr },
        { "pick 0 0", "error: no picker is shown\n" },
        { "photo -", "error: no photo picker is shown\n" },
        { "wait soon", "error: wait SECONDS (a number, 0 or more)\n" },
        { "back", "error: this screen shows no way back (no back button at the top left)\n" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.command);
        auto printed = run(c.command);
        if (c.error)
            EXPECT_EQ(printed, c.error);
        else
            EXPECT_EQ(printed.rfind("error: no text input shows \"欢迎使用\"; on screen: 测试, 欢迎使用, [提示], {手机号}", 0), 0u) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
        EXPECT_EQ(run("show"), kFirstScreen);
    }
}

TEST_F(ShellTest, MissingTargetListsWhatIsOnScreen)
{
    EXPECT_EQ(run("tap 没有"),
        "error: no view shows \"没有\"; on screen: 测试, 欢迎使用, [提示], {手机号}, {\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2}, "
        "[重复], [重复], [@icon_add], [提交], - 第一行, - 第二行\n");
}

TEST_F(ShellTest, AppCommandsJoinTheBuiltins)
{
    std::string received;
    shell.addCommand("pay wechat", [&received](const std::string& arguments) {
        received = arguments;
        return arguments == "0" ? std::string() : std::string("unknown code");
    }, "pay wechat CODE");
    EXPECT_EQ(run("pay wechat 0"), kFirstScreen);
    EXPECT_EQ(received, "0");
    EXPECT_EQ(run("pay wechat 9"), "error: unknown code\n");
    EXPECT_EQ(run("pay alipay 9000"), "error: unknown command \"pay\" (help lists the commands)\n");
    EXPECT_FALSE(shell.execute("quit"));
    EXPECT_TRUE(shell.hasQuit());
}


TEST_F(ShellTest, AURLHandedToTheSystemIsPrintedBeforeTheScreen)
{
    shell.addCommand("call", [](const std::string&) {
        Application::shared().openURL("tel:400-820-1234");
        return std::string();
    });
    EXPECT_EQ(run("call"), std::string("OPENED: tel:400-820-1234\n") + kFirstScreen);
    EXPECT_EQ(run("show"), kFirstScreen) << "a URL is reported once";
}


TEST_F(ShellTest, AnOpaqueViewInFrontHidesWhatLiesWhollyUnderIt)
{
    // A white panel over the top line, like the network-failure overlay
    // over a list: the greeting under it is not read, the rest still is.
    auto panel = std::make_shared<View>(Rect { 0, 0, 320, 40 });
    panel->setBackgroundColor(Color::white());
    screen->view()->addSubview(panel);
    auto shown = run("show");
    EXPECT_EQ(shown.find("欢迎使用"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("[提示]"), std::string::npos) << shown;
    EXPECT_NE(shown.find("{手机号}"), std::string::npos) << shown;

    // A clear panel hides nothing, nor does one drawn behind.
    panel->setBackgroundColor(Color::clear());
    EXPECT_EQ(run("show"), kFirstScreen);
    panel->setBackgroundColor(Color::white());
    screen->view()->insertSubview(panel, 0);
    EXPECT_EQ(run("show"), kFirstScreen);
}

// Covers are looked up by the horizontal band where a text's top edge lies;
// a cover must hide what it holds wherever it starts, however tall it is.
TEST_F(ShellTest, AnOpaqueViewHidesWhatItHoldsWhereverTheyLie)
{
    struct Case {
        const char* name;
        Rect text;
        Rect panel;
        bool hidden;
    };
    const Case cases[] = {
        { "panel starting far above the text", { 10, 400, 100, 20 }, { 0, 10, 320, 430 }, true },
        { "panel just around the text", { 10, 250, 100, 20 }, { 0, 240, 320, 40 }, true },
        { "panel a point short of the text's top", { 10, 250, 100, 20 }, { 0, 251, 320, 40 }, false },
        { "panel a point short of the text's bottom", { 10, 300, 100, 20 }, { 0, 200, 320, 119 }, false },
        { "very tall panel", { 10, 520, 100, 20 }, { 0, -1'000'000, 320, 2'000'000 }, true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = std::make_shared<Label>(c.text);
        label->setText("带边的文字");
        screen->view()->addSubview(label);
        auto panel = std::make_shared<View>(c.panel);
        panel->setBackgroundColor(Color::white());
        screen->view()->addSubview(panel);
        auto shown = run("show");
        EXPECT_EQ(shown.find("带边的文字") == std::string::npos, c.hidden) << shown;
        panel->removeFromSuperview();
        label->removeFromSuperview();
    }
}

TEST_F(ShellTest, AMapReadsAsItsCentreZoomTrafficAndPins)
{
    auto map = std::make_shared<MapView>(Rect { 0, 440, 320, 60 });
    screen->view()->addSubview(map);
    map->setCenterCoordinate({ 31.2304, 121.4737 });
    map->setZoomLevel(12);
    map->setShowsTraffic(true);
    auto pin = std::make_shared<PointAnnotation>();
    pin->setCoordinate({ 31.2336, 121.4703 });
    pin->setTitle("人民公园");
    map->addAnnotation(pin);
    auto shown = run("show");
    EXPECT_NE(shown.find("\nMAP: 31.230400,121.473700 zoom 12 traffic | pin 人民公园\n"), std::string::npos) << shown;
}


TEST_F(ShellTest, WhatAnOpaqueViewHidesCannotBeTapped)
{
    int panelTaps = 0;
    auto panel = std::make_shared<Button>(Rect { 0, 0, 320, 40 });
    panel->setBackgroundColor(Color::white());
    panel->addTarget(ControlEvent::TouchUpInside, [&panelTaps] { ++panelTaps; });
    screen->view()->addSubview(panel);
    run("show");
    EXPECT_EQ(run("tap 提示").rfind("error: no view shows \"提示\"", 0), 0u);
    EXPECT_EQ(run("tap 欢迎使用").rfind("error: no view shows \"欢迎使用\"", 0), 0u);
    EXPECT_EQ(panelTaps, 0);
    EXPECT_EQ(run("show").find("ALERT:"), std::string::npos) << "the button under the panel was not pressed";
}

TEST_F(ShellTest, ARowPartlyUnderAMenuLosesWhatTheMenuHides)
{
    // A narrow opaque menu over the left of the first row, as a drop-down
    // lies over a list: the row's text is hidden, so the row is neither
    // read nor tapped; the second row's text lies outside the menu.
    auto row = screen->table->cellForRow({ 0, 0 });
    auto label = row->textLabel();
    auto labelFrame = label->convertRect(label->bounds(), screen->view().get());
    auto rowFrame = row->convertRect(row->bounds(), screen->view().get());
    auto menu = std::make_shared<View>(Rect { labelFrame.x() - 1, labelFrame.y() - 1, labelFrame.width() + 2, labelFrame.height() + 2 });
    ASSERT_LT(menu->frame().width(), rowFrame.width()) << "the menu covers part of the row only";
    menu->setBackgroundColor(Color::white());
    screen->view()->addSubview(menu);
    auto shown = run("show");
    EXPECT_EQ(shown.find("第一行"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\n- 第二行\n"), std::string::npos) << shown;
    EXPECT_EQ(run("tap 第一行").rfind("error: no view shows \"第一行\"", 0), 0u);
}

TEST_F(ShellTest, RowsWhollyUnderAPanelOfALongListAreNotRead)
{
    auto list = std::make_shared<ListVC>();
    screen->navigationController()->pushViewController(list, false);
    RunLoop::main().settle();
    auto rowHeight = list->table->rectForRow({ 0, 0 }).height();
    // Over rows 3 to 5 whole, and half of row 6.
    auto panel = std::make_shared<View>(Rect { 0, 3 * rowHeight, 320, 3.5 * rowHeight });
    panel->setBackgroundColor(Color::white());
    list->view()->addSubview(panel);
    auto shown = run("show");
    for (int row : { 0, 2, 6, 7 })
        EXPECT_NE(shown.find("- 行" + std::to_string(row) + "\n"), std::string::npos) << row << "\n" << shown;
    for (int row : { 3, 4, 5 })
        EXPECT_EQ(shown.find("- 行" + std::to_string(row) + "\n"), std::string::npos) << row << "\n" << shown;
    // The rows under the panel show on the phone's screen too (covered):
    // only what lies beyond the list's edge is told as more below.
    auto printed = static_cast<int>(std::count(shown.begin(), shown.end(), '\n')) - 1;
    auto lastShown = shown.rfind("- 行");
    int lastRow = std::stoi(shown.substr(lastShown + std::strlen("- 行")));
    EXPECT_EQ(printed - 1, lastRow + 1 - 3) << "rows 0 to the last shown, less the three covered, and the more-below line\n" << shown;
    EXPECT_NE(shown.find("\n(" + std::to_string(299 - lastRow) + " more below)\n"), std::string::npos) << shown;
}

TEST_F(ShellTest, EachCommandReadsTheScreenOnce)
{
    run("show");
    for (const char* command : { "tap 重复 #2", "type 手机号 = 138", "tap 提示", "tap 确定", "tap 第二行", "back", "show", "wait 1" }) {
        auto before = ScreenReader::readCount();
        auto printed = run(command);
        EXPECT_EQ(printed.find("error:"), std::string::npos) << command << ": " << printed;
        EXPECT_EQ(ScreenReader::readCount() - before, 1u) << command;
    }
    EXPECT_EQ(screen->secondRepeatTaps, 1);
    EXPECT_EQ(screen->greeting->text(), "已删除");
}

TEST_F(ShellTest, ALookAtTheScreenLeavesNoStaleReadingForTheNextAction)
{
    Driver driver;
    EXPECT_TRUE(driver.snapshot().window);
    ASSERT_TRUE(driver.find(Query::text("欢迎使用")).ok());
    screen->greeting->setText("已更新");
    EXPECT_TRUE(driver.tap(Query::text("已更新")).ok());
}

TEST_F(ShellTest, ACommandAfterTheLoopRanFindsWhatIsShownNow)
{
    run("show");
    // Something finishes between two commands (a reply, a timer) and
    // renames the button the user is about to tap.
    RunLoop::main().post([this] { screen->greeting->setText("已更新"); });
    std::istringstream script("tap 已更新\n");
    shell.run(script, true);
    EXPECT_EQ(out.str().find("error:"), std::string::npos) << out.str();
}

TEST_F(ShellTest, APickedPhotoShowsInItsSlotByItsFileName)
{
    auto slot = std::make_shared<Button>(Rect { 10, 440, 100, 40 });
    slot->setBackgroundImage(Image::named("icon_add"));
    screen->view()->addSubview(slot);
    auto filler = std::make_shared<SlotFiller>(slot);
    auto folder = std::filesystem::temp_directory_path() / ("shell-photo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "ticket.png", std::ios::binary) << Image::solid(4, 3, Color::white())->pngData();

    struct Case {
        std::string command;
        std::string slotLine;
    };
    const Case cases[] = {
        { "photo -", "[@photo:-]" },
        { "photo " + (folder / "ticket.png").string(), "[@photo:ticket.png]" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        auto picker = std::make_shared<ImagePickerController>();
        picker->setDelegate(filler);
        screen->presentViewController(picker, false);
        EXPECT_NE(run("show").find("PHOTO: photo library"), std::string::npos);
        auto shown = run(c.command);
        EXPECT_NE(shown.find("\n" + c.slotLine + "\n"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("PHOTO:"), std::string::npos) << shown;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(ShellTest, PicturesThatCarryWordsPrintAndAnswerByThem)
{
    Image::registerAsset("test_back", { 12, 20 });
    Image::registerCaption("test_back", "返回");
    Image::registerAsset("test_tile", { 40, 40 });
    Image::registerCaption("test_tile", "违章处理");
    int backTaps = 0;
    auto arrow = std::make_shared<Button>(Rect { 0, 0, 40, 40 });
    arrow->setImage(Image::named("test_back"));
    arrow->addTarget(ControlEvent::TouchUpInside, [&backTaps] { ++backTaps; });
    auto backItem = std::make_shared<BarButtonItem>(arrow);
    screen->navigationItem().setLeftBarButtonItem(backItem);
    int tileTaps = 0;
    auto tile = std::make_shared<Button>(Rect { 10, 440, 100, 40 });
    tile->setImage(Image::named("test_tile"));
    tile->addTarget(ControlEvent::TouchUpInside, [&tileTaps] { ++tileTaps; });
    screen->view()->addSubview(tile);

    auto shown = run("show");
    EXPECT_EQ(shown.rfind("[@test_back 返回] 测试\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("\n[@test_tile 违章处理]\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\n[@icon_add]\n"), std::string::npos) << "a picture without words prints by its name alone";

    run("tap 违章处理");
    run("tap @test_tile");
    EXPECT_EQ(tileTaps, 2);
    run("tap 返回");
    run("back");
    EXPECT_EQ(backTaps, 2);

    // Words shown as text win over a picture that means the same.
    screen->greeting->setText("违章处理");
    run("show");
    run("tap 违章处理");
    EXPECT_EQ(tileTaps, 2);
    Image::registerCaption("test_back", "");
    Image::registerCaption("test_tile", "");
}

TEST_F(ShellTest, BackGoesOnlyWhereTheScreenShowsAWayBack)
{
    run("tap 第二行");
    EXPECT_EQ(run("back"), kFirstScreen) << "the bar's back button";
    EXPECT_EQ(run("back"), "error: this screen shows no way back (no back button at the top left)\n");

    // A presented screen without a bar offers no way back either: it is
    // left by what it shows (here nothing), not by a hidden pop.
    auto second = std::make_shared<SecondVC>();
    screen->presentViewController(second, false);
    EXPECT_EQ(run("back"), "error: this screen shows no way back (no back button at the top left)\n");
    // A hidden back arrow is no way back.
    auto arrow = std::make_shared<Button>(Rect { 0, 0, 40, 40 });
    arrow->setTitle("关闭");
    arrow->setHidden(true);
    bool closed = false;
    arrow->addTarget(ControlEvent::TouchUpInside, [&closed] { closed = true; });
    auto navigation = std::make_shared<NavigationController>(std::make_shared<SecondVC>());
    navigation->topViewController()->navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>(arrow));
    second->presentViewController(navigation, false);
    run("show");
    EXPECT_EQ(run("back"), "error: this screen shows no way back (no back button at the top left)\n");
    EXPECT_FALSE(closed);
    arrow->setHidden(false);
    run("show");
    run("back");
    EXPECT_TRUE(closed);
}

}

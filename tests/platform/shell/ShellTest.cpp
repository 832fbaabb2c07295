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
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/Window.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <thread>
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

// A row's text shown by a view of its own kind, which reads as that text
// and has no label (as a custom cell's drawing would).
class RowTextView : public View {
public:
    explicit RowTextView(std::string text)
        : View(Rect { 15, 0, 200, 44 })
        , text_(std::move(text))
    {
    }
    bool describe(ViewDescription& out, bool&) const override
    {
        out.kind = ElementKind::Text;
        out.text = text_;
        out.texts = { text_ };
        out.line = text_;
        return true;
    }

private:
    std::string text_;
};

// A long list of opaque rows.
class ListVC : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    // Rows whose text a RowTextView shows in place of the cell's label.
    bool customRows = false;

    void viewDidLoad() override
    {
        table = std::make_shared<TableView>(Rect { 0, 0, 320, 480 });
        auto self = std::static_pointer_cast<ListVC>(shared_from_this());
        table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
        view()->addSubview(table);
        table->reloadData();
    }
    int numberOfRows(TableView&, int) override { return 300; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override
    {
        auto cell = std::make_shared<TableViewCell>();
        cell->setBackgroundColor(Color::white());
        if (customRows)
            cell->contentView()->addSubview(std::make_shared<RowTextView>("行" + std::to_string(indexPath.row)));
        else
            cell->textLabel()->setText("行" + std::to_string(indexPath.row));
        return cell;
    }
    void didSelectRow(TableView&, IndexPath indexPath) override { selected.push_back(indexPath.row); }
    std::shared_ptr<TableView> table;
    std::vector<int> selected;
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
        auto navigation = std::make_shared<NavigationController>(screen);
        // An opaque bar: the screens here are laid out below it.
        navigation->navigationBar()->setTranslucent(false);
        window->setRootViewController(navigation);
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

// A dialog's buttons are buttons like any other: whatever lies over them
// takes the touch, whichever road the touch comes by, and the refusal says
// what covers the button.
TEST_F(ShellTest, AHUDOverAnAlertTakesTheTouchMeantForItsButtons)
{
    run("tap 提示");
    HUD::showProgress("正在提交", HUDMaskType::Clear);
    EXPECT_NE(run("show").find("ALERT: 提示 | 确定删除? | [取消] [确定]\nHUD: progress 正在提交\n"), std::string::npos);
    Driver driver;
    auto confirm = driver.findAll(Query::text("确定"));
    ASSERT_EQ(confirm.size(), 1u);
    // A click says nothing (the HUD just takes it); the others say why.
    struct Road {
        const char* name;
        std::function<std::string()> touch;
        bool saysWhy;
    };
    const Road roads[] = {
        { "tap in the shell", [&] { return run("tap 确定"); }, true },
        { "the tester's answer", [&] { return driver.answerAlert("确定").error; }, true },
        { "a click where it lies", [&] { return driver.tapAt(confirm[0].touchPoint()).error; }, false },
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        auto said = road.touch();
        if (road.saysWhy) {
            EXPECT_NE(said.find("is blocked by the HUD (\"正在提交\")"), std::string::npos) << said;
        }
        EXPECT_EQ(screen->greeting->text(), "欢迎使用");
        EXPECT_TRUE(AlertController::current());
    }
    HUD::dismiss();
    EXPECT_TRUE(driver.answerAlert("确定").ok());
    EXPECT_EQ(screen->greeting->text(), "已删除");
    EXPECT_FALSE(AlertController::current());
}

// A finger focuses a field by touching it: typing into one that a tap could
// not focus is refused in the tap's own words, and nothing changes.
TEST_F(ShellTest, TypingRefusesAFieldATapCouldNotFocus)
{
    struct Case {
        const char* name;
        std::function<void(TextField&)> make;
        std::function<void(TextField&)> undo;
        const char* error;
    };
    const Case cases[] = {
        { "takes no touches", [](TextField& field) { field.setUserInteractionEnabled(false); },
            [](TextField& field) { field.setUserInteractionEnabled(true); }, "error: \"手机号\": {手机号} does not take touches\n" },
        { "its holder takes no touches", [](TextField& field) { field.superview()->setUserInteractionEnabled(false); },
            [](TextField& field) { field.superview()->setUserInteractionEnabled(true); }, "error: \"手机号\": {手机号} does not take touches\n" },
        { "disabled", [](TextField& field) { field.setEnabled(false); }, [](TextField& field) { field.setEnabled(true); },
            "error: \"手机号\": {手机号 (disabled)} is disabled\n" },
        { "under a HUD", [](TextField&) { HUD::showProgress("正在提交", HUDMaskType::Clear); }, [](TextField&) { HUD::dismiss(); },
            "error: the tap on {手机号} is blocked by the HUD (\"正在提交\")\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(*screen->phone);
        run("show");
        EXPECT_EQ(run("type 手机号 = 138"), c.error);
        EXPECT_EQ(screen->phone->text(), "");
        EXPECT_FALSE(screen->phone->isFirstResponder());
        EXPECT_FALSE(Keyboard::isVisible());
        c.undo(*screen->phone);
    }
    EXPECT_EQ(run("type 手机号 = 138").rfind("error", 0), std::string::npos);
    EXPECT_EQ(screen->phone->text(), "138");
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

TEST_F(ShellTest, AMapReadsAsItsCentreZoomTrafficAndPinsThatAFingerTaps)
{
    auto map = std::make_shared<MapView>(Rect { 0, 380, 320, 120 });
    screen->view()->addSubview(map);
    map->setCenterCoordinate({ 31.2304, 121.4737 });
    map->setZoomLevel(12);
    map->setShowsTraffic(true);
    auto pin = std::make_shared<PointAnnotation>();
    pin->setCoordinate({ 31.2336, 121.4703 });
    pin->setTitle("人民公园");
    pin->setSubtitle("南京西路231号");
    map->addAnnotation(pin);
    auto shown = run("show");
    EXPECT_NE(shown.find("\nMAP: 31.230400,121.473700 zoom 12 traffic\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\n[pin 人民公园]\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("南京西路231号"), std::string::npos) << shown;
    // The pin is named by its kind and title, or as the only pin.
    auto tapped = run("tap pin");
    EXPECT_NE(tapped.find("\n人民公园\n"), std::string::npos) << tapped;
    EXPECT_NE(tapped.find("\n南京西路231号\n"), std::string::npos) << tapped;
    EXPECT_EQ(map->selectedAnnotation(), pin);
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

// A long list prints the rows that show and counts the rest; commands move
// it as a finger would.
class LongListTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        list = std::make_shared<ListVC>();
        screen->navigationController()->pushViewController(list, false);
        RunLoop::main().settle();
    }
    static int rowsIn(const std::string& shown)
    {
        int rows = 0;
        for (std::size_t at = shown.find("\n- 行"); at != std::string::npos; at = shown.find("\n- 行", at + 1))
            ++rows;
        return rows;
    }
    std::shared_ptr<ListVC> list;
};

TEST_F(LongListTest, PrintsTheRowsOnScreenAndHowManyLieBeyond)
{
    // 480 points of 44-point rows: rows 0 to 10.
    auto shown = run("show");
    EXPECT_EQ(rowsIn(shown), 11) << shown;
    EXPECT_TRUE(shown.ends_with("- 行10\n(289 more below)\n")) << shown;
    EXPECT_EQ(shown.find("more above"), std::string::npos);

    // A screen down, less a little: the offset is 460, rows 10 to 21 show.
    shown = run("scroll down");
    EXPECT_NE(shown.find("\n(10 more above)\n- 行10\n"), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("- 行21\n(278 more below)\n")) << shown;
    EXPECT_EQ(run("scroll up").find("more above"), std::string::npos);
    EXPECT_EQ(run("scroll up"), "error: the list is at its top\n");

    // Every row, once, in order, and nothing left to count.
    shown = run("show all");
    EXPECT_EQ(rowsIn(shown), 300);
    EXPECT_NE(shown.find("\n- 行298\n- 行299\n"), std::string::npos);
    EXPECT_EQ(shown.find("more "), std::string::npos);
    EXPECT_EQ(list->table->visibleCells().size(), 11u) << "reading the whole list left no cells behind";
}

TEST_F(LongListTest, ATapOnARowOffTheScreenScrollsToItAndSelectsExactlyThatRow)
{
    run("show");
    auto out = run("tap 行250");
    EXPECT_EQ(out.rfind("note: scrolled the list to show \"行250\"\n", 0), 0u) << out;
    EXPECT_EQ(list->selected, std::vector<int> { 250 });
    EXPECT_NE(out.find("\n- 行250\n"), std::string::npos) << "the row shows after the tap\n" << out;

    // A row on screen is touched where it is, without scrolling.
    run("scroll to 行3");
    out = run("tap 行251");
    EXPECT_EQ(list->selected, (std::vector<int> { 250, 251 }));
    list->selected.clear();
    EXPECT_EQ(run("tap 行251").rfind("note:", 0), std::string::npos) << "行251 already shows";
    EXPECT_EQ(list->selected, std::vector<int> { 251 });

    out = run("scroll to 行120");
    EXPECT_NE(out.find("\n- 行120\n"), std::string::npos) << out;
    EXPECT_EQ(run("scroll to 行300"), "error: no row of the list shows \"行300\"\n");
    EXPECT_EQ(run("tap 行300").rfind("error: no view shows \"行300\"", 0), 0u);
}

TEST_F(LongListTest, ARowOffTheScreenIsFoundByWhatItShowsWhateverKindOfViewShowsIt)
{
    list->customRows = true;
    list->table->reloadData();
    RunLoop::main().settle();
    EXPECT_NE(run("show").find("- 行3\n"), std::string::npos);
    auto out = run("tap 行250");
    EXPECT_EQ(out.rfind("note: scrolled the list to show \"行250\"\n", 0), 0u) << out;
    EXPECT_EQ(list->selected, std::vector<int> { 250 });
}

// A form taller than its scroll view: twenty lines of a name (20 high) and
// a field (30 high), 40 points apart from y 10, in a scroll view 300 high,
// and a button fixed just under it.
class FormVC : public ViewController {
public:
    static constexpr int kLines = 20;

    void viewDidLoad() override
    {
        setTitle("表单");
        scroll = std::make_shared<ScrollView>(Rect { 0, 0, 320, 300 });
        scroll->setContentSize({ 320, 10 + 40.0 * kLines });
        view()->addSubview(scroll);
        for (int i = 0; i < kLines; ++i) {
            auto name = std::make_shared<Label>("项目" + std::to_string(i));
            name->setFrame({ 10, 10 + 40.0 * i, 80, 20 });
            scroll->addSubview(name);
            auto field = std::make_shared<TextField>(Rect { 100, 10 + 40.0 * i, 200, 30 });
            field->setPlaceholder("请输入");
            scroll->addSubview(field);
            fields.push_back(field);
        }
        auto save = std::make_shared<Button>(Rect { 10, 300, 300, 40 });
        save->setTitle("保存");
        save->addTarget(ControlEvent::TouchUpInside, [this] { ++saves; });
        view()->addSubview(save);
    }

    // The lines from `first` to `last`, as the shell prints them.
    std::string lines(int first, int last) const
    {
        std::string out;
        for (int i = first; i <= last; ++i) {
            auto text = fields[static_cast<std::size_t>(i)]->text();
            out += "项目" + std::to_string(i) + "\n{" + (text.empty() ? "请输入" : text) + "}\n";
        }
        return out;
    }

    std::shared_ptr<ScrollView> scroll;
    std::vector<std::shared_ptr<TextField>> fields;
    int saves = 0;
};

class LongFormTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        form = std::make_shared<FormVC>();
        screen->navigationController()->pushViewController(form, false);
        RunLoop::main().settle();
    }
    std::shared_ptr<FormVC> form;
};

TEST_F(LongFormTest, PrintsWhatShowsAndCountsTheRestAsAListDoes)
{
    // Lines 0 to 7 meet the 300 points that show (line 7, from 290 to 320,
    // only in part); the twelve below are 24 elements.
    EXPECT_EQ(run("show"), "[< 测试] 表单\n" + form->lines(0, 7) + "(24 more below)\n[保存]\n");

    // A screen down, less a little: 280 to 580 shows, lines 7 to 14.
    EXPECT_EQ(run("scroll down"), "[< 测试] 表单\n(14 more above)\n" + form->lines(7, 14) + "(10 more below)\n[保存]\n");
    // Then to the content's end (510), never past it: line 12's name ends
    // at the edge, its field shows in part.
    EXPECT_EQ(run("scroll down"), "[< 测试] 表单\n(25 more above)\n{请输入}\n" + form->lines(13, 19) + "[保存]\n");
    EXPECT_EQ(form->scroll->contentOffset().y, 510);
    EXPECT_EQ(run("scroll down"), "error: the list is at its end\n");

    // Every line in its place, and nothing left to count; the screen itself
    // stays where it was.
    EXPECT_EQ(run("show all"), "[< 测试] 表单\n" + form->lines(0, 19) + "[保存]\n");
    EXPECT_EQ(form->scroll->contentOffset().y, 510);
    run("scroll up");
    EXPECT_EQ(run("scroll up"), "[< 测试] 表单\n" + form->lines(0, 7) + "(24 more below)\n[保存]\n");
}

TEST_F(LongFormTest, TypingIntoAFieldBelowTheFoldScrollsItIntoViewAndTypesIntoThatField)
{
    run("show");
    // "#N" counts over the whole form, wherever it stands.
    auto out = run("type 请输入 #16 = 十五");
    EXPECT_EQ(out.rfind("note: scrolled the list to show \"请输入\"\n", 0), 0u) << out;
    for (int i = 0; i < FormVC::kLines; ++i)
        EXPECT_EQ(form->fields[static_cast<std::size_t>(i)]->text(), i == 15 ? "十五" : "") << i;
    // The field shows whole, in the middle of the form.
    auto field = form->fields[15]->convertRect(form->fields[15]->bounds(), form->scroll.get());
    auto shown = form->scroll->bounds();
    EXPECT_TRUE(field.minY() >= shown.minY() && field.maxY() <= shown.maxY()) << shown.minY();
    EXPECT_NE(out.find("\n项目15\n{十五}\n"), std::string::npos) << out;
    EXPECT_EQ(run("type 请输入 #16 = 再来").find("note:"), std::string::npos) << "it shows now";
    EXPECT_EQ(form->fields[15]->text(), "再来");
}

TEST_F(LongFormTest, ATapOnAFieldWhoseMiddleIsBeyondTheEdgeScrollsItInFirst)
{
    // Line 7's field is cut by the form's bottom edge, its middle (305) lies
    // beyond it, over the button fixed there: a finger there would save.
    form->fields[7]->setText("七");
    auto shown = run("show");
    EXPECT_NE(shown.find("\n{七}\n(24 more below)\n"), std::string::npos) << "a part shows, so it is read\n" << shown;
    auto out = run("tap 七");
    EXPECT_EQ(out.rfind("note: scrolled the list to show \"七\"\n", 0), 0u) << out;
    EXPECT_TRUE(form->fields[7]->isFirstResponder());
    EXPECT_EQ(form->saves, 0);
}

TEST_F(LongFormTest, AScrollMovesWhatLiesUnderTheMiddleOfTheScreen)
{
    // A list of its own under the button, away from the screen's middle,
    // which the form holds.
    class Rows : public TableViewDataSource {
    public:
        int numberOfRows(TableView&, int) override { return 20; }
        std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override
        {
            auto cell = std::make_shared<TableViewCell>();
            cell->textLabel()->setText("行" + std::to_string(indexPath.row));
            return cell;
        }
    };
    auto rows = std::make_shared<Rows>();
    auto list = std::make_shared<TableView>(Rect { 0, 345, 320, 60 });
    list->setDataSource(rows);
    form->view()->addSubview(list);
    list->reloadData();
    auto middle = form->view()->convertPoint({ 160, form->view()->height() / 2 }, nullptr);
    ASSERT_TRUE(form->scroll->frameInWindow().contains(middle));

    run("scroll down");
    EXPECT_EQ(form->scroll->contentOffset().y, 280);
    EXPECT_EQ(list->contentOffset().y, 0);
    EXPECT_NE(run("show").find("\n(18 more below)\n"), std::string::npos) << "the list counts its own rows";
}

TEST_F(LongListTest, SectionHeadersBeyondTheEdgesAreCountedWithTheRows)
{
    // Sections of 5 rows, each under its title: what lies beyond the edge
    // is rows and titles alike, each one element, and "show all" puts each
    // where it lies.
    class Sections : public TableViewDataSource {
    public:
        int numberOfSections(TableView&) override { return 4; }
        int numberOfRows(TableView&, int) override { return 5; }
        std::string titleForHeader(TableView&, int section) override { return "第" + std::to_string(section) + "组"; }
        std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override
        {
            auto cell = std::make_shared<TableViewCell>();
            cell->textLabel()->setText("行" + std::to_string(indexPath.section) + "-" + std::to_string(indexPath.row));
            return cell;
        }
    };
    auto sections = std::make_shared<Sections>();
    list->table->setDataSource(sections);
    list->table->reloadData();
    auto whole = run("show all");
    EXPECT_EQ(whole.find("more "), std::string::npos);
    auto shown = run("show");
    auto printed = [](const std::string& screen) { return static_cast<int>(std::count(screen.begin(), screen.end(), '\n')); };
    auto below = shown.rfind("\n(");
    ASSERT_NE(below, std::string::npos) << shown;
    int more = std::stoi(shown.substr(below + 2));
    EXPECT_EQ(printed(shown) - 1 + more, printed(whole)) << "the lines shown and those counted are the whole list\n" << shown << whole;
    EXPECT_EQ(shown.find("第3组"), std::string::npos) << shown;
    EXPECT_NE(whole.find("\n第3组\n- 行3-0\n"), std::string::npos) << whole;
    auto out = run("tap 第3组");
    EXPECT_EQ(out.rfind("note: scrolled the list to show \"第3组\"\n", 0), 0u) << out;
}

TEST_F(ShellTest, ADisabledButtonSaysSoAndRefusesTheTap)
{
    auto submit = std::dynamic_pointer_cast<Button>(screen->view()->hitTest({ 100, 200 }));
    ASSERT_TRUE(submit);
    submit->setEnabled(false);
    EXPECT_NE(run("show").find("\n[提交 (disabled)]\n"), std::string::npos);
    EXPECT_EQ(run("tap 提交"), "error: \"提交\": [提交 (disabled)] is disabled\n");
    EXPECT_FALSE(HUD::isVisible());
    submit->setEnabled(true);
    EXPECT_NE(run("tap 提交").find("HUD: success 提交成功"), std::string::npos);
}

TEST_F(ShellTest, ABackButtonWithoutATitleReadsAndTapsAsBack)
{
    screen->setTitle("");
    screen->navigationController()->pushViewController(std::make_shared<SecondVC>(), false);
    RunLoop::main().settle();
    auto shown = run("show");
    EXPECT_EQ(shown.rfind("[< 返回]", 0), 0u) << shown;
    run("tap 返回");
    EXPECT_EQ(screen->navigationController()->viewControllers().size(), 1u);
}

// Text from the server can neither move the terminal nor pass for a line
// of the shell's own.
TEST_F(ShellTest, OutsideTextIsPrintedEscapedAndNeverAsAMarkOfTheShell)
{
    struct Case {
        const char* text;
        const char* printed;
    };
    const Case cases[] = {
        { "HUD: success 支付成功", "\n\\HUD: success 支付成功\n" },
        { "(3 more below)", "\n\\(3 more below)\n" },
        { "[确定]", "\n\\[确定]\n" },
        // Written out, it starts with the backslash, which is escaped too.
        { "\x1b[31m红字\x07", "\n\\\\x1b[31m红字\\x07\n" },
        { "第一行\n- 假的行\nALERT: 假的", "\n第一行\n\\- 假的行\n\\ALERT: 假的\n" },
        { "普通的公告 (第25期)", "\n普通的公告 (第25期)\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        screen->greeting->setText(c.text);
        auto shown = run("show");
        EXPECT_NE(shown.find(c.printed), std::string::npos) << shown;
        EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    }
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

// Lines that arrive as a person types them: each one a little after the
// last, so that time passes at the terminal between commands.
class TypedLines : public std::streambuf {
public:
    TypedLines(std::vector<std::string> lines, std::chrono::milliseconds pause)
        : lines_(std::move(lines))
        , pause_(pause)
    {
    }

protected:
    int_type underflow() override
    {
        if (next_ == lines_.size())
            return traits_type::eof();
        std::this_thread::sleep_for(pause_);
        current_ = lines_[next_++] + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    std::string current_;
    std::chrono::milliseconds pause_;
};

// On a manual clock the app's time stands between commands, but the
// user's does not: a HUD printed for longer than its duration is gone at the
// next command, one with time left stays, and a script (no terminal) keeps
// its screens the same however long its commands take.
TEST_F(ShellTest, AHUDGoesAwayOnceTheUserHadItForItsTime)
{
    struct Case {
        double duration;
        bool interactive;
        bool shownAfter;
    };
    const Case cases[] = { { 0.05, true, false }, { 60, true, true }, { 0.05, false, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + (c.interactive ? " at the terminal" : " in a script"));
        HUD::reset();
        double duration = c.duration;
        shell.addCommand("flash", [duration](const std::string&) {
            HUD::showSuccess("已保存", duration);
            return std::string();
        });
        TypedLines typed({ "flash", "show" }, std::chrono::milliseconds(150));
        std::istream in(&typed);
        out.str({});
        shell.run(in, c.interactive);
        auto printed = out.str();
        auto second = printed.find("> ", printed.find("HUD: success 已保存") + 1);
        ASSERT_NE(second, std::string::npos) << printed;
        EXPECT_EQ(printed.find("HUD: success 已保存", second) != std::string::npos, c.shownAfter) << printed;
    }
}

// A value the field's keyboard cannot type, or one longer than the field
// holds, is refused whole: nothing of it is typed.
TEST_F(ShellTest, TypingRefusesWhatTheKeyboardCannotTypeOrTheFieldCannotHold)
{
    screen->phone->setKeyboardType(KeyboardType::PhonePad);
    screen->phone->setMaximumLength(11);
    ASSERT_EQ(run("type 手机号 = 13800000000"), std::string(kFirstScreen).replace(std::string(kFirstScreen).find("{手机号}"), 11, "{13800000000}"));
    struct Case {
        const char* value;
        const char* error;
    };
    const Case cases[] = {
        { "138.0000", "error: the keyboard of \"13800000000\" has no key for \".\"; nothing was typed\n" },
        { "138abc0a", "error: the keyboard of \"13800000000\" has no key for \"abc\"; nothing was typed\n" },
        { "138000000001", "error: \"13800000000\" takes at most 11 characters; nothing was typed\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(run(std::string("type 13800000000 = ") + c.value), c.error);
        EXPECT_EQ(screen->phone->text(), "13800000000");
    }
    EXPECT_EQ(keysMissingFrom(KeyboardType::DecimalPad, "50.5"), "");
    EXPECT_EQ(keysMissingFrom(KeyboardType::NumberPad, "50.5"), ".");
    EXPECT_EQ(keysMissingFrom(KeyboardType::Default, "五十.5元"), "");
}

// A line loses its blanks at both ends; a value in double quotes keeps
// them. Only a pair around the whole value is taken away.
TEST_F(ShellTest, AQuotedValueIsTypedAsItStandsInsideItsQuotes)
{
    struct Case {
        const char* written;
        const char* typed;
    };
    const Case cases[] = {
        { "\"   \"", "   " },
        { "\" 13 8 \"", " 13 8 " },
        { "   \"\"  ", "" },
        { "\"\"陈明\"\"", "\"陈明\"" },
        { "\"陈明", "\"陈明" },
        { "陈\"明\"", "陈\"明\"" },
        { "\"", "\"" },
        { "陈明  ", "陈明" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        screen->phone->setText("旧的");
        run("show");
        auto printed = run(std::string("type 旧的 = ") + c.written);
        EXPECT_EQ(printed.rfind("error", 0), std::string::npos) << printed;
        EXPECT_EQ(screen->phone->text(), c.typed);
    }
}

// Keys act where a finger on the keyboard could: whatever lies over the
// screen in front of the field being edited (an alert, a sheet, a HUD that
// takes taps, a panel over the window) takes them as it takes a tap there,
// the refusal says what covers the field, and the field keeps its text and
// its keyboard. A HUD that lets taps through lets the keys through.
TEST_F(ShellTest, KeysAreRefusedWhileSomethingOverTheScreenCoversTheFieldBeingEdited)
{
    std::shared_ptr<View> panel;
    auto window = Window::keyWindow();
    struct Case {
        const char* name;
        std::function<void()> cover;
        std::function<void()> uncover;
        std::string coveredBy;
    };
    const Case cases[] = {
        { "an alert", [&] { screen->showAlert(); }, [&] { EXPECT_TRUE(shell.driver().answerAlert("取消").ok()); }, "an alert (\"提示\")" },
        { "a sheet",
            [&] {
                auto sheet = AlertController::create("选择", "", AlertControllerStyle::ActionSheet);
                sheet->addAction({ "取消", AlertActionStyle::Cancel, {} });
                screen->presentViewController(sheet, false);
            },
            [&] { EXPECT_TRUE(shell.driver().answerSheet("取消").ok()); }, "a sheet (\"选择\")" },
        { "a HUD that takes taps", [] { HUD::showProgress("正在提交", HUDMaskType::Clear); }, [] { HUD::dismiss(); }, "the HUD (\"正在提交\")" },
        { "a panel over the window",
            [&] {
                panel = std::make_shared<View>(window->bounds());
                panel->setBackgroundColor(Color::rgb(0, 0, 0, 0.3));
                window->addSubview(panel);
            },
            [&] { panel->removeFromSuperview(); }, "an overlay (View)" },
    };
    ASSERT_EQ(run("type 手机号 = 138").rfind("error", 0), std::string::npos);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.cover();
        RunLoop::main().settle();
        EXPECT_EQ(run("return"), "error: the return key on {138} is blocked by " + c.coveredBy + "\n");
        EXPECT_EQ(shell.driver().typeKeys("9").error, "typing into {138} is blocked by " + c.coveredBy);
        EXPECT_EQ(shell.driver().deleteBackward().error, "the delete key on {138} is blocked by " + c.coveredBy);
        EXPECT_EQ(screen->phone->text(), "138");
        EXPECT_TRUE(screen->phone->isFirstResponder());
        c.uncover();
        RunLoop::main().settle();
    }
    HUD::showProgress("正在提交", HUDMaskType::None);
    EXPECT_TRUE(shell.driver().typeKeys("9").ok());
    EXPECT_EQ(screen->phone->text(), "1389");
    EXPECT_TRUE(shell.driver().deleteBackward().ok());
    int returns = 0;
    screen->phone->addTarget(ControlEvent::EditingDidEndOnExit, [&returns] { ++returns; });
    EXPECT_EQ(run("return").rfind("error", 0), std::string::npos);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(screen->phone->text(), "138");
}

// A payment app that holds a request prints below the screen, with the
// answers it takes, until it comes back with one.
TEST_F(ShellTest, AWaitingPaymentAppPrintsUnderTheScreen)
{
    const std::string wechat = "PAY: WeChat is waiting \xE2\x80\x94 pay wechat 0|-1|-2\n";
    const std::string alipay = "PAY: Alipay is waiting \xE2\x80\x94 pay alipay 9000|6001|8000|4000\n";
    WeChatBridge::registerApp("wx1234", "carapp");
    EXPECT_EQ(run("show"), kFirstScreen);
    ASSERT_TRUE(WeChatBridge::sendReq({}));
    EXPECT_EQ(run("show"), kFirstScreen + wechat);
    AlipayBridge::payOrder("order", "carapp", [](const AlipayBridge::Result&) { });
    EXPECT_EQ(run("show"), kFirstScreen + wechat + alipay);
    WeChatBridge::answer(0);
    EXPECT_EQ(run("show"), kFirstScreen + alipay);
    // A result URL is not the Alipay app's answer: it still waits.
    AlipayBridge::processOrderWithPaymentResult(AlipayBridge::resultURL("9000", "carapp"), {});
    EXPECT_EQ(run("show"), kFirstScreen + alipay);
    AlipayBridge::answer("9000");
    EXPECT_EQ(run("show"), kFirstScreen);
    WeChatBridge::reset();
    AlipayBridge::reset();
}

}

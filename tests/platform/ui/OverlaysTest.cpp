/*
 * Tests the overlays drawn above a screen: the HUD's masks, timed hides and replacement, alert
 * controllers, and the index-based action sheets and alert views. Each test starts from the
 * fixture's key window, whose root screen holds one button, and checks whether a tap would reach
 * that button by hit-testing the window at the button's centre. The fixture sets a ManualClock as
 * the current clock, and tests move time forward with RunLoop::main().advance, so timed hides come
 * due at exactly the step the test chooses. Table-driven tests wrap each case in SCOPED_TRACE, and
 * each case ends with its HUD dismissed or timed out, so the next case starts with nothing shown.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A window showing one screen with one button at (20, 100, 100, 40).
class OverlaysTest : public ::testing::Test {
protected:
    // Sets the ManualClock before any view is built, then builds the screen, its button and the
    // window. makeKeyAndVisible comes last, so the window is key when each test body starts, and
    // HUD and alert shows have a key window to attach to.
    void SetUp() override
    {
        Clock::setCurrent(std::make_shared<ManualClock>());
        screen = std::make_shared<ViewController>();
        // The centre of this frame is (20 + 100/2, 100 + 40/2) = (70, 120), the point
        // viewUnderButton hit-tests.
        button = std::make_shared<Button>(Rect { 20, 100, 100, 40 });
        button->setTitle("提交");
        button->addTarget(ControlEvent::TouchUpInside, [this] { ++buttonTaps; });
        screen->view()->addSubview(button);
        window = std::make_shared<Window>(Screen::mainBounds());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }

    // What a finger at the button's centre would touch.
    std::shared_ptr<View> viewUnderButton() { return window->hitTest({ 70, 120 }); }

    // Shared pointers keep these alive for the whole test.
    // HUDWithoutAWindowKeepsItsStateAndAttachesLater resets window to drop the key window.
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> screen;
    std::shared_ptr<Button> button;
    int buttonTaps = 0;
};

// HUD

TEST_F(OverlaysTest, ModalMasksBlockTapsOnTheScreenBelow)
{
    // blocks is whether the HUD is expected to be modal, and so to be the view hit at the button's
    // centre in place of the button.
    struct Case {
        const char* name;
        std::function<void()> show;
        bool blocks;
    };
    // Among the progress shows, only the one with HUDMaskType::None lets taps through, and the
    // default progress blocks like a mask. Status is expected to block; success, error and info
    // are not. An empty text still counts as a show.
    const Case cases[] = {
        { "progress over a black mask", [] { HUD::showProgress("正在加载···", HUDMaskType::Black); }, true },
        { "progress over a clear mask", [] { HUD::showProgress("登入中...", HUDMaskType::Clear); }, true },
        { "progress without a mask", [] { HUD::showProgress("", HUDMaskType::None); }, false },
        { "progress by default", [] { HUD::showProgress("保存中..."); }, true },
        { "status", [] { HUD::showStatus("请输入原密码"); }, true },
        { "success", [] { HUD::showSuccess("保存成功"); }, false },
        { "error", [] { HUD::showError("登入失败"); }, false },
        { "info", [] { HUD::showInfo("提示"); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        // ASSERT ends the case here, because every check below assumes a visible HUD.
        ASSERT_TRUE(HUD::isVisible());
        EXPECT_EQ(HUD::isModal(), c.blocks);
        if (c.blocks)
            EXPECT_EQ(viewUnderButton(), HUD::view());
        else
            EXPECT_EQ(viewUnderButton(), button);

        // Dismissing must clear the view as well as the visible flag, so the next case starts with
        // no HUD in the window.
        HUD::dismiss();
        EXPECT_FALSE(HUD::isVisible());
        EXPECT_EQ(HUD::view(), nullptr);
        EXPECT_EQ(viewUnderButton(), button) << "nothing blocks once dismissed";
    }
}

// The full-window view added between the two shows sits above the first HUD. The second show must
// bring the HUD back to the top, keep it sized to the window's bounds, and keep it in the key
// window.
TEST_F(OverlaysTest, HUDCoversTheKeyWindowFrontMost)
{
    HUD::showProgress("保存中...");
    auto later = std::make_shared<View>(window->bounds());
    window->addSubview(later);
    HUD::showSuccess("保存成功");

    ASSERT_NE(HUD::view(), nullptr);
    EXPECT_EQ(HUD::view()->window(), window);
    EXPECT_EQ(window->subviews().back(), HUD::view()) << "a new show comes to the front";
    EXPECT_EQ(HUD::view()->frame(), window->bounds());
    // Counting catches a second show that adds the HUD view again instead of moving it.
    EXPECT_EQ(std::count(window->subviews().begin(), window->subviews().end(), HUD::view()), 1);
}

TEST_F(OverlaysTest, TimedMessagesHideWhenTheirTimeHasPassed)
{
    struct Case {
        const char* name;
        std::function<void()> show;
        double duration;
        HUDKind kind;
    };
    // Expected durations come from the HUD's own constants, so these cases keep holding if the
    // defaults change. The last case passes an explicit 3.0 seconds instead.
    const Case cases[] = {
        { "success, default time", [] { HUD::showSuccess("保存成功"); }, HUD::kSuccessDuration, HUDKind::Success },
        { "error, default time", [] { HUD::showError("登入失败"); }, HUD::kErrorDuration, HUDKind::Error },
        { "info, default time", [] { HUD::showInfo("请稍候"); }, HUD::kInfoDuration, HUDKind::Info },
        { "status, default time", [] { HUD::showStatus("两次密码不一致"); }, HUD::kStatusDuration, HUDKind::Status },
        { "success for three seconds", [] { HUD::showSuccess("注册成功", 3.0); }, 3.0, HUDKind::Success },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        EXPECT_EQ(HUD::kind(), c.kind);
        EXPECT_EQ(HUD::duration(), c.duration);

        // Stepping to 0.01 s short of the duration and then the final 0.01 s checks both sides of
        // the deadline. A hide that fires early fails the first check; one that fires late fails
        // the second.
        RunLoop::main().advance(c.duration - 0.01);
        EXPECT_TRUE(HUD::isVisible());
        RunLoop::main().advance(0.01);
        EXPECT_FALSE(HUD::isVisible());
        EXPECT_EQ(HUD::kind(), HUDKind::None);
        // No pending delays after the hide means nothing is left scheduled on the main run loop
        // for the next case.
        EXPECT_EQ(RunLoop::main().pendingDelays(), 0u);
    }
}

TEST_F(OverlaysTest, StatusDefaultsMatchTheirNames)
{
    // Pins the status defaults: 0.7 seconds and a Black mask. The modal-mask test above also
    // expects a status to block taps.
    EXPECT_DOUBLE_EQ(HUD::kStatusDuration, 0.7);
    HUD::showStatus("请输入原密码");
    EXPECT_EQ(HUD::maskType(), HUDMaskType::Black);
}

TEST_F(OverlaysTest, ProgressStaysUntilDismissed)
{
    // A progress message has no timed hide. After 120 seconds it is still shown, with the same
    // kind and text.
    HUD::showProgress("登入中...");
    RunLoop::main().advance(120);
    EXPECT_TRUE(HUD::isVisible());
    EXPECT_EQ(HUD::kind(), HUDKind::Progress);
    EXPECT_EQ(HUD::text(), "登入中...");
}

// A message that replaces another starts its own time, and the hide that
// was pending for the old one must not cut the new one short.
TEST_F(OverlaysTest, ANewShowReplacesTheMessageAndItsPendingHide)
{
    HUD::showError("加载失败");
    RunLoop::main().advance(1.0);
    // The new show is expected to cancel the error's pending hide, so the progress must survive
    // the 5 s that follow.
    HUD::showProgress("正在加载···");
    RunLoop::main().advance(5.0);
    EXPECT_EQ(HUD::kind(), HUDKind::Progress) << "the error's hide was cancelled";

    // The success starts its own 3.0 s timer here: it is still visible after 2.9 s and hidden at
    // 3.0 s. Its mask is None, not the mask the progress had, so a replacing message brings its
    // own mask.
    HUD::showSuccess("注册成功,请完善用户信息,否则部分功能无法使用", 3.0);
    EXPECT_EQ(HUD::kind(), HUDKind::Success);
    EXPECT_EQ(HUD::maskType(), HUDMaskType::None) << "the success takes the progress message's place";
    RunLoop::main().advance(2.9);
    EXPECT_TRUE(HUD::isVisible());
    RunLoop::main().advance(0.1);
    EXPECT_FALSE(HUD::isVisible());

    // history keeps every show in order, as kind and text, including messages that were replaced
    // before their time ran out.
    const std::vector<HUDMessage> expected {
        { HUDKind::Error, "加载失败" },
        { HUDKind::Progress, "正在加载···" },
        { HUDKind::Success, "注册成功,请完善用户信息,否则部分功能无法使用" },
    };
    EXPECT_EQ(HUD::history(), expected);
}

TEST_F(OverlaysTest, DismissAfterADelay)
{
    HUD::showProgress("正在加载···");
    // Schedules a hide at 2.0 s. At 1.99 s the HUD is still shown; at exactly 2.0 s it is gone.
    HUD::dismissAfter(2.0);
    RunLoop::main().advance(1.99);
    EXPECT_TRUE(HUD::isVisible());
    RunLoop::main().advance(0.01);
    EXPECT_FALSE(HUD::isVisible());

    // A show before the delay is up wins over the pending dismissal.
    HUD::showProgress("正在加载···");
    HUD::dismissAfter(2.0);
    RunLoop::main().advance(1.0);
    // This show comes at 1.0 s into a 2.0 s dismissal and must cancel it. Five seconds later the
    // newer text is still up.
    HUD::showProgress("提交资料中···");
    RunLoop::main().advance(5.0);
    EXPECT_EQ(HUD::text(), "提交资料中···");
}

TEST_F(OverlaysTest, HUDWithoutAWindowKeepsItsStateAndAttachesLater)
{
    window.reset();
    // The application is reset as well as the fixture's pointer, and the assertion confirms that
    // no key window is left.
    Application::shared().reset();
    ASSERT_EQ(Window::keyWindow(), nullptr);

    // With no key window, a show still updates visibility and kind but creates no view. The first
    // show after a window becomes key attaches the view to that window.
    HUD::showProgress("保存中...");
    EXPECT_TRUE(HUD::isVisible());
    EXPECT_EQ(HUD::view(), nullptr);

    auto later = std::make_shared<Window>(Screen::mainBounds());
    later->makeKeyAndVisible();
    HUD::showError("保存失败");
    ASSERT_NE(HUD::view(), nullptr);
    EXPECT_EQ(HUD::view()->window(), later);
}

// Alert controller

TEST_F(OverlaysTest, AlertButtonsKeepTheirOrderAndRunTheirHandlerAfterDismissal)
{
    auto alert = AlertController::create("上传图片", "", AlertControllerStyle::ActionSheet);
    std::vector<std::string> ran;
    // Starts true, so the check below fails if the handler never runs or runs while the alert is
    // still presented.
    bool presentedAtHandler = true;
    std::shared_ptr<ViewController> picker = std::make_shared<ViewController>();
    alert->addAction({ "相册", AlertActionStyle::Default, [&] {
                          // Seeing no presented controller proves the alert was dismissed before
                          // the handler ran. That is what lets the handler present the picker
                          // straight away.
                          presentedAtHandler = screen->presentedViewController() != nullptr;
                          ran.push_back("相册");
                          // The next screen can be presented at once.
                          screen->presentViewController(picker, true);
                      } });
    alert->addAction({ "拍照", AlertActionStyle::Default, [&] { ran.push_back("拍照"); } });
    // A Cancel action without a handler is accepted, and its title keeps its place in the order
    // the actions were added.
    alert->addAction({ "取消", AlertActionStyle::Cancel, {} });
    screen->presentViewController(alert, true);

    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string> { "相册", "拍照", "取消" }));
    EXPECT_EQ(AlertController::current(), alert);
    EXPECT_EQ(window->topViewController(), alert);

    EXPECT_TRUE(alert->tapButton("相册"));
    EXPECT_EQ(ran, (std::vector<std::string> { "相册" }));
    EXPECT_FALSE(presentedAtHandler);
    EXPECT_EQ(screen->presentedViewController(), picker);
    EXPECT_EQ(AlertController::current(), nullptr);
    // Once the alert is dismissed, tapButton returns false and runs nothing, even for a title it
    // has.
    EXPECT_FALSE(alert->tapButton("拍照")) << "a dismissed alert takes no taps";
}

TEST_F(OverlaysTest, AlertRefusesUnknownAndDisabledButtons)
{
    auto alert = AlertController::create("提示", "缺少partner或者seller或者私钥。", AlertControllerStyle::Alert);
    int taps = 0;
    alert->addAction({ "确定", AlertActionStyle::Default, [&] { ++taps; } });
    alert->addAction({ "稍后", AlertActionStyle::Default, [&] { ++taps; }, false });
    // tapButton returns false and runs no handler before presentation, for a title no action has,
    // for a disabled action (the fourth field false), and for index 7, past the two actions. Index
    // 0 then runs the first handler once.
    EXPECT_FALSE(alert->tapButton("确定")) << "not shown yet";
    screen->presentViewController(alert, false);

    EXPECT_FALSE(alert->tapButton("取消"));
    EXPECT_FALSE(alert->tapButton("稍后"));
    // The std::size_t braces select the index overload of tapButton rather than the title
    // overload.
    EXPECT_FALSE(alert->tapButton(std::size_t { 7 }));
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(alert->isShown());
    EXPECT_TRUE(alert->tapButton(std::size_t { 0 }));
    EXPECT_EQ(taps, 1);
}

// The alert's view covers the screen; its buttons are real buttons that a
// tap on the window reaches.
TEST_F(OverlaysTest, AlertShownOverTheWindowIsTappedThroughItsButtons)
{
    auto alert = AlertController::create("提示", "网络异常", AlertControllerStyle::Alert);
    int confirmed = 0;
    alert->addAction({ "确定", AlertActionStyle::Default, [&] { ++confirmed; } });
    // show() is called without a presenting controller. The alert then becomes current, and its
    // view covers the screen's button.
    alert->show();
    ASSERT_EQ(AlertController::current(), alert);
    EXPECT_NE(viewUnderButton(), button) << "the screen below takes no taps";

    std::shared_ptr<Button> confirm;
    // Finds the confirm button by its visible text among all of the alert view's descendants. The
    // cast leaves nullptr if the matching view is not a Button, and the ASSERT below then stops
    // the test.
    for (auto& view : alert->view()->allDescendants()) {
        if (view->visibleText() == "确定")
            confirm = std::dynamic_pointer_cast<Button>(view);
    }
    ASSERT_NE(confirm, nullptr);
    // Converting the button's own centre to window coordinates and hit-testing there shows that a
    // real tap would land on this button.
    auto centre = confirm->convertPointToWindow({ confirm->width() / 2, confirm->height() / 2 });
    EXPECT_EQ(window->hitTest(centre), confirm);

    // After a real tap the handler runs once, the alert stops showing, its view leaves the window,
    // and the screen's button takes taps again.
    confirm->simulateTap();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(alert->isShown());
    EXPECT_EQ(alert->view()->superview(), nullptr);
    EXPECT_EQ(viewUnderButton(), button);
}

TEST_F(OverlaysTest, AlertTextFieldsBelongToAlertsOnly)
{
    auto alert = AlertController::create("昵称", "", AlertControllerStyle::Alert);
    // addTextField takes an optional setup callback. Only the Alert style keeps text fields; the
    // ActionSheet's request leaves its list empty.
    alert->addTextField([](TextField& field) { field.setPlaceholder("请输入昵称"); });
    auto sheet = AlertController::create("车辆类型", "", AlertControllerStyle::ActionSheet);
    sheet->addTextField();

    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields()[0]->placeholder(), "请输入昵称");
    EXPECT_TRUE(sheet->textFields().empty());
}

// A handler that captures its screen weakly leaves no cycle: the screen and
// the alert go once nothing else holds them.
TEST_F(OverlaysTest, DismissedAlertAndItsScreenAreReleased)
{
    // This presenter is not in any window and only the test holds it, so after reset its weak
    // pointer must expire.
    auto presenter = std::make_shared<ViewController>();
    std::weak_ptr<ViewController> weakPresenter = presenter;
    std::weak_ptr<AlertController> weakAlert;
    {
        auto alert = AlertController::create("车辆类型", "", AlertControllerStyle::ActionSheet);
        // Capturing the weak pointer, not presenter, keeps the action from owning the controller
        // that presents the alert.
        alert->addAction({ "小型车", AlertActionStyle::Default, [weakPresenter] { (void)weakPresenter.lock(); } });
        presenter->presentViewController(alert, true);
        // When this block closes, the local alert pointer is gone. Only the presentation can still
        // keep the alert alive, and the next assert checks that it does.
        weakAlert = alert;
    }
    ASSERT_FALSE(weakAlert.expired()) << "the presenter holds it while it shows";
    // Tapping dismisses the alert, which must release its last owner, so weakAlert expires.
    weakAlert.lock()->tapButton("小型车");
    EXPECT_TRUE(weakAlert.expired());
    presenter.reset();
    EXPECT_TRUE(weakPresenter.expired());
}

// Index-based sheets and alerts

class RecordingSheetDelegate : public ActionSheetDelegate, public AlertViewDelegate {
public:
    // Logs the reported index and whether the sheet had already left its superview and stopped
    // being visible when the callback ran. The same recording is done for AlertView.
    void clickedButtonAtIndex(ActionSheet& sheet, int index) override
    {
        indexes.push_back(index);
        sheetWasRemoved = sheet.superview() == nullptr && !sheet.isVisible();
    }
    void clickedButtonAtIndex(AlertView& alert, int index) override
    {
        indexes.push_back(index);
        sheetWasRemoved = alert.superview() == nullptr && !alert.isVisible();
    }
    std::vector<int> indexes;
    // Overwritten on each callback, so it reflects only the most recent one.
    bool sheetWasRemoved = false;
};

TEST_F(OverlaysTest, ActionSheetIndexes)
{
    struct Case {
        const char* name;
        std::string cancel;
        std::string destructive;
        std::vector<std::string> others;
        std::vector<std::string> expectedTitles;
        int cancelIndex;
        int destructiveIndex;
        int firstOtherIndex;
    };
    // Titles are ordered destructive, then others, then cancel. For "destructive first" that gives
    // destructive 0, other 1, cancel 2. An empty title means there is no such button, and its
    // index is -1. firstOtherIndex is -1 when there are no other titles.
    const Case cases[] = {
        { "others then cancel", "取消", "", { "选择图片", "相机" }, { "选择图片", "相机", "取消" }, 2, -1, 0 },
        { "destructive first", "取消", "删除", { "编辑" }, { "删除", "编辑", "取消" }, 2, 0, 1 },
        { "no cancel", "", "", { "加急处理", "普通处理" }, { "加急处理", "普通处理" }, -1, -1, 0 },
        { "cancel only", "取消", "", {}, { "取消" }, 0, -1, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty delegate is enough here, since only the layout of titles and indexes is
        // checked.
        auto sheet = std::make_shared<ActionSheet>("选择图片", std::weak_ptr<ActionSheetDelegate> {}, c.cancel, c.destructive, c.others);
        EXPECT_EQ(sheet->buttonTitles(), c.expectedTitles);
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
        EXPECT_EQ(sheet->firstOtherButtonIndex(), c.firstOtherIndex);
    }
}

TEST_F(OverlaysTest, ActionSheetAddedButtonsStayAboveCancel)
{
    auto sheet = std::make_shared<ActionSheet>("选择图片", std::weak_ptr<ActionSheetDelegate> {}, "取消", "", std::vector<std::string> { "选择图片" });
    // addButton returns the new index, 1, and pushes cancel from 1 to 2. Index 3 is past the end
    // and gives an empty title.
    EXPECT_EQ(sheet->addButton("相机"), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "取消");
    EXPECT_EQ(sheet->buttonTitleAtIndex(3), "");
}

TEST_F(OverlaysTest, ActionSheetTapRemovesItThenReportsTheIndex)
{
    auto delegate = std::make_shared<RecordingSheetDelegate>();
    auto sheet = std::make_shared<ActionSheet>("选择图片", delegate, "取消", "", std::vector<std::string> { "选择图片", "相机" });
    std::weak_ptr<ActionSheet> weakSheet = sheet;
    sheet->showInView(screen->view());
    // After the test drops its pointer, something else must hold the shown sheet, or the weak
    // pointer would expire here.
    sheet.reset();
    ASSERT_FALSE(weakSheet.expired()) << "the window holds a shown sheet";
    EXPECT_EQ(ActionSheet::current(), weakSheet.lock());
    EXPECT_NE(viewUnderButton(), button) << "the sheet blocks the screen below";

    // The sheet must be removed before the delegate is told, which sheetWasRemoved records. The
    // delegate gets index 1, and the sheet is then released, so its weak pointer expires.
    EXPECT_TRUE(weakSheet.lock()->tapButton("相机"));
    EXPECT_EQ(delegate->indexes, (std::vector<int> { 1 }));
    EXPECT_TRUE(delegate->sheetWasRemoved);
    EXPECT_TRUE(weakSheet.expired()) << "nothing holds a sheet once it is gone";
    EXPECT_EQ(ActionSheet::current(), nullptr);
    EXPECT_EQ(viewUnderButton(), button);
}

TEST_F(OverlaysTest, ActionSheetCancelAndOutOfRangeTaps)
{
    auto delegate = std::make_shared<RecordingSheetDelegate>();
    auto sheet = std::make_shared<ActionSheet>("选择图片", delegate, "取消", "", std::vector<std::string> { "选择图片", "相机" });
    EXPECT_FALSE(sheet->tapButton(0)) << "not shown yet";
    sheet->showInView(screen->view());

    // Indexes 3 and -1 fall outside 0..2, and the title is unknown. All three are refused, and the
    // sheet stays visible.
    EXPECT_FALSE(sheet->tapButton(3));
    EXPECT_FALSE(sheet->tapButton(-1));
    EXPECT_FALSE(sheet->tapButton("拍照"));
    EXPECT_TRUE(sheet->isVisible());

    EXPECT_TRUE(sheet->tapButton("取消"));
    // Cancel is reported with cancelButtonIndex, which is 2 for these titles.
    EXPECT_EQ(delegate->indexes, (std::vector<int> { sheet->cancelButtonIndex() }));
}

TEST_F(OverlaysTest, ActionSheetButtonViewsReportTheirIndex)
{
    auto delegate = std::make_shared<RecordingSheetDelegate>();
    auto sheet = std::make_shared<ActionSheet>("处理类型", delegate, "取消", "", std::vector<std::string> { "加急处理", "普通处理" });
    sheet->showInView(screen->view());

    std::shared_ptr<Button> normal;
    // Taps the on-screen button view found by its text, so the path from a button view to its
    // index is covered, not only tapButton.
    for (auto& view : sheet->allDescendants()) {
        if (view->visibleText() == "普通处理")
            normal = std::dynamic_pointer_cast<Button>(view);
    }
    ASSERT_NE(normal, nullptr);
    normal->simulateTap();
    EXPECT_EQ(delegate->indexes, (std::vector<int> { 1 }));
}

TEST_F(OverlaysTest, ActionSheetWhoseDelegateIsGoneStillCloses)
{
    auto delegate = std::make_shared<RecordingSheetDelegate>();
    auto sheet = std::make_shared<ActionSheet>("选择图片", delegate, "取消", "", std::vector<std::string> { "相机" });
    sheet->showInView(screen->view());
    // With the delegate's last owner gone, a tap still closes the sheet even though no delegate is
    // left to call.
    delegate.reset();

    EXPECT_TRUE(sheet->tapButton(0));
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(OverlaysTest, AlertViewPutsCancelFirst)
{
    auto delegate = std::make_shared<RecordingSheetDelegate>();
    auto alert = std::make_shared<AlertView>("提示", "确定删除？", delegate, "取消", std::vector<std::string> { "确定" });
    // Unlike ActionSheet, AlertView puts cancel at index 0 and the other titles after it.
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string> { "取消", "确定" }));
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);

    // show() attaches the alert to the fixture's key window. A tap removes it before the delegate
    // gets index 1.
    alert->show();
    EXPECT_EQ(AlertView::current(), alert);
    EXPECT_EQ(alert->window(), window);
    EXPECT_TRUE(alert->tapButton("确定"));
    EXPECT_EQ(delegate->indexes, (std::vector<int> { 1 }));
    EXPECT_TRUE(delegate->sheetWasRemoved);
    EXPECT_EQ(AlertView::current(), nullptr);

    auto withoutCancel = std::make_shared<AlertView>("提示", "", delegate, "", std::vector<std::string> { "确定" });
    // Without a cancel title, the first other title takes index 0 and cancelButtonIndex is -1.
    EXPECT_EQ(withoutCancel->cancelButtonIndex(), -1);
    EXPECT_EQ(withoutCancel->buttonTitleAtIndex(0), "确定");
}

}

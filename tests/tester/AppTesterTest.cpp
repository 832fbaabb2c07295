// The app tester as the screen tests use it: finders that fail loudly,
// taps that a modal HUD blocks, typing that goes through delegates, and the
// readers.

#include "support/app/AppTester.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace platform;

namespace {

// DetailVC is the screen a row tap pushes. Its title 详情 is how the tests see it arrive.
class DetailVC : public ViewController {
public:
    DetailVC() { setTitle("详情"); }
    // typeName is the name that stack() lists and that screen checks compare against.
    std::string typeName() const override { return "DetailVC"; }
};

// Counts what the user's typing asks of the field's delegate; refuses
// digits beyond eleven, as a phone-number field does.
class PhoneDelegate : public TextFieldDelegate {
public:
    // Every typed character asks this delegate first. It allows a change only if the resulting
    // length stays at most 11.
    bool shouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement) override
    {
        ++asked;
        // Length after the edit is current length minus the replaced range plus the replacement.
        // For example, 11 digits plus one inserted gives 11 − 0 + 1 = 12, which is refused.
        return field.length() - range.length + replacement.size() <= 11;
    }
    void didEndEditing(TextField&) override { ++ended; }
    int asked = 0;
    int ended = 0;
};

// FormVC is one screen holding every kind of target the tester must find: a plain label, a text
// field with a delegate, a normal button, twin buttons, a disabled button, an image-only button, a
// tappable label, and a table that serves as its own data source and delegate.
class FormVC : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    FormVC() { setTitle("表单"); }
    std::string typeName() const override { return "FormVC"; }

    void viewDidLoad() override
    {
        // Laid out below the bar, which lies over the view's top 64 points.
        auto root = view();
        addLabel("欢迎", { 10, 74, 100, 20 });
        phone = std::make_shared<TextField>(Rect { 10, 104, 300, 30 });
        // The leading blanks test that finders ignore them when matching a placeholder.
        phone->setPlaceholder("  请输入手机号");
        phone->setDelegate(phoneDelegate);
        root->addSubview(phone);
        login = addButton("登录", { 10, 144, 145, 40 });
        // Nothing on this screen dismisses this progress HUD; ModalHudBlocksTapsUntilItGoes
        // dismisses it itself.
        login->addTarget(ControlEvent::TouchUpInside, [] { HUD::showProgress("登录中"); });
        // The two 重复 buttons make an ambiguous match that only "#N" resolves.
        addButton("重复", { 10, 194, 100, 40 });
        addButton("重复", { 120, 194, 100, 40 });
        auto disabled = addButton("禁用", { 230, 194, 80, 40 });
        disabled->setEnabled(false);
        // This button has no title, so only tapImage("icon_add") can reach it.
        auto icon = addButton("", { 165, 144, 40, 40 });
        icon->setImage(Image::named("icon_add"));
        icon->addTarget(ControlEvent::TouchUpInside, [this] { ++iconTaps; });
        auto tapLabel = addLabel("点我", { 220, 144, 90, 40 });
        // Labels take no touches by default. Enabling them lets the tap recognizer fire, unlike
        // the plain 欢迎 label.
        tapLabel->setUserInteractionEnabled(true);
        tapLabel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { ++labelTaps; }));
        table = std::make_shared<TableView>(Rect { 0, 244, 320, 300 });
        // shared_from_this needs the form to be held by a shared_ptr, which SetUp's make_shared
        // provides. The casts go through FormVC to reach each interface.
        table->setDataSource(std::static_pointer_cast<TableViewDataSource>(std::static_pointer_cast<FormVC>(shared_from_this())));
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(std::static_pointer_cast<FormVC>(shared_from_this())));
        root->addSubview(table);
        table->reloadData();
    }

    // This counts touches that no subview took, such as a tap on the plain label.
    void touchesBegan() override { ++backgroundTaps; }

    int numberOfRows(TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override
    {
        auto cell = std::make_shared<TableViewCell>();
        // The row index is used unchecked, so it relies on numberOfRows reporting rows.size().
        cell->textLabel()->setText(rows[static_cast<std::size_t>(indexPath.row)]);
        return cell;
    }
    void didSelectRow(TableView&, IndexPath) override
    {
        // Each selection pushes a new DetailVC, which then tops the navigation stack above the
        // form.
        navigationController()->pushViewController(std::make_shared<DetailVC>(), true);
    }

    TableViewCellEditingStyle editingStyleForRow(TableView&, IndexPath) override { return TableViewCellEditingStyle::Delete; }
    void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle, IndexPath indexPath) override
    {
        // The row is erased before reloading, so numberOfRows already reports one row fewer when
        // the table asks.
        rows.erase(rows.begin() + indexPath.row);
        tableView.reloadData();
    }

    // These two helpers add to the loaded view and return the view added; Sender also uses them to
    // add views after loading.
    std::shared_ptr<Label> addLabel(const std::string& text, Rect frame)
    {
        auto label = std::make_shared<Label>(text);
        label->setFrame(frame);
        view()->addSubview(label);
        return label;
    }
    std::shared_ptr<Button> addButton(const std::string& title, Rect frame)
    {
        auto button = std::make_shared<Button>(frame);
        button->setTitle(title);
        view()->addSubview(button);
        return button;
    }

    std::vector<std::string> rows { "第一行", "第二行" };
    // This is the form's own handle on the delegate, so tests can read its counters after typing.
    std::shared_ptr<PhoneDelegate> phoneDelegate = std::make_shared<PhoneDelegate>();
    std::shared_ptr<TextField> phone;
    std::shared_ptr<Button> login;
    std::shared_ptr<TableView> table;
    int iconTaps = 0;
    int labelTaps = 0;
    int backgroundTaps = 0;
};

class AppTesterTest : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The asset is registered before show(), so that viewDidLoad's Image::named("icon_add")
        // finds it.
        Image::registerAsset("icon_add", { 20, 20 });
        form = std::make_shared<FormVC>();
        show(form);
    }
    void TearDown() override
    {
        // The fixture's own reference to the form is dropped before the base teardown runs.
        form.reset();
        AppTester::TearDown();
    }
    std::shared_ptr<FormVC> form;
};

TEST_F(AppTesterTest, ReadersShowTheScreenAUserSees)
{
    EXPECT_TRUE(topScreenIs<FormVC>());
    EXPECT_EQ(title(), "表单");
    // stack() lists type names from the bottom of the navigation stack up.
    EXPECT_EQ(stack(), std::vector<std::string> { "FormVC" });
    EXPECT_TRUE(isShown("欢迎"));
    // The placeholder is found without its leading blanks.
    EXPECT_TRUE(isShown("请输入手机号"));
    EXPECT_TRUE(isShown("第二行"));
    EXPECT_FALSE(isShown("详情"));
    EXPECT_FALSE(hud().visible);
    EXPECT_FALSE(alert().shown);
}

TEST_F(AppTesterTest, RowTapPushesAndBackReturns)
{
    ASSERT_TRUE(tap("第二行"));
    EXPECT_TRUE(topScreenIs<DetailVC>());
    EXPECT_EQ(stack(), (std::vector<std::string> { "FormVC", "DetailVC" }));
    // The screen text puts the back button, titled with the previous screen, in brackets before
    // the title.
    EXPECT_EQ(screenText(), "[< 表单] 详情\n");
    ASSERT_TRUE(back());
    EXPECT_TRUE(topScreenIs<FormVC>());
}

TEST_F(AppTesterTest, FindersFailLoudlyListingWhatIsOnScreen)
{
    struct Case {
        std::function<bool(AppTesterTest&)> action;
        const char* expected;
    };
    // Each finder failure must be a non-fatal failure whose message contains the expected text,
    // and the call must return false. For example, two views show 重复, so "#3" is refused with "(2
    // do)".
    const Case cases[] = {
        { [](AppTesterTest& t) { return t.tap("注册"); }, "no view shows \"注册\"; on screen: 表单, 欢迎, {请输入手机号}" },
        { [](AppTesterTest& t) { return t.tap("重复"); }, "\"重复\" matches 2 views: [重复], [重复]; add #N to pick one" },
        { [](AppTesterTest& t) { return t.tap("重复 #3"); }, "no view #3 shows \"重复\" (2 do)" },
        { [](AppTesterTest& t) { return t.tap("禁用"); }, "[禁用] is disabled" },
        { [](AppTesterTest& t) { return t.tapImage("icon_missing"); }, "no view shows \"@icon_missing\"" },
        { [](AppTesterTest& t) { return t.type("欢迎", "x"); }, "no text input shows \"欢迎\"" },
        { [](AppTesterTest& t) { return t.answerAlert("确定"); }, "no alert is shown" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.expected);
        bool returned = true;
        // The assignment inside the macro keeps the return value so it can be checked after the
        // expected failure has been caught.
        EXPECT_NONFATAL_FAILURE(returned = c.action(*this), c.expected);
        EXPECT_FALSE(returned);
    }
}

TEST_F(AppTesterTest, NthMatchAndImageAndGestureTargets)
{
    int taps = 0;
    // Subviews follow viewDidLoad's add order: 欢迎 is 0, the phone field 1, 登录 2, the first 重复 3,
    // so index 4 is the second 重复.
    auto second = std::static_pointer_cast<Button>(form->view()->subviews()[4]);
    second->addTarget(ControlEvent::TouchUpInside, [&taps] { ++taps; });
    // "#N" counts from 1, so "#2" is the button given the extra target above.
    EXPECT_TRUE(tap("重复 #2"));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(tapImage("icon_add"));
    EXPECT_EQ(form->iconTaps, 1);
    EXPECT_TRUE(tap("点我"));
    EXPECT_EQ(form->labelTaps, 1);
    // A plain label takes no touches: the tap lands on the background.
    EXPECT_TRUE(tap("欢迎"));
    EXPECT_EQ(form->backgroundTaps, 1);
}

TEST_F(AppTesterTest, ModalHudBlocksTapsUntilItGoes)
{
    // The login tap leaves a progress HUD up. Both taps and back() then fail as blocked, and the
    // screen stays put.
    ASSERT_TRUE(tap("登录"));
    EXPECT_EQ(hud().kind, HUDKind::Progress);
    EXPECT_EQ(hud().text, "登录中");
    EXPECT_NONFATAL_FAILURE(tap("第一行"), "blocked by the HUD (\"登录中\")");
    EXPECT_NONFATAL_FAILURE(back(), "blocked by the HUD");
    EXPECT_TRUE(topScreenIs<FormVC>());
    // Once the HUD is dismissed, the same tap goes through.
    HUD::dismiss();
    EXPECT_TRUE(tap("第一行"));
    EXPECT_TRUE(topScreenIs<DetailVC>());
}

TEST_F(AppTesterTest, NonModalMessagesLetTapsThrough)
{
    // An error message does not block taps. It stays visible until the clock is advanced by
    // kErrorDuration.
    HUD::showError("网络不给力");
    EXPECT_TRUE(tap("第一行"));
    EXPECT_TRUE(topScreenIs<DetailVC>());
    EXPECT_TRUE(hud().visible);
    advance(HUD::kErrorDuration);
    EXPECT_FALSE(hud().visible);
}

TEST_F(AppTesterTest, TypingGoesThroughTheDelegateAndReplacesTheText)
{
    // Leading blanks of the placeholder are ignored.
    EXPECT_TRUE(type("请输入手机号", "138"));
    EXPECT_EQ(form->phone->text(), "138");
    // The delegate is asked once per typed character, so "138" asks three times.
    EXPECT_EQ(form->phoneDelegate->asked, 3);
    EXPECT_TRUE(form->phone->isFirstResponder());
    // The field is found by its text too; a retype replaces it.
    EXPECT_TRUE(type("138", "13800138000"));
    EXPECT_EQ(form->phone->text(), "13800138000");
    // A refused character is no test failure, but type() says so.
    EXPECT_FALSE(type("13800138000", "138001380001"));
    EXPECT_EQ(form->phone->text(), "13800138000");
    // Ending editing resigns the field and reaches the delegate's didEndEditing exactly once.
    EXPECT_TRUE(endEditing());
    EXPECT_FALSE(form->phone->isFirstResponder());
    EXPECT_EQ(form->phoneDelegate->ended, 1);
}

TEST_F(AppTesterTest, AlertsAreReadAndAnswered)
{
    int confirmed = 0;
    auto alert = AlertController::create("提示", "确定退出?", AlertControllerStyle::Alert);
    alert->addAction({ "取消", AlertActionStyle::Cancel, {} });
    alert->addAction({ "确定", AlertActionStyle::Default, [&confirmed] { ++confirmed; } });
    // A presented alert sits over the screen without changing which screen is on top.
    form->presentViewController(alert, true);
    EXPECT_TRUE(topScreenIs<FormVC>());
    // alert() returns a snapshot: shown, title, message and the button titles in the order they
    // were added.
    auto shown = this->alert();
    EXPECT_TRUE(shown.shown);
    EXPECT_EQ(shown.title, "提示");
    EXPECT_EQ(shown.message, "确定退出?");
    EXPECT_EQ(shown.buttons, (std::vector<std::string> { "取消", "确定" }));
    // Answering with an unknown title fails non-fatally and lists the alert's buttons.
    EXPECT_NONFATAL_FAILURE(answerAlert("好"), "the alert has no button \"好\"; its buttons: [取消] [确定]");
    // The screen below is dimmed: its rows take no taps.
    EXPECT_NONFATAL_FAILURE(tap("第一行"), "blocked by an alert (\"提示\")");
    // Answering runs that button's handler and takes the alert away.
    EXPECT_TRUE(answerAlert("确定"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(this->alert().shown);
}

TEST_F(AppTesterTest, PullsAndSwipesDriveTheList)
{
    double lowest = 0;
    double highest = 0;
    // Bouncing is turned on so the list can be dragged past its edges even when its rows don't
    // fill it.
    form->table->setAlwaysBounceVertical(true);
    // The observer records the lowest and highest offsets reached during the pulls.
    int observer = form->table->addScrollObserver([&](ScrollView& scroll) {
        lowest = std::min(lowest, scroll.contentOffset().y);
        highest = std::max(highest, scroll.contentOffset().y);
    });
    // Beyond the top and beyond the end by more than a refresh control's
    // height, then back inside once the finger lifts.
    EXPECT_TRUE(pullDown());
    EXPECT_LE(lowest, -54);
    EXPECT_TRUE(pullUp());
    EXPECT_GE(highest, form->table->maximumContentOffset().y + 54);
    // After the finger lifts from the last pull, the offset rests at the minimum.
    EXPECT_EQ(form->table->contentOffset().y, form->table->minimumContentOffset().y);
    // Removing the observer stops its callback from touching this test's locals after the test
    // ends.
    form->table->removeObserver(observer);

    // A swipe asks for the row's editing style (Delete here) and commits it, which erases the row
    // from rows.
    EXPECT_TRUE(swipeToDelete("第一行"));
    EXPECT_FALSE(isShown("第一行"));
    EXPECT_TRUE(isShown("第二行"));
    // Only text inside a table row can be swiped to delete.
    EXPECT_NONFATAL_FAILURE(swipeToDelete("欢迎"), "\"欢迎\" is not in a table row");
}

// A button that sends a request and says so on a label; the label shows the
// answer once the reply is handled.
struct Sender {
    // The button's closure copies the status label, url and answers pointer, so the request works
    // after this Sender is gone.
    explicit Sender(FormVC& form, const std::string& url)
    {
        auto status = form.addLabel("待发送", { 120, 240, 100, 30 });
        auto button = form.addButton("发送", { 10, 240, 100, 30 });
        // The default member initializer has already made answers before this body runs, so the
        // init-capture copies a live counter.
        button->addTarget(ControlEvent::TouchUpInside, [status, url, answers = answers] {
            status->setText("发送中");
            HttpClient::send(
                HttpRequest::form(url, {}),
                [status, answers](const HttpResponse&) {
                    ++*answers;
                    status->setText("已发送");
                },
                [status](const HttpError&) { status->setText("发送失败"); });
        });
    }
    std::shared_ptr<int> answers = std::make_shared<int>(0);
};

// However fast the reply comes, what a tap shows while its request travels
// stays on screen through later actions and time passing; settle() lets the
// reply in.
TEST_F(AppTesterTest, ActionsLeaveTheRepliesToSettle)
{
    server.reply("Ping.ashx", FakeServer::Reply::envelope(1, "pong"));
    Sender sender(*form, server.baseURL() + "Ping.ashx");
    ASSERT_TRUE(tap("发送"));
    // The request has reached the server, but its reply is not yet handled.
    ASSERT_TRUE(server.waitForRequests("Ping.ashx", 1, 5));
    // The reply has arrived but is not let in.
    ASSERT_TRUE(waitUntil([] { return RunLoop::main().externalWorkInFlight() == 0; }, 5, RunLoop::Replies::Hold));

    // Later taps, typing and five seconds of clock time still do not let the held reply in.
    ASSERT_TRUE(tap("点我"));
    ASSERT_TRUE(type("  请输入手机号", "138"));
    advance(5);
    EXPECT_TRUE(isShown("发送中"));
    EXPECT_EQ(*sender.answers, 0);

    // settle() lets the held reply in, so the label changes and the counter reaches 1.
    settle();
    EXPECT_TRUE(isShown("已发送"));
    EXPECT_EQ(*sender.answers, 1);
}

// StartingOver counts every call to prepareApp and leaves a marker value in the defaults each
// time.
class StartingOver : public AppTesterTest {
protected:
    void prepareApp() override
    {
        ++prepared;
        UserDefaults::standard().setString("prepared", "yes");
    }
    int prepared = 0;
};

// A fresh app: screens and overlays gone, what was travelling landed before
// the server forgot it, the data folder empty, the fixture's preparation
// made again, and the scripted replies still answering.
TEST_F(StartingOver, GivesAFreshPreparedApp)
{
    // The reply is delayed, so the request is still travelling when startOver() runs; the count of
    // 1 afterward shows it landed first.
    server.reply("Ping.ashx", FakeServer::Reply::envelope(1, "pong").delayed(0.2));
    Sender sender(*form, server.baseURL() + "Ping.ashx");
    ASSERT_TRUE(tap("发送"));
    HUD::showError("旧消息");
    UserDefaults::standard().setString("left", "behind");
    UserDefaults::standard().synchronize();
    auto note = Files::documentsDirectory() / "note.txt";
    ASSERT_TRUE(Files::writeFileAtomically(note, "x"));
    // SetUp has prepared the app once.
    EXPECT_EQ(prepared, 1);

    startOver();
    EXPECT_EQ(*sender.answers, 1);
    EXPECT_FALSE(topScreen());
    EXPECT_FALSE(hud().visible);
    EXPECT_TRUE(HUD::history().empty());
    // The server has forgotten its earlier requests, yet its scripted reply still answers the new
    // one.
    EXPECT_EQ(server.count("Ping.ashx"), 0u);
    EXPECT_FALSE(std::filesystem::exists(note));
    EXPECT_FALSE(UserDefaults::standard().hasKey("left"));
    // The left-behind default is gone, but preparation ran again and set its marker anew.
    EXPECT_EQ(UserDefaults::standard().stringForKey("prepared"), "yes");
    EXPECT_EQ(prepared, 2);

    // startOver() removed every screen, so a new form must be shown before tapping again.
    form = std::make_shared<FormVC>();
    show(form);
    Sender again(*form, server.baseURL() + "Ping.ashx");
    ASSERT_TRUE(tap("发送"));
    settle();
    EXPECT_TRUE(isShown("已发送"));
}

TEST_F(AppTesterTest, ATimerHeldPastItsScreenIsReported)
{
    // Something outside the screen keeps a running timer: teardown reports it.
    static std::shared_ptr<Timer> leaked;
    leaked = RunLoop::main().scheduleTimer(1, [] { });
    // The base teardown is called inside the test so its failure can be caught as expected.
    EXPECT_NONFATAL_FAILURE(AppTester::TearDown(), "1 timer(s) still running");
    // The timer is released and the app set up again, so the fixture's own TearDown after the test
    // finds nothing left running.
    leaked.reset();
    AppTester::SetUp();
}

}

// The window (root screen, key window, top screen, first responder), the
// application object and the screen size.

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using EventLog = std::vector<std::string>;

// Test screen that appends "<name>.<event>" to a shared log for each of the four appearance
// callbacks, so a test can compare the exact order of callbacks across several screens with one
// vector.
class LoggingScreen : public ViewController {
public:
    // Every screen built through the fixture gets the same log pointer, so events from old and new
    // roots land interleaved in one sequence.
    LoggingScreen(std::string name, std::shared_ptr<EventLog> log)
        : name_(std::move(name))
        , log_(std::move(log))
    {
    }
    void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }
    std::string typeName() const override { return name_; }

private:
    std::string name_;
    std::shared_ptr<EventLog> log_;
};

// gtest builds a new fixture for each test, so each test starts with its own empty log.
class WindowTest : public ::testing::Test {
protected:
    std::shared_ptr<LoggingScreen> screen(const std::string& name) { return std::make_shared<LoggingScreen>(name, log); }
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
};

// Attaching a root only installs its view, sized to the window bounds; appearance waits for
// makeKeyAndVisible, and a second call adds no events (the log stays at 2).
TEST_F(WindowTest, TheRootAppearsOnceTheWindowIsShown)
{
    auto window = std::make_shared<Window>();
    auto a = screen("A");
    window->setRootViewController(a);
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(a->view()->superview(), window);
    EXPECT_EQ(a->view()->frame(), window->bounds());

    window->makeKeyAndVisible();
    EXPECT_EQ(*log, (EventLog { "A.willAppear", "A.didAppear" }));
    window->makeKeyAndVisible();
    EXPECT_EQ(log->size(), 2u);
    EXPECT_EQ(Window::keyWindow(), window);
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(WindowTest, ReplacingTheRootSwapsAppearanceAndReleasesTheOldRoot)
{
    auto window = std::make_shared<Window>();
    std::weak_ptr<ViewController> weakOld;
    {
        auto old = screen("Old");
        window->setRootViewController(old);
        weakOld = old;
    }
    window->makeKeyAndVisible();
    auto overlay = std::make_shared<View>();
    window->addSubview(overlay);
    // Cleared so that only the events of the root swap are compared below.
    log->clear();

    auto next = screen("New");
    window->setRootViewController(next);
    // The two transitions interleave: both "will" callbacks run before either "did" callback, old
    // before new in each pair.
    EXPECT_EQ(*log, (EventLog { "Old.willDisappear", "New.willAppear", "Old.didDisappear", "New.didAppear" }));
    EXPECT_TRUE(weakOld.expired());
    // The new root's view goes under whatever is shown over the screens.
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>> { next->view(), overlay }));
}

// The modal is presented from a screen inside the old root's stack; replacing the root must
// dismiss it before the old root disappears.
TEST_F(WindowTest, ReplacingTheRootDismissesWhatTheOldRootPresented)
{
    auto window = std::make_shared<Window>();
    auto root = screen("Root");
    auto navigation = std::make_shared<NavigationController>(root);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    std::weak_ptr<ViewController> weakModal;
    {
        auto modal = screen("Modal");
        root->presentViewController(modal, false);
        weakModal = modal;
    }
    log->clear();

    window->setRootViewController(screen("Next"));
    EXPECT_TRUE(weakModal.expired());
    // Guards front(), which must not be called on an empty vector.
    ASSERT_FALSE(log->empty());
    EXPECT_EQ(log->front(), "Modal.willDisappear");
    // Only the new root's view is left under the window; neither the old stack's nor the modal's
    // view remains.
    EXPECT_EQ(window->subviews().size(), 1u);
    EXPECT_FALSE(root->isAppeared());
}

// topViewController descends through navigation stacks and presented controllers to the screen the
// user actually sees.
TEST_F(WindowTest, TopViewControllerFollowsStacksAndPresentations)
{
    auto window = std::make_shared<Window>();
    // With no root there is nothing to descend into.
    EXPECT_EQ(window->topViewController(), nullptr);
    auto home = screen("Home");
    auto navigation = std::make_shared<NavigationController>(home);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    EXPECT_EQ(window->topViewController(), home);

    auto detail = screen("Detail");
    navigation->pushViewController(detail, true);
    EXPECT_EQ(window->topViewController(), detail);

    // A presented stack: its own top is what the user sees.
    auto loginRoot = screen("Login");
    auto loginStack = std::make_shared<NavigationController>(loginRoot);
    detail->presentViewController(loginStack, true);
    EXPECT_EQ(window->topViewController(), loginRoot);
    // The navigation controller reports the presented stack itself, while the window goes one
    // level further to that stack's top, loginRoot.
    EXPECT_EQ(navigation->visibleViewController(), loginStack);
    auto code = screen("Code");
    loginStack->pushViewController(code, true);
    EXPECT_EQ(window->topViewController(), code);
    EXPECT_TRUE(code->isAppeared());

    // Dismissing the whole presented stack returns the top to detail, and the pushed screen inside
    // it stops appearing.
    loginStack->dismissViewController(false);
    EXPECT_EQ(window->topViewController(), detail);
    EXPECT_FALSE(code->isAppeared());
}

TEST_F(WindowTest, FirstResponderIsReportedOnlyByItsOwnWindow)
{
    struct Input : View {
        // Opting in here is what lets becomeFirstResponder succeed below.
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto window = std::make_shared<Window>();
    auto other = std::make_shared<Window>();
    auto input = std::make_shared<Input>();
    window->addSubview(input);
    ASSERT_TRUE(input->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), input);
    // A responder inside one window is not reported by another window.
    EXPECT_EQ(other->firstResponder(), nullptr);
    // endEditing resigns the current responder, leaving the window with none.
    window->endEditing(true);
    EXPECT_EQ(window->firstResponder(), nullptr);
}

// The application

class RecordingDelegate : public ApplicationDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<EventLog> log)
        : log_(std::move(log))
    {
    }
    // Logs how many launch options arrived and returns true so launch reports success; the
    // expected log starts with "launch:1" for the single option passed.
    bool didFinishLaunching(const LaunchOptions& options) override
    {
        log_->push_back("launch:" + std::to_string(options.size()));
        return true;
    }
    bool handleOpenURL(const std::string& url) override
    {
        log_->push_back("url:" + url);
        return url.starts_with("wx");
    }
    void didRegisterForRemoteNotifications(const std::string& token) override { log_->push_back("token:" + token); }
    void didFailToRegisterForRemoteNotifications(const std::string& error) override { log_->push_back("failed:" + error); }
    void didReceiveRemoteNotification(const UserInfo& info) override { log_->push_back("push:" + std::to_string(info.size())); }
    void willResignActive() override { log_->push_back("resign"); }
    void didEnterBackground() override { log_->push_back("background"); }
    void willEnterForeground() override { log_->push_back("foreground"); }
    void didBecomeActive() override { log_->push_back("active"); }
    void willTerminate() override { log_->push_back("terminate"); }

private:
    std::shared_ptr<EventLog> log_;
};

// Application::shared is one object across all tests, so this test installs its own delegate
// before driving it.
TEST_F(WindowTest, ApplicationHandsSystemEventsToItsDelegate)
{
    auto& app = Application::shared();
    app.setDelegate(std::make_shared<RecordingDelegate>(log));
    EXPECT_TRUE(app.launch({ { "key", std::string("value") } }));
    // The expected log shows launch also triggers didBecomeActive, giving "active" right after
    // "launch:1".
    EXPECT_EQ(app.state(), ApplicationState::Active);
    EXPECT_TRUE(app.deliverURL("wx123://pay/?ret=0", "com.tencent.xin"));
    EXPECT_FALSE(app.deliverURL("other://x"));
    app.deliverDeviceToken("abcd");
    app.deliverRegistrationError("no network");
    app.deliverRemoteNotification({ { "aps", std::string("alert") } });
    // Leaving the foreground logs "resign" then "background"; the repeated call adds nothing.
    app.enterBackground();
    app.enterBackground(); // already there: nothing
    EXPECT_EQ(app.state(), ApplicationState::Background);
    // Returning logs "foreground" then "active", so "active" appears twice in the final log.
    app.enterForeground();
    app.terminate();
    EXPECT_EQ(*log, (EventLog { "launch:1", "active", "url:wx123://pay/?ret=0", "url:other://x", "token:abcd", "failed:no network",
                        "push:1", "resign", "background", "foreground", "active", "terminate" }));
}

TEST_F(WindowTest, OpenURLRecordsWhatItOpensUntilReset)
{
    auto& app = Application::shared();
    struct Case {
        const char* url;
        bool opens;
    };
    // Scheme matching ignores case ("TEL:110" opens); only tel, telprompt, http and https open by
    // default, and strings without a scheme or empty never do.
    const Case cases[] = {
        { "tel:4008888888", true },
        { "TEL:110", true },
        { "telprompt:110", true },
        { "http://example.com", true },
        { "https://example.com/a", true },
        { "weixin://", false },
        { "no scheme", false },
        { "", false },
    };
    std::vector<std::string> opened;
    for (const auto& c : cases) {
        EXPECT_EQ(app.canOpenURL(c.url), c.opens) << c.url;
        // openURL agrees with canOpenURL in every case.
        EXPECT_EQ(app.openURL(c.url), c.opens) << c.url;
        if (c.opens)
            opened.push_back(c.url);
    }
    // Only successful opens are recorded, in the order they happened.
    EXPECT_EQ(app.openedURLs(), opened);

    app.setCanOpenScheme("weixin", true);
    // The override also matches case-insensitively: disabling "TEL" blocks "tel:110".
    app.setCanOpenScheme("TEL", false);
    EXPECT_TRUE(app.openURL("weixin://app/pay"));
    EXPECT_FALSE(app.openURL("tel:110"));

    app.registerForRemoteNotifications(7);
    app.setStatusBarStyle(StatusBarStyle::LightContent);
    // Reset clears recorded URLs, notification registrations, the status bar style and scheme
    // overrides, so weixin is refused again and tel opens again.
    app.reset();
    EXPECT_TRUE(app.openedURLs().empty());
    EXPECT_TRUE(app.remoteNotificationRegistrations().empty());
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::Default);
    EXPECT_FALSE(app.openURL("weixin://"));
    EXPECT_TRUE(app.openURL("tel:110"));
}

// The application keeps strong references to every shown window and to its delegate, so they
// outlive the block that created them.
TEST_F(WindowTest, ApplicationKeepsShownWindowsAndDropsThemOnReset)
{
    auto& app = Application::shared();
    std::weak_ptr<Window> weakFirst, weakSecond;
    std::weak_ptr<ApplicationDelegate> weakDelegate;
    {
        auto first = std::make_shared<Window>();
        auto second = std::make_shared<Window>();
        first->makeKeyAndVisible();
        second->makeKeyAndVisible();
        // Re-showing an already listed window does not add it again, so the count stays 2 and
        // lastWindow stays the second window.
        first->makeKeyAndVisible(); // listed once
        weakFirst = first;
        weakSecond = second;
        auto delegate = std::make_shared<RecordingDelegate>(log);
        app.setDelegate(delegate);
        weakDelegate = delegate;
    }
    ASSERT_EQ(app.windows().size(), 2u);
    EXPECT_EQ(app.lastWindow(), weakSecond.lock());
    // Key status follows the most recent makeKeyAndVisible call, which was on the first window.
    EXPECT_EQ(app.keyWindow(), weakFirst.lock());
    EXPECT_FALSE(weakDelegate.expired());

    // Reset drops every window and the delegate, and the global key window with them.
    app.reset();
    EXPECT_TRUE(weakFirst.expired());
    EXPECT_TRUE(weakSecond.expired());
    EXPECT_TRUE(weakDelegate.expired());
    EXPECT_EQ(app.lastWindow(), nullptr);
    EXPECT_EQ(Window::keyWindow(), nullptr);
}

// Screen bounds are global state: defaults are 320x568 at scale 2, and the test restores them so
// later tests see the defaults.
TEST_F(WindowTest, ScreenBoundsCanBeChangedAndReset)
{
    EXPECT_EQ(Screen::mainBounds(), (Rect { 0, 0, 320, 568 }));
    EXPECT_EQ(Screen::scale(), 2);
    Screen::setMainBounds({ 0, 0, 375, 667 });
    // A window created after the change takes the new 375x667 bounds as its frame.
    EXPECT_EQ(std::make_shared<Window>()->frame(), (Rect { 0, 0, 375, 667 }));
    auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    // The navigation content frame equals the whole 375x667 screen.
    EXPECT_EQ(navigation->contentFrame(), (Rect { 0, 0, 375, 667 }));
    Screen::reset();
    EXPECT_EQ(Screen::mainBounds(), (Rect { 0, 0, 320, 568 }));
}

}

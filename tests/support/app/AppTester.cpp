/*
 * Drives screens for tests on top of AppFixture. SetUp prepares the process, links the app's
 * screens and runs prepareApp(). Each action goes to the shared Driver, and check() turns its
 * result into a test failure at the caller's line or runs the work the action queued itself. Every
 * reader takes a fresh ScreenReader snapshot, so nothing read is kept between calls.
 * closeScreens() is shared by TearDown, startOver() and restart(); restart() leaves out
 * clearAppData() and prepareApp(), so stored data survives it.
 */
#include "support/app/AppTester.h"

#include "app/AppDelegate.h"
#include "base/PKViewController.h"
#include "platform/foundation/Image.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace platform;

void AppTester::SetUp()
{
    // The base comes first, so clock, data folder and server are in place before screens are
    // linked and prepareApp() stores anything.
    AppFixture::SetUp();
    AppDelegate::linkScreens();
    prepareApp();
}

void AppTester::TearDown()
{
    // Screens leave as they would on the phone (their disappearance stops
    // what they own), then the window goes; whatever still runs after that
    // outlived its screen.
    closeScreens();
    // Requests sent while screens disappeared land here; only timers and transfers left after this
    // are reported as outliving their screens.
    EXPECT_TRUE(RunLoop::main().settle(30)) << "transfers still in flight at the end of the test";
    if (auto timers = RunLoop::main().liveTimers(); timers > 0)
        ADD_FAILURE() << timers << " timer(s) still running after every screen was closed (an owner outlived its screen)";
    if (auto transfers = RunLoop::main().externalWorkInFlight(); transfers > 0)
        ADD_FAILURE() << transfers << " transfer(s) still in flight after every screen was closed";
    AppFixture::TearDown();
}

void AppTester::closeScreens()
{
    // Editing ends while the field's screen is still in its window, before roots are cleared.
    if (auto responder = View::currentFirstResponder())
        responder->resignFirstResponder();
    // `auto` copies the list, so the loop runs over the windows as they stood; clearing the copy
    // drops its references before the application resets its own.
    auto windows = Application::shared().windows();
    for (auto& window : windows) {
        window->setRootViewController(nullptr);
        window->removeAllSubviews();
    }
    windows.clear();
    Application::shared().reset();
    HUD::reset();
    Keyboard::reset();
}

void AppTester::startOver()
{
    closeScreens();
    // What the closed screens sent lands now, so that it counts for none of
    // what follows.
    settle();
    // The process is reset first, then clearAppData() empties the folder and points Files at it
    // again, so the data starts signed out.
    freshProcess();
    clearAppData();
    AppDelegate::linkScreens();
    prepareApp();
}

bool AppTester::waitUntil(const std::function<bool()>& holds, double seconds, RunLoop::Replies replies)
{
    // The deadline is on the steady clock, not the manual one, so `seconds` is real time. holds()
    // is tested before any wait, so a condition already true returns at once even with 0 seconds;
    // with 0.5 seconds the loop waits in steps of 0.01, about fifty times.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Transfers move while the loop waits; a plain sleep would stop them.
        RunLoop::main().wait(0.01, replies);
        RunLoop::main().runPending(replies);
    }
    return true;
}

void AppTester::restart()
{
    closeScreens();
    settle();
    freshProcess();
    AppDelegate::linkScreens();
}

std::shared_ptr<NavigationController> AppTester::show(std::shared_ptr<ViewController> screen)
{
    auto navigation = std::make_shared<NavigationController>(std::move(screen));
    showRoot(navigation);
    return navigation;
}

std::shared_ptr<NavigationController> AppTester::showPushed(std::shared_ptr<ViewController> screen)
{
    // A plain PKViewController sits at the root so the pushed screen gets a back button; the push
    // is unanimated, and unlike show() this settles, letting replies in.
    auto navigation = show(std::make_shared<PKViewController>());
    navigation->pushViewController(std::move(screen), false);
    settle();
    return navigation;
}

void AppTester::showRoot(std::shared_ptr<ViewController> root)
{
    auto window = std::make_shared<Window>(Screen::mainBounds());
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    runOwnWork();
}

void AppTester::launch()
{
    Application::shared().setDelegate(std::make_shared<AppDelegate>());
    Application::shared().launch({});
    runOwnWork();
}

std::shared_ptr<Window> AppTester::window() const
{
    return snapshot().window;
}

bool AppTester::check(const DriverResult& result, const Where& where, bool failOnNote)
{
    // A failed action adds its failure at the caller's file and line and returns without running
    // queued work.
    if (!result.ok()) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << result.error;
        return false;
    }
    runOwnWork();
    // Scrolling a row into view before acting on it is no refusal.
    bool refused = !result.note.empty() && result.note.rfind("scrolled", 0) != 0;
    return !failOnNote || !refused;
}

bool AppTester::tap(const std::string& text, Where where) { return check(driver.tap(Query::parse(text)), where); }
bool AppTester::tap(const std::string& text, const InRow& row, Where where)
{
    return check(driver.tap(Query::parse(text).inRowShowing(row.text)), where);
}
bool AppTester::tapImage(const std::string& name, Where where)
{
    auto query = Query::parse("@" + name);
    return check(driver.tap(query), where);
}
bool AppTester::tapBackground(Where where) { return check(driver.tapBackground(), where); }
bool AppTester::tapAtPoint(Point where, Where at) { return check(driver.tapAt(where), at); }
bool AppTester::longPress(const std::string& text, Where where) { return check(driver.longPress(Query::parse(text)), where); }
bool AppTester::type(const std::string& placeholderOrText, const std::string& value, Where where)
{
    return check(driver.type(Query::parse(placeholderOrText), value), where, true);
}
bool AppTester::endEditing(Where where) { return check(driver.endEditing(), where); }
bool AppTester::pressReturn(Where where) { return check(driver.returnKey(), where); }
bool AppTester::scrollDown(Where where) { return check(driver.scroll(Driver::Direction::Down), where); }
bool AppTester::scrollUp(Where where) { return check(driver.scroll(Driver::Direction::Up), where); }
bool AppTester::scrollTo(const std::string& text, Where where) { return check(driver.scrollTo(Query::parse(text)), where); }
bool AppTester::showsInList(const std::string& text)
{
    if (isShown(text))
        return true;
    // The driver is called directly rather than through check(), so a text found nowhere returns
    // false and adds no failure.
    if (!driver.scrollTo(Query::text(text, 1)).ok())
        return false;
    runOwnWork();
    return isShown(text);
}
bool AppTester::back(Where where) { return check(driver.back(), where); }
bool AppTester::pullDown(Where where) { return check(driver.pullDown(), where); }
bool AppTester::pullUp(Where where) { return check(driver.pullUp(), where); }
bool AppTester::swipe(const std::string& text, Where where) { return check(driver.swipe(Query::parse(text)), where); }
bool AppTester::swipeToDelete(const std::string& text, Where where) { return check(driver.swipeToDelete(Query::parse(text)), where); }
bool AppTester::pick(int column, int row, Where where) { return check(driver.pick(column, row), where); }
bool AppTester::answerAlert(const std::string& button, Where where) { return check(driver.answerAlert(button), where); }
bool AppTester::answerSheet(const std::string& button, Where where) { return check(driver.answerSheet(button), where); }
bool AppTester::pickPhoto(std::shared_ptr<Image> image, Where where)
{
    // With no image given, a 640×480 solid picture is generated.
    if (!image)
        image = Image::solid(640, 480, Color::rgb(90, 140, 200));
    return check(driver.pickPhoto(std::move(image)), where);
}
bool AppTester::cancelPhoto(Where where) { return check(driver.cancelPhoto(), where); }

std::shared_ptr<ViewController> AppTester::topScreen() const
{
    return snapshot().screen;
}

std::string AppTester::title() const
{
    auto current = snapshot();
    if (!current.screen)
        return {};
    // A bar with an empty title falls back to the screen's own title.
    if (current.bar)
        return current.bar->title().empty() ? current.screen->title() : current.bar->title();
    return current.screen->title();
}

std::vector<std::string> AppTester::stack() const
{
    std::vector<std::string> names;
    auto screen = topScreen();
    auto navigation = screen ? screen->navigationController() : nullptr;
    // Without a navigation stack the result is the top screen's name alone, or empty when nothing
    // shows.
    if (!navigation)
        return screen ? std::vector<std::string> { screen->typeName() } : names;
    for (auto& controller : navigation->viewControllers())
        names.push_back(controller->typeName());
    return names;
}

std::vector<std::string> AppTester::texts() const
{
    return snapshot().texts();
}

bool AppTester::isShown(const std::string& text) const
{
    auto all = texts();
    // Both sides are trimmed and must match whole; a text that merely contains `text` does not
    // count.
    auto wanted = ScreenReader::trimmed(text);
    return std::any_of(all.begin(), all.end(), [&](auto& shown) { return ScreenReader::trimmed(shown) == wanted; });
}

AppTester::HudState AppTester::hud() const
{
    return { HUD::kind(), HUD::text(), HUD::isVisible() };
}

namespace {

AppTester::AlertState readOverlay(const ScreenSnapshot& current, OverlayKind kind)
{
    // Walks the overlays from the end, taking the last of the kind as front-most; with none, a
    // default with `shown` false is returned.
    for (auto it = current.overlays.rbegin(); it != current.overlays.rend(); ++it) {
        if (it->kind == kind)
            return { true, it->title, it->message, it->buttons };
    }
    return {};
}

}

AppTester::AlertState AppTester::alert() const { return readOverlay(snapshot(), OverlayKind::Alert); }
AppTester::AlertState AppTester::sheet() const { return readOverlay(snapshot(), OverlayKind::Sheet); }

const std::vector<std::string>& AppTester::openedURLs() const
{
    return Application::shared().openedURLs();
}

std::string AppTester::screenText() const
{
    return snapshot().render();
}

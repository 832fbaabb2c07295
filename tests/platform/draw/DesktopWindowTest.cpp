// The desktop window through SDL's offscreen driver: a click at a button's
// centre is that button's tap, a drag scrolls the list under it, typed keys
// reach the field being edited, and what the window shows is the screen.

#include "support/draw/Probes.h"

#include "platform/pay/WeChatBridge.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/shell/DesktopWindow.h"
#include "platform/shell/PaymentAnswers.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "platform/shell/Sdl.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace platform;
using namespace drawtest;

namespace {

class WindowBoard : public ViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::white());
        // Below the bar, which lies over the view's top.
        button = std::make_shared<Button>(Rect { 20, 84, 120, 44 });
        button->setTitle("提交");
        button->setBackgroundColor(Color::rgb(0, 175, 220));
        button->addTarget(ControlEvent::TouchUpInside, [this] { ++taps; });
        view()->addSubview(button);
        field = std::make_shared<TextField>(Rect { 160, 84, 140, 44 });
        field->setPlaceholder("姓名");
        view()->addSubview(field);
        list = std::make_shared<ScrollView>(Rect { 0, 164, 320, 300 });
        list->setContentSize({ 320, 2000 });
        view()->addSubview(list);
    }
    std::shared_ptr<Button> button;
    std::shared_ptr<TextField> field;
    std::shared_ptr<ScrollView> list;
    int taps = 0;
};

// SDL loads its video driver's own libraries when a window opens and unloads
// them when it closes; what they keep for the run then belongs to no module
// that a leak suppression could name. None of it is ours, so the opening is
// left out of the leak check.
std::string openOutsideLeakCheck(DesktopWindow& desktop)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler outsideLeakCheck;
#endif
    return desktop.open();
}

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Clock::setCurrent(std::make_shared<ManualClock>(1456794307));
        RunLoop::main().reset();
        Application::shared().reset();
        HUD::reset();
        Keyboard::reset();
        board = std::make_shared<WindowBoard>();
        window = std::make_shared<Window>();
        window->setRootViewController(std::make_shared<NavigationController>(board));
        window->makeKeyAndVisible();
        shell = std::make_unique<Shell>(out);
        desktop = std::make_unique<DesktopWindow>(*shell, out);
        auto error = openOutsideLeakCheck(*desktop);
        ASSERT_EQ(error, "");
    }

    void TearDown() override
    {
        desktop.reset();
        if (auto responder = View::currentFirstResponder())
            responder->resignFirstResponder();
        Application::shared().reset();
        HUD::reset();
        Keyboard::reset();
        RunLoop::main().reset();
        Clock::setCurrent(nullptr);
    }

    // A mouse event at a point of the screen (in points), as SDL reports it
    // in the window's pixels.
    static void mouse(Uint32 type, Point point)
    {
        SDL_Event event {};
        int x = static_cast<int>(point.x * Renderer::kScale), y = static_cast<int>(point.y * Renderer::kScale);
        if (type == SDL_MOUSEMOTION) {
            event.motion.type = type;
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
            event.button.clicks = 1;
        }
        desktop::sdl().PushEvent(&event);
    }

    void click(Point point)
    {
        mouse(SDL_MOUSEBUTTONDOWN, point);
        mouse(SDL_MOUSEBUTTONUP, point);
        ASSERT_TRUE(desktop->pump());
    }

    Point centreOf(const View& view) const
    {
        Rect frame = view.frameInWindow();
        return { frame.midX(), frame.midY() };
    }

    std::ostringstream out;
    std::shared_ptr<WindowBoard> board;
    std::shared_ptr<Window> window;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<DesktopWindow> desktop;
};

TEST_F(DesktopWindowTest, ClickAtAButtonsCentreIsItsTap)
{
    click(centreOf(*board->button));
    EXPECT_EQ(board->taps, 1);
    EXPECT_NE(out.str().find("[window] tap at"), std::string::npos) << out.str();
    // A click on the white beside it taps nothing.
    click({ 150, 500 });
    EXPECT_EQ(board->taps, 1);
}

TEST_F(DesktopWindowTest, DragAndWheelScrollTheListUnderThePointer)
{
    Point start = centreOf(*board->list);
    mouse(SDL_MOUSEBUTTONDOWN, start);
    mouse(SDL_MOUSEMOTION, { start.x, start.y - 60 });
    mouse(SDL_MOUSEBUTTONUP, { start.x, start.y - 120 });
    ASSERT_TRUE(desktop->pump());
    EXPECT_EQ(board->list->contentOffset().y, 120);
    EXPECT_EQ(board->taps, 0);

    SDL_Event wheel {};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    desktop::sdl().PushEvent(&wheel);
    ASSERT_TRUE(desktop->pump());
    EXPECT_EQ(board->list->contentOffset().y, 80) << "a notch back up shows earlier content";
}

TEST_F(DesktopWindowTest, TypedKeysGoToTheFieldBeingEdited)
{
    click(centreOf(*board->field));
    ASSERT_TRUE(board->field->isFirstResponder());
    SDL_Event text {};
    text.text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "张三");
    desktop::sdl().PushEvent(&text);
    SDL_Event backspace {};
    backspace.key.type = SDL_KEYDOWN;
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    desktop::sdl().PushEvent(&backspace);
    ASSERT_TRUE(desktop->pump());
    EXPECT_EQ(board->field->text(), "张");
}

TEST_F(DesktopWindowTest, ShowsTheScreenAndClosesOnRequest)
{
    ASSERT_TRUE(desktop->pump());
    ASSERT_TRUE(desktop->picture());
    auto button = board->button->frameInWindow();
    EXPECT_TRUE(near(at(*desktop->picture(), { button.x() + 2, button.y() + 2 }), Color::rgb(0, 175, 220)));
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    desktop::sdl().PushEvent(&quit);
    EXPECT_FALSE(desktop->pump());
}

// The app that receives what the payment app hands back.
class Receiver : public ApplicationDelegate {
public:
    bool openURL(const std::string& url, const std::string& source) override
    {
        received.push_back(url + " from " + source);
        return true;
    }
    std::vector<std::string> received;
};

TEST_F(DesktopWindowTest, PaymentAppAsksItsOutcomeInTheWindow)
{
    auto receiver = std::make_shared<Receiver>();
    Application::shared().setDelegate(receiver);
    WeChatBridge::reset();
    WeChatBridge::setInstalled(true);
    WeChatBridge::registerApp("wx0123", "carapp");
    ASSERT_TRUE(WeChatBridge::sendReq({}));
    ASSERT_TRUE(desktop->pump());
    ASSERT_TRUE(desktop->isAskingPayment());
    // The question covers the screen: the button under it takes no click.
    click(centreOf(*board->button));
    EXPECT_EQ(board->taps, 0);
    EXPECT_TRUE(desktop->isAskingPayment());
    // 取消, the middle answer, a little below the middle of the screen.
    click({ 160, 284 + 24 });
    EXPECT_FALSE(desktop->isAskingPayment());
    ASSERT_EQ(receiver->received.size(), 1u);
    EXPECT_EQ(receiver->received[0], "wx0123://pay/?returnKey=&ret=-2 from com.tencent.xin");
    // The answer went to the WeChat app, as `pay wechat -2` does: it holds
    // nothing more to answer.
    EXPECT_FALSE(WeChatBridge::isWaiting());

    // Asked again, and answered in the terminal first: the window's
    // question goes with the payment it asked about.
    ASSERT_TRUE(WeChatBridge::sendReq({}));
    ASSERT_TRUE(desktop->pump());
    ASSERT_TRUE(desktop->isAskingPayment());
    EXPECT_EQ(PaymentAnswers::answerWeChat(0), "");
    ASSERT_TRUE(desktop->pump());
    EXPECT_FALSE(desktop->isAskingPayment());
    EXPECT_EQ(receiver->received.size(), 2u);
    WeChatBridge::reset();
}

TEST(DesktopWindowWithoutDisplay, SaysSoInsteadOfOpening)
{
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    std::ostringstream out;
    Shell shell(out);
    DesktopWindow window(shell, out);
    auto error = window.open();
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(window.pump());
}

}

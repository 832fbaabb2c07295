/*
 * Mirrors the app's key window in an SDL window and turns mouse and keyboard input into driver
 * actions. open() starts SDL video and creates the window, renderer and streaming texture in that
 * order, and the destructor releases them in reverse. pump() drains queued events into handle(),
 * which either calls the driver or tracks a press for release() to classify. Each outcome goes
 * through report(), which settles the run loop, prints the shell's screen, rechecks the payment
 * bridges and redraws. watchPayments() compares the bridges' request counts and waiting flags with
 * the last call to decide when to ask, and while asking, input reaches only the three answer
 * buttons.
 */
#include "platform/shell/DesktopWindow.h"

#include "platform/shell/PaymentAnswers.h"

#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/runtime/RunLoop.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include "platform/shell/Sdl.h"

#include <cmath>
#include <ostream>
#include <sstream>

namespace platform {

namespace {

// A finger that moves less than this is still a tap.
constexpr double kTapSlop = 6;
// Held this long, a press is a long press.
constexpr unsigned kLongPressMilliseconds = 500;
// An idle window draws itself again this often.
constexpr unsigned kRedrawMilliseconds = 100;
// One notch of the wheel scrolls this far.
constexpr double kWheelStep = 40;

// The payment apps' answers: what the window offers and what each app
// hands back for it.
constexpr const char* kAnswers[] = { "成功", "取消", "失败" };
// These arrays and the button colours are all indexed by the same choice, 0 to 2, left to right,
// so they must stay in step.
constexpr int kWeChatCodes[] = { 0, -2, -1 };
constexpr const char* kAlipayStatuses[] = { "9000", "6001", "4000" };

// Rounds each coordinate to the nearest whole point: (12.6, 3.4) prints as "(13, 3)".
std::string describe(Point point)
{
    std::ostringstream out;
    out << "(" << std::lround(point.x) << ", " << std::lround(point.y) << ")";
    return out.str();
}

}

DesktopWindow::DesktopWindow(Shell& shell, std::ostream& out)
    : shell_(shell)
    , out_(out)
{
    // Counts start at what the bridges already hold, so only later requests count as new. A
    // request already waiting still asks, because the waited flags start false.
    wechatSeen_ = WeChatBridge::sentRequests().size();
    alipaySeen_ = AlipayBridge::orders().size();
}

DesktopWindow::~DesktopWindow()
{
    // Each handle is checked, so a window whose open() failed partway, or was never called, still
    // tears down.
    if (texture_)
        desktop::sdl().DestroyTexture(texture_);
    if (renderer_)
        desktop::sdl().DestroyRenderer(renderer_);
    if (window_)
        desktop::sdl().DestroyWindow(window_);
    if (videoStarted_)
        desktop::sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

std::string DesktopWindow::open()
{
    // Calling open() again once the window exists does nothing and reports success.
    if (window_)
        return {};
    if (desktop::sdl().InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string("cannot open a window: no display (") + desktop::sdl().GetError()
            + "); set DISPLAY or WAYLAND_DISPLAY, or use the terminal shell without --window";
    videoStarted_ = true;
    // With no display SDL falls back to drawing off screen, where no one
    // would see the window; that is only wanted when asked for (the tests).
    const char* current = desktop::sdl().GetCurrentVideoDriver();
    std::string driver = current ? current : "";
    const char* asked = desktop::sdl().getenv("SDL_VIDEODRIVER");
    // An off-screen or dummy driver is accepted only when SDL_VIDEODRIVER names exactly that
    // driver. videoStarted_ is already set, so the destructor still quits the subsystem after this
    // return.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked))
        return "cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY), or use the terminal shell without --window";
    auto screen = Window::keyWindow();
    // Without a key window, a 320 by 568 point screen is assumed, matching answerButton's
    // fallback.
    Size size = screen ? screen->bounds().size : Size { 320, 568 };
    // Pixels are points times the scale, rounded up: with a scale of 2, 320 points give 640
    // pixels.
    int width = static_cast<int>(std::ceil(size.width * Renderer::kScale));
    int height = static_cast<int>(std::ceil(size.height * Renderer::kScale));
    window_ = desktop::sdl().CreateWindow("carapp", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
    if (!window_)
        return std::string("cannot open a window: ") + desktop::sdl().GetError();
    renderer_ = desktop::sdl().CreateRenderer(window_, -1, 0);
    if (!renderer_)
        renderer_ = desktop::sdl().CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_)
        return std::string("cannot draw in the window: ") + desktop::sdl().GetError();
    // The texture matches the window's pixel size and is streaming, so redraw can upload the
    // canvas pixels on every frame.
    texture_ = desktop::sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_)
        return std::string("cannot draw in the window: ") + desktop::sdl().GetError();
    // Without this, SDL sends no SDL_TEXTINPUT events and typing would not reach handle.
    desktop::sdl().StartTextInput();
    redraw();
    return {};
}

Point DesktopWindow::toPoints(int x, int y) const { return { x / Renderer::kScale, y / Renderer::kScale }; }

bool DesktopWindow::pump()
{
    if (!window_)
        return false;
    SDL_Event event;
    bool changed = false;
    // Every event drained marks the pass as changed, including events that handle ignores.
    while (desktop::sdl().PollEvent(&event)) {
        if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            return false;
        handle(event);
        changed = true;
    }
    // A press held still long enough is a long press, even before the
    // button comes up.
    if (pressed_ && !dragging_ && desktop::sdl().GetTicks() - pressedTicks_ >= kLongPressMilliseconds) {
        pressed_ = false;
        report("long press at " + describe(pressedAt_), shell_.driver().longPressAt(pressedAt_).error);
    }
    // What the app scheduled (timers, replies) runs between the user's
    // actions, as it would on the phone.
    if (RunLoop::main().runPending()) {
        // Timers or replies may have changed the screen, so the shell is made to forget what it
        // last printed.
        shell_.forgetPrintedScreen();
        changed = true;
    }
    watchPayments();
    // Whatever else changes the screen (a command typed in the terminal)
    // shows within a tenth of a second; an idle window costs little.
    if (changed || !picture_ || desktop::sdl().GetTicks() - drawnTicks_ >= kRedrawMilliseconds)
        redraw();
    return true;
}

void DesktopWindow::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            press(toPoints(event.button.x, event.button.y));
        break;
    case SDL_MOUSEMOTION:
        pointer_ = toPoints(event.motion.x, event.motion.y);
        // Once the pointer strays more than kTapSlop points from the press, the hold stays a drag
        // even if the pointer comes back.
        if (pressed_ && std::hypot(pointer_.x - pressedAt_.x, pointer_.y - pressedAt_.y) > kTapSlop)
            dragging_ = true;
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            release(toPoints(event.button.x, event.button.y));
        break;
    case SDL_MOUSEWHEEL:
        if (!isAskingPayment() && event.wheel.y != 0)
            report("scroll at " + describe(pointer_), shell_.driver().dragAt(pointer_, { 0, event.wheel.y * kWheelStep }).error);
        break;
    case SDL_TEXTINPUT:
        if (!isAskingPayment())
            report("type \"" + std::string(event.text.text) + "\"", shell_.driver().typeKeys(event.text.text).error);
        break;
    case SDL_KEYDOWN:
        // While the payment question shows, keys are ignored and only clicks on its answers count.
        if (isAskingPayment())
            break;
        if (event.key.keysym.sym == SDLK_BACKSPACE)
            report("delete", shell_.driver().deleteBackward().error);
        else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
            report("return", shell_.driver().returnKey().error);
        else if (event.key.keysym.sym == SDLK_ESCAPE)
            report("end editing", shell_.driver().endEditing().error);
        break;
    default:
        break;
    }
}

void DesktopWindow::press(Point at)
{
    pressed_ = true;
    dragging_ = false;
    pressedAt_ = at;
    pointer_ = at;
    pressedTicks_ = desktop::sdl().GetTicks();
}

void DesktopWindow::release(Point at)
{
    // Ignores a release with no press behind it, such as one already reported as a long press in
    // pump.
    if (!pressed_)
        return;
    pressed_ = false;
    pointer_ = at;
    Point moved { at.x - pressedAt_.x, at.y - pressedAt_.y };
    if (isAskingPayment()) {
        for (int choice = 0; choice < 3; ++choice) {
            // An answer counts only when both the press and the release fall in the same button,
            // so sliding off cancels. A miss does nothing else while the question shows.
            if (answerButton(choice).contains(at) && answerButton(choice).contains(pressedAt_))
                answerPayment(choice);
        }
        return;
    }
    // The release point alone can also make a drag, so a quick move with no motion events still
    // counts. From (10, 10) to (14, 15), hypot(4, 5) is about 6.4, which exceeds 6, so it is a
    // drag.
    if (dragging_ || std::hypot(moved.x, moved.y) > kTapSlop) {
        dragging_ = false;
        report("drag at " + describe(pressedAt_) + " by " + describe(moved), shell_.driver().dragAt(pressedAt_, moved).error);
        return;
    }
    // Catches a hold that reached the long-press time without pump seeing it before the release.
    if (desktop::sdl().GetTicks() - pressedTicks_ >= kLongPressMilliseconds) {
        report("long press at " + describe(at), shell_.driver().longPressAt(at).error);
        return;
    }
    report("tap at " + describe(at), shell_.driver().tapAt(at).error);
}

void DesktopWindow::answerPayment(int choice)
{
    auto asking = asking_;
    // The question is taken down before answering. report's watchPayments raises it again only for
    // a newer request or a wait that begins afresh.
    asking_ = Asking::None;
    // The terminal's `pay` takes the same road.
    auto error = asking == Asking::WeChat ? PaymentAnswers::answerWeChat(kWeChatCodes[choice])
                                          : PaymentAnswers::answerAlipay(kAlipayStatuses[choice]);
    report(std::string("payment ") + kAnswers[choice], error);
}

void DesktopWindow::report(const std::string& action, const std::string& error)
{
    shell_.forgetPrintedScreen();
    out_ << "\n[window] " << action << "\n";
    // A failed action prints only its error. Nothing settles, prints or redraws, and pump's timer
    // repaints later.
    if (!error.empty()) {
        out_ << "error: " << error << "\n" << std::flush;
        return;
    }
    // The order matters: the app settles first, the shell prints the settled screen, then a
    // payment the action started is noticed before the redraw.
    RunLoop::main().settle();
    shell_.show();
    out_ << std::flush;
    watchPayments();
    redraw();
}

void DesktopWindow::watchPayments()
{
    // A payment app that starts waiting (or already waits when the window
    // opens, after a restart) asks its question.
    auto wechat = WeChatBridge::sentRequests().size();
    auto alipay = AlipayBridge::orders().size();
    bool wechatWaits = WeChatBridge::isWaiting();
    bool alipayWaits = AlipayBridge::hasPaymentInProgress();
    // A question the terminal answered meanwhile (`pay …`) is taken down.
    if ((asking_ == Asking::WeChat && !wechatWaits) || (asking_ == Asking::Alipay && !alipayWaits))
        asking_ = Asking::None;
    // A question is raised for a grown request count or a wait that just began, and WeChat wins
    // when both apply. A dismissed question over the same wait does not return, since the waited
    // flag stays true.
    if (wechatWaits && (wechat > wechatSeen_ || !wechatWaited_))
        asking_ = Asking::WeChat;
    else if (alipayWaits && (alipay > alipaySeen_ || !alipayWaited_))
        asking_ = Asking::Alipay;
    // Saved on every call, so the next call compares against this one.
    wechatSeen_ = wechat;
    alipaySeen_ = alipay;
    wechatWaited_ = wechatWaits;
    alipayWaited_ = alipayWaits;
}

Rect DesktopWindow::answerButton(int choice) const
{
    auto screen = Window::keyWindow();
    Size size = screen ? screen->bounds().size : Size { 320, 568 };
    double boxWidth = 260;
    double x = (size.width - boxWidth) / 2;
    double top = size.height / 2 + 4;
    // Three buttons share the 260-wide box with four 10-point gaps, (260 - 40) / 3, about 73.3
    // points each. On a 320 by 568 screen they start at x = 40, 123.3 and 206.7, with the top at
    // 288. That is 4 points below the middle, inside the box that drawPaymentQuestion draws.
    double buttonWidth = (boxWidth - 40) / 3;
    return { x + 10 + choice * (buttonWidth + 10), top, buttonWidth, 40 };
}

void DesktopWindow::drawPaymentQuestion(Canvas& canvas) const
{
    Size size = canvas.size();
    // Dims the whole screen with 40 percent black behind the question box.
    canvas.fillRect({ 0, 0, size.width, size.height }, { 0, 0, 0, 0.4 });
    Rect box { (size.width - 260) / 2, size.height / 2 - 76, 260, 132 };
    canvas.fillRect(box, Color::white(), 12);
    TextStyle centred { TextAlignment::Center, 1, LineBreakMode::TruncatingTail };
    std::string app = asking_ == Asking::WeChat ? "微信支付" : "支付宝";
    canvas.drawText(app, Font::boldSystem(17), Color::black(), { box.x(), box.y() + 14, box.width(), 22 }, centred);
    canvas.drawText("这笔付款的结果是?", Font::system(14), Color::rgb(90, 90, 90), { box.x(), box.y() + 44, box.width(), 20 }, centred);
    const Color colours[] = { Color::rgb(26, 173, 25), Color::rgb(142, 142, 147), Color::rgb(230, 67, 64) };
    for (int choice = 0; choice < 3; ++choice) {
        Rect button = answerButton(choice);
        canvas.fillRect(button, colours[choice], 6);
        canvas.drawText(kAnswers[choice], Font::system(16), Color::white(), button, centred);
    }
}

void DesktopWindow::redraw()
{
    auto screen = Window::keyWindow();
    // Draws nothing before open() or without a key window, so picture_ stays null then.
    if (!window_ || !screen)
        return;
    // The canvas is rebuilt only when the screen's size changes, and is otherwise cleared and
    // reused.
    if (!picture_ || picture_->size() != screen->bounds().size)
        picture_ = std::make_unique<Canvas>(screen->bounds().size, Renderer::kScale);
    picture_->clear();
    Renderer::drawScreen(*picture_, *screen);
    if (isAskingPayment())
        drawPaymentQuestion(*picture_);
    // Uploads the whole canvas, then copies it over the full window. drawnTicks_ feeds pump's
    // redraw timer.
    desktop::sdl().UpdateTexture(texture_, nullptr, picture_->pixels(), picture_->stride());
    desktop::sdl().RenderClear(renderer_);
    desktop::sdl().RenderCopy(renderer_, texture_, nullptr, nullptr);
    desktop::sdl().RenderPresent(renderer_);
    drawnTicks_ = desktop::sdl().GetTicks();
}

}

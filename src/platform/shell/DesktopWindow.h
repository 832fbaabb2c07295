#pragma once
// A desktop window (SDL2) that shows the screen as the phone draws it, at
// the screen's scale, and takes the mouse and keyboard as fingers and keys:
//
// - a click is a tap at that point, through the app's own hit test (the
//   driver's tapAt, as the shell's taps);
// - a press held half a second is a long press;
// - a drag, or the wheel, scrolls what lies under the pointer;
// - typed text goes to the field being edited, through its keyboard rules;
//   Backspace deletes, Return is the return key, Escape ends the editing;
// - while a payment app stands in for WeChat or Alipay, the window asks for
//   its outcome in an overlay of its own (成功 / 取消 / 失败) and hands the
//   answer back to the app as the payment app would.
//
// The window lives on the main thread beside the terminal shell: whoever
// runs the main loop calls pump() often (each pass handles what the user
// did and redraws). Every action is told on the shell's output, followed by
// the screen as the shell prints it.

#include "platform/foundation/Geometry.h"
#include "platform/ui/Canvas.h"

#include <iosfwd>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

class Shell;

class DesktopWindow {
public:
    DesktopWindow(Shell& shell, std::ostream& out);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window; "" when it is open, else why it cannot be (no
    // display to open it on).
    std::string open();
    bool isOpen() const { return window_ != nullptr; }
    // Handles what the user did since the last call and draws the screen
    // again when anything may have changed (at least every tenth of a
    // second). False once the user closed the window.
    bool pump();
    // The picture the window shows now (for tests), or null before the
    // first pump.
    const Canvas* picture() const { return picture_.get(); }
    // Whether the window is asking for a payment's outcome.
    bool isAskingPayment() const { return asking_ != Asking::None; }

private:
    enum class Asking { None, WeChat, Alipay };

    void handle(const SDL_Event& event);
    void press(Point at);
    void release(Point at);
    void answerPayment(int choice);
    void report(const std::string& action, const std::string& error);
    void watchPayments();
    void redraw();
    void drawPaymentQuestion(Canvas& canvas) const;
    // The buttons of the payment question, in window points.
    Rect answerButton(int choice) const;
    Point toPoints(int x, int y) const;

    Shell& shell_;
    std::ostream& out_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<Canvas> picture_;
    bool videoStarted_ = false;
    unsigned drawnTicks_ = 0;

    bool pressed_ = false;
    Point pressedAt_;
    Point pointer_;
    unsigned pressedTicks_ = 0;
    bool dragging_ = false;

    Asking asking_ = Asking::None;
    std::size_t wechatSeen_ = 0;
    std::size_t alipaySeen_ = 0;
    bool wechatWaited_ = false;
    bool alipayWaited_ = false;
};

}

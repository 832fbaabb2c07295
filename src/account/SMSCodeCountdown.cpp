/*
 * Runs the SMS-code button. send() disables the button, starts a one-second timer on the main run
 * loop and posts the number. Each Regist() tick counts times_ down and retitles the button, and
 * stop() enables it again at zero. A successful reply stores the code and its number, and
 * accepts() and belongsToAnotherNumber() compare against both.
 */
#include "account/SMSCodeCountdown.h"

#include "base/PKExtension.h"
#include "base/PKRequestTool.h"
#include "platform/ui/Font.h"
#include "platform/ui/HUD.h"

#include <cstdio>
#include <limits>

using namespace platform;

SMSCodeCountdown::SMSCodeCountdown(std::shared_ptr<Button> button)
    : button_(std::move(button))
{
}

SMSCodeCountdown::~SMSCodeCountdown()
{
    if (RegistTimer_)
        RegistTimer_->stop();
}

double SMSCodeCountdown::titleWidth()
{
    return PKExtension::sizeWithFont(kTitle, platform::Font::system(14), { std::numeric_limits<double>::max(), 20 }).width;
}

std::string SMSCodeCountdown::countdownTitle(int seconds)
{
    char title[32];
    std::snprintf(title, sizeof title, kCountdownFormat, seconds);
    return title;
}

// Only an empty number is refused: blanks pass, and the number's format is
// the server's business.
void SMSCodeCountdown::send(const std::string& phone)
{
    if (phone.empty()) {
        HUD::showError(kEmptyPhoneText);
        return;
    }
    // The disabled title shows the current count, which is 60 on a first tap, before any tick.
    setDisabledTitle();
    if (auto button = button_.lock())
        button->setEnabled(false);
    // A timer that is already running is kept, so another send neither restarts the countdown nor
    // adds a second tick to it.
    if (!RegistTimer_) {
        RegistTimer_ = RunLoop::main().scheduleTimer(1.0, weakAction(*this, &SMSCodeCountdown::Regist));
    }

    mobileParam_.Mobile = phone;
    // The reply handler holds the countdown strongly, so a code that arrives after the screen has
    // gone is still stored.
    auto countdown = shared_from_this();
    PKRequestTool::requestResultCodeWithURL(
        kHandler, mobileParam_.toParams(),
        [countdown, phone](const Json& result, int code) {
            // Only result code 1 stores a code, and the stored code is the reply's result text.
            if (code == 1)
                countdown->codeDidArrive(PKRequestTool::resultText(result), phone);
        },
        [](const HttpError&) { HUD::showError(kFailureText); });
}

void SMSCodeCountdown::Regist()
{
    // Example: after a send at 60, the first tick shows 59. The sixtieth tick brings times_ to 0,
    // and stop() enables the button and puts the count back at 60.
    --times_;
    setDisabledTitle();
    if (times_ <= 0)
        stop();
}

void SMSCodeCountdown::stop()
{
    if (auto button = button_.lock())
        button->setEnabled(true);
    times_ = kSeconds;
    if (RegistTimer_) {
        RegistTimer_->stop();
        // Dropping the timer lets the next send() schedule a fresh one.
        RegistTimer_.reset();
    }
}

bool SMSCodeCountdown::accepts(const std::string& code, const std::string& phone) const
{
    return result_.hasValue() && result_.str() == code && resultMobile_ == phone;
}

bool SMSCodeCountdown::belongsToAnotherNumber(const std::string& code, const std::string& phone) const
{
    return result_.hasValue() && result_.str() == code && resultMobile_ != phone;
}

void SMSCodeCountdown::setDisabledTitle()
{
    if (auto button = button_.lock())
        button->setTitle(countdownTitle(times_), ControlState::Disabled);
}

// A later code replaces an earlier one, whichever number it was for.
void SMSCodeCountdown::codeDidArrive(const std::string& code, const std::string& phone)
{
    result_ = code;
    resultMobile_ = phone;
    HUD::showSuccess(kSuccessText);
}

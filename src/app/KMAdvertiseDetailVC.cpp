/*
 * Builds the notice detail screen when its view loads. A white strip at a fixed top shows the
 * notice title after four blanks. Below it, a read-only text view fills the rest of the screen
 * with the notice time, a blank line and the content. The text view's top is taken from the
 * label's frame, so setupTitleLabel must run before setupContentTextView. Without a notice, both
 * show only their fixed blanks and line breaks.
 */
#include "app/KMAdvertiseDetailVC.h"

#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr double kTitleTop = 69;
constexpr double kTitleHeight = 40;
constexpr double kContentGap = 1.5;

}

void KMAdvertiseDetailVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("公告详情");
    view()->setBackgroundColor(Color::rgb(235, 235, 235));
    setupTitleLabel();
    setupContentTextView();
}

void KMAdvertiseDetailVC::setupTitleLabel()
{
    titleLabel_ = std::make_shared<Label>(Rect { 0, kTitleTop, Screen::mainBounds().width(), kTitleHeight });
    titleLabel_->setBackgroundColor(Color::white());
    titleLabel_->setFont(Font::system(13));
    titleLabel_->setTextColor(Color::rgb(22, 66, 145));
    titleLabel_->setText("    " + (advertise_ ? advertise_->NoticeTitle.str() : std::string()));
    view()->addSubview(titleLabel_);
}

void KMAdvertiseDetailVC::setupContentTextView()
{
    Rect screen = Screen::mainBounds();
    // The text starts 1.5 points under the strip: 69 + 40 + 1.5 = 110.5, so on a screen 667 high
    // the text view is 556.5 high.
    double top = titleLabel_->maxY() + kContentGap;
    contentTextView_ = std::make_shared<TextView>(Rect { 0, top, screen.width(), screen.height() - top });
    contentTextView_->setEditable(false);
    contentTextView_->setBackgroundColor(Color::white());
    contentTextView_->setFont(Font::system(13));
    contentTextView_->setTextColor(Color::rgb(74, 74, 74));
    contentTextView_->setTextContainerInset({ 10, 10, 0, 10 });
    // A missing notice gives empty strings here, so the view shows only the two line breaks.
    std::string time = advertise_ ? advertise_->NoticeAddtime.str() : std::string();
    std::string content = advertise_ ? advertise_->NoticeContent.str() : std::string();
    contentTextView_->setText(time + "\n\n" + content);
    view()->addSubview(contentTextView_);
}

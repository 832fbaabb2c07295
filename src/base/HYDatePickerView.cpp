#include "base/HYDatePickerView.h"

#include "platform/foundation/Dates.h"
#include "platform/runtime/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

constexpr Color kToolbarTint { 0.706, 0.008, 0.38, 1 };

}

// The sheet's toolbar buttons and its picker reach the sheet through this
// owned object: they hold it weakly, so a button or picker that someone keeps
// after the sheet is gone does nothing.
class HYDatePickerView::Link final : public HYMDatePickerDelegate {
public:
    explicit Link(HYDatePickerView& sheet)
        : sheet_(sheet)
    {
    }

    void currentSelectedDate(double date) override { sheet_.currentSelectedDate(date); }
    void cancel() { sheet_.remove(); }
    void done() { sheet_.doneClick(); }

private:
    HYDatePickerView& sheet_;
};

HYDatePickerView::HYDatePickerView(Rect frame)
    : View(frame)
    , link_(std::make_shared<Link>(*this))
{
    setUpToolBar();
}

HYDatePickerView::~HYDatePickerView() = default;

void HYDatePickerView::setUpToolBar()
{
    toolbar_ = setToolbarStyle();
    setToolbarWithPickViewFrame({ 0, 0, Screen::mainBounds().width(), kToolbarHeight });
    datePicker_ = std::make_shared<HYMDatePicker>(Rect { 0, kPickerTop, width(), height() - kPickerTop });
    datePicker_->setDelegateDiy(link_);
    // The wheels go above the toolbar.
    addSubview(toolbar_);
    addSubview(datePicker_);
}

std::shared_ptr<Toolbar> HYDatePickerView::setToolbarStyle()
{
    auto toolbar = std::make_shared<Toolbar>();
    std::weak_ptr<Link> link = link_;
    auto cancel = std::make_shared<BarButtonItem>("取消", BarButtonItemStyle::Plain, [link] {
        if (auto strong = link.lock())
            strong->cancel();
    });
    auto done = std::make_shared<BarButtonItem>("确定", BarButtonItemStyle::Plain, [link] {
        if (auto strong = link.lock())
            strong->done();
    });
    toolbar->setItems({ cancel, BarButtonItem::flexibleSpace(), done });
    return toolbar;
}

void HYDatePickerView::setToolbarWithPickViewFrame(Rect frame)
{
    toolbar_->setFrame(frame);
}

void HYDatePickerView::show()
{
    auto window = Window::keyWindow();
    if (!window) {
        Log::write("HYDatePickerView: no key window to show in");
        return;
    }
    window->addSubview(shared_from_this());
}

void HYDatePickerView::remove()
{
    // The window may hold the last reference; stay alive until this returns.
    auto protect = weak_from_this().lock();
    removeFromSuperview();
}

void HYDatePickerView::doneClick()
{
    auto protect = weak_from_this().lock();
    // Untouched wheels still show a moment: that is the user's choice.
    if (!resultString_.hasValue())
        datePicker_->selectedDate();
    if (auto listener = delegate_.lock())
        listener->toobarDonBtnHaveClick(*this, resultString_);
    remove();
}

void HYDatePickerView::currentSelectedDate(double date)
{
    resultString_ = DateFormatter("yyyy-MM-dd HH:mm:ss", "zh_CN").format(date);
    Log::write("选中的时间 " + resultString_.str());
}

void HYDatePickerView::setTintColor(Color)
{
    toolbar_->View::setTintColor(kToolbarTint);
}

void HYDatePickerView::setToolbarTintColor(Color)
{
    toolbar_->setBarTintColor(Color::white());
}

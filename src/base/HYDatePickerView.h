#pragma once
// The day-and-time sheet: a toolbar with "取消" and "确定" over the three
// wheels of HYMDatePicker. The opener makes one per opening, gives it its
// frame, background and delegate and calls show(); "确定" hands the moment
// the wheels show over as "yyyy-MM-dd HH:mm:ss" (also when no wheel has been
// moved), and both buttons close the sheet.
//
// The sheet hangs in the key window; the window and the opener hold it, and
// it protects itself while it closes from one of its own buttons.

#include "base/HYMDatePicker.h"

#include "platform/foundation/Text.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Toolbar;
}

class HYDatePickerView;

class HYDatePickerViewDelegate {
public:
    virtual ~HYDatePickerViewDelegate() = default;
    // "确定" was tapped with the moment the wheels show.
    virtual void toobarDonBtnHaveClick(HYDatePickerView& view, const platform::Text& resultString) { }
};

class HYDatePickerView : public platform::View, public HYMDatePickerDelegate {
public:
    static constexpr double kToolbarHeight = 50;
    // The wheels start this far down, under the toolbar's lowest points.
    static constexpr double kPickerTop = 40;

    explicit HYDatePickerView(platform::Rect frame);
    ~HYDatePickerView() override;

    std::shared_ptr<HYDatePickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HYDatePickerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<platform::Toolbar> toolbar() const { return toolbar_; }
    std::shared_ptr<HYMDatePicker> datePicker() const { return datePicker_; }
    // Which moments the wheels offer; set before show().
    void setOffer(HYMDatePicker::Offer offer) { datePicker_->setOffer(offer); }
    // The last moment the wheels computed, as "yyyy-MM-dd HH:mm:ss".
    const platform::Text& resultString() const { return resultString_; }

    // Adds the sheet to the key window, at once.
    void show();
    // Takes the sheet away without a word to the delegate.
    void remove();
    // "确定": tells the delegate the result, then takes the sheet away.
    void doneClick();

    void currentSelectedDate(double date) override;

    // Both ignore their argument: the toolbar keeps the app's own colours.
    void setTintColor(platform::Color color);
    void setToolbarTintColor(platform::Color color);

    std::string typeName() const override { return "HYDatePickerView"; }

private:
    class Link;

    void setUpToolBar();
    std::shared_ptr<platform::Toolbar> setToolbarStyle();
    void setToolbarWithPickViewFrame(platform::Rect frame);

    std::shared_ptr<Link> link_;
    std::weak_ptr<HYDatePickerViewDelegate> delegate_;
    std::shared_ptr<platform::Toolbar> toolbar_;
    std::shared_ptr<HYMDatePicker> datePicker_;
    platform::Text resultString_;
};

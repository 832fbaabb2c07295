#pragma once
// The three wheels of the day-and-time sheet: one of ten days starting today,
// a full hour and a minute. Only moments in the future are offered: today's
// hours start with the next full hour, and from 23:00 on today is left out
// and every hour of the following days is offered.
//
// The picker answers its own wheels (an owned adapter is the platform
// picker's data source and delegate) and keeps the labels of the current
// choice. Each change of a wheel computes the chosen moment and hands it to
// delegateDiy, the sheet around the picker.
//
// The lists are built on first use and not refreshed while the picker stays
// open, except the hour list, which is built again from the current hour
// whenever the first day is chosen. Every date is read from the injectable
// clock in its time zone.
//
// An opener that asks for a moment that has already happened (a ticket's
// time) sets Offer::PastUpToNow before the picker is shown: then the days
// run back from today ("今天", "昨天", ...), today offers its hours and the
// current hour its minutes only up to now, and the wheels open on the
// current minute, so the moment they show is the one they report.

#include "platform/foundation/Geometry.h"
#include "platform/ui/PickerView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HYMDatePickerDelegate {
public:
    virtual ~HYMDatePickerDelegate() = default;
    // The moment the wheels stand on, as wall time (seconds since 1970).
    virtual void currentSelectedDate(double date) { }
};

class HYMDatePicker : public platform::PickerView {
public:
    enum Component { DayComponent = 0, HourComponent = 1, MinuteComponent = 2 };
    enum class Offer { Future, PastUpToNow };
    static constexpr int kDayCount = 10;

    explicit HYMDatePicker(platform::Rect frame);
    ~HYMDatePicker() override;

    Offer offer() const { return offer_; }
    void setOffer(Offer offer) { offer_ = offer; }

    // The labels of the current choice. An empty one reads as its default:
    // the first day, the first hour, "00分".
    std::string day();
    void setDay(std::string day) { day_ = std::move(day); }
    std::string hour();
    void setHour(std::string hour) { hour_ = std::move(hour); }
    std::string minute() const;
    void setMinute(std::string minute) { minute_ = std::move(minute); }

    // The rows of the three wheels, each built on its first read.
    const std::vector<std::string>& dataSourceForDayComponent();
    const std::vector<std::string>& dataSourceForHourComponent();
    const std::vector<std::string>& dataSourceForMinuteComponent();

    std::shared_ptr<HYMDatePickerDelegate> delegateDiy() const { return delegateDiy_.lock(); }
    void setDelegateDiy(std::weak_ptr<HYMDatePickerDelegate> delegate) { delegateDiy_ = std::move(delegate); }

    // A wheel settled on a row (what a finger does, through the platform
    // picker): applies the column's rule, then computes the moment.
    void didSelectRow(int row, int component);
    // The moment of the current choice, written to the log and handed to
    // delegateDiy.
    double selectedDate();

    // The wheels are filled when the picker comes on screen, so they show
    // the days and hours of that moment.
    void didMoveToWindow() override;
    std::string typeName() const override { return "HYMDatePicker"; }

private:
    class Source;
    friend class Source;

    int rowsInComponent(int component);
    std::string titleInComponent(int row, int component);
    static double widthOfComponent(int component);

    void buildDayList();
    void buildHourList();
    void showAllHours();
    void turnToFirstRow(int component);
    bool offersPast() const { return offer_ == Offer::PastUpToNow; }
    // Past mode: whether the chosen day is today and the chosen hour the
    // current one, which cut the hour and minute lists at now.
    bool todayChosen();
    bool currentHourChosen();
    // Past mode: the wheels on the current minute.
    void showNow();
    // Midnight at the start of the calendar day that a day label stands for.
    double startOfLabelledDay(const std::string& label);

    Offer offer_ = Offer::Future;
    std::shared_ptr<Source> source_;
    std::weak_ptr<HYMDatePickerDelegate> delegateDiy_;
    std::string day_;
    std::string hour_;
    std::string minute_;

    std::optional<std::vector<std::string>> dayList_;
    // For each entry of the day list, how many days after the midnight at
    // which the list was built it stands (entry "今天" is 0).
    std::vector<int> dayOffsets_;
    double dayListMidnight_ = 0;
    std::optional<std::vector<std::string>> hourList_;
    std::optional<std::vector<std::string>> minuteList_;
};

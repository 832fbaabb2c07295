/*
 * A three-wheel day, hour and minute picker that works in one of two modes chosen by offersPast().
 * In the first it goes back from today, with today capped at the current hour and minute. In the
 * second it goes forward from the next hour, and today is dropped once it is 23:00 or later. Each
 * wheel's labels are built on first use into a cached list and rebuilt after that list is reset;
 * the chosen labels live in day_, hour_ and minute_, where empty means the wheel's default. Every
 * selection reaches didSelectRow through the Source adapter, which rebuilds the wheels to its
 * right and then turns the labels into a date for the listener.
 */
#include "app/HYMDatePicker.h"

#include "platform/foundation/Dates.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Screen.h"

#include <cstdlib>

using namespace platform;

namespace {

const char* const kToday = "今天";
const char* const kTomorrow = "明天";
const char* const kYesterday = "昨天";
// Used only for the log line of the chosen moment.
const char* const kMomentPattern = "yyyy-MM-dd HH:mm:ss";
// Hours run from 0 to this; in forward mode a current hour at or past it leaves nothing of today
// to offer.
constexpr int kLastHour = 23;

// "07时" for 7, "15分" for 15.
std::string twoDigitLabel(int value, const char* unit)
{
    // Pads one-digit values, so 7 becomes "07" and 15 stays "15", before the unit is appended.
    return (value < 10 ? "0" : "") + std::to_string(value) + unit;
}

// The number a label such as "07时" or "30分" starts with.
int leadingNumber(const std::string& label)
{
    // atoi stops at the first non-digit, so "07时" gives 7; a label without a leading number gives
    // 0.
    return std::atoi(label.c_str());
}

}

// The platform picker holds its data source and delegate weakly; the date
// picker owns this adapter, so it never outlives the picker it points at.
class HYMDatePicker::Source final : public PickerViewDataSource, public PickerViewDelegate {
public:
    explicit Source(HYMDatePicker& picker)
        : picker_(picker)
    {
    }

    // Each call reaches back into the picker, which builds the wheel's list on first use.
    int numberOfComponents(PickerView&) override { return 3; }
    int numberOfRows(PickerView&, int component) override { return picker_.rowsInComponent(component); }
    std::string titleForRow(PickerView&, int row, int component) override { return picker_.titleInComponent(row, component); }
    double widthForComponent(PickerView&, int component) override { return HYMDatePicker::widthOfComponent(component); }
    void didSelectRow(PickerView&, int row, int component) override { picker_.didSelectRow(row, component); }

private:
    HYMDatePicker& picker_;
};

// source_ is created before it is handed to the picker, and the member keeps it alive, since the
// picker holds it only weakly.
HYMDatePicker::HYMDatePicker(Rect frame)
    : PickerView(frame)
    , source_(std::make_shared<Source>(*this))
{
    setDataSource(source_);
    setDelegate(source_);
}

HYMDatePicker::~HYMDatePicker() = default;

// Only an attach to a window matters; in the backward mode the wheels then jump to the present
// moment.
void HYMDatePicker::didMoveToWindow()
{
    if (!window())
        return;
    numberOfComponents();
    if (offersPast())
        showNow();
}

void HYMDatePicker::showNow()
{
    // day_ has to be set to the first day before the hour list is rebuilt, because buildHourList
    // caps the hours by todayChosen().
    day_ = dataSourceForDayComponent().empty() ? std::string() : dataSourceForDayComponent().front();
    hourList_.reset();
    minuteList_.reset();
    auto& hours = dataSourceForHourComponent();
    // The backward lists end at now, so their last rows are the current hour and minute.
    hour_ = hours.empty() ? std::string() : hours.back();
    auto& minutes = dataSourceForMinuteComponent();
    minute_ = minutes.empty() ? std::string() : minutes.back();
    reloadAllComponents();
    selectRow(0, DayComponent, false);
    selectRow(static_cast<int>(hours.size()) - 1, HourComponent, false);
    selectRow(static_cast<int>(minutes.size()) - 1, MinuteComponent, false);
}

bool HYMDatePicker::todayChosen()
{
    return day() == kToday;
}

bool HYMDatePicker::currentHourChosen()
{
    // Compares numbers rather than labels, so "09时" matches a current hour of "09".
    return todayChosen() && leadingNumber(hour()) == leadingNumber(DateFormatter("HH").format(now()));
}

std::string HYMDatePicker::day()
{
    if (!day_.empty())
        return day_;
    auto& days = dataSourceForDayComponent();
    return days.empty() ? std::string() : days.front();
}

std::string HYMDatePicker::hour()
{
    if (!hour_.empty())
        return hour_;
    auto& hours = dataSourceForHourComponent();
    return hours.empty() ? std::string() : hours.front();
}

std::string HYMDatePicker::minute() const
{
    // Unlike day() and hour(), an unchosen minute always reads as "00分" instead of the list's
    // first row.
    return minute_.empty() ? "00分" : minute_;
}

const std::vector<std::string>& HYMDatePicker::dataSourceForDayComponent()
{
    if (!dayList_)
        buildDayList();
    return *dayList_;
}

const std::vector<std::string>& HYMDatePicker::dataSourceForHourComponent()
{
    if (!hourList_)
        buildHourList();
    return *hourList_;
}

const std::vector<std::string>& HYMDatePicker::dataSourceForMinuteComponent()
{
    if (!minuteList_) {
        minuteList_.emplace();
        int lastMinute = 59;
        // At 14:37 with today's 14时 chosen, this gives 00分 through 37分, which is 38 rows; every
        // other case gives 60 rows.
        if (offersPast() && currentHourChosen())
            lastMinute = leadingNumber(DateFormatter("mm").format(now()));
        for (int minute = 0; minute <= lastMinute; ++minute)
            minuteList_->push_back(twoDigitLabel(minute, "分"));
    }
    return *minuteList_;
}

void HYMDatePicker::buildDayList()
{
    dayList_.emplace();
    dayOffsets_.clear();
    // The midnight at build time anchors dayOffsets_, so later lookups still give the listed days
    // even after the clock passes midnight.
    dayListMidnight_ = Calendar::startOfDay(now());
    DateFormatter labelFormat("M月dd日EE");
    // Forward, the offsets 0, 1, 2 give 今天, 明天 and then dates; backward, 0, -1, -2 give 今天, 昨天 and
    // then dates.
    const int step = offersPast() ? -1 : 1;
    for (int count = 0; count < kDayCount; ++count) {
        const int offset = count * step;
        std::string label;
        if (offset == 0) {
            label = kToday;
        } else if (offset == 1) {
            label = kTomorrow;
        } else if (offset == -1) {
            label = kYesterday;
        } else {
            // Whole calendar days, so a change of daylight saving time cannot
            // land a label on the evening before.
            label = labelFormat.format(Calendar::addingDays(dayListMidnight_, offset));
            Log::write(label);
        }
        dayList_->push_back(label);
        // dayOffsets_ runs parallel to dayList_, and every removal must drop the same index from
        // both.
        dayOffsets_.push_back(offset);
    }
}

void HYMDatePicker::buildHourList()
{
    int currentHour = leadingNumber(DateFormatter("HH").format(now()));
    if (offersPast()) {
        // Today ends at the hour it is now; earlier days offer them all.
        hourList_.emplace();
        // At 09:xx, today offers 00时 through 09时, while earlier days offer 00时 through 23时.
        int lastHour = todayChosen() ? currentHour : kLastHour;
        for (int hour = 0; hour <= lastHour; ++hour)
            hourList_->push_back(twoDigitLabel(hour, "时"));
        return;
    }
    // At 15:xx this gives 16时 through 23时; at 23:xx it gives the whole next day, 00时 through 23时.
    int firstHour = currentHour < kLastHour ? currentHour + 1 : 0;
    if (currentHour >= kLastHour) {
        // Nothing of today is left to offer.
        auto& days = dataSourceForDayComponent();
        // The front check keeps a second rebuild from removing a day that is not today.
        if (!days.empty() && days.front() == kToday) {
            dayList_->erase(dayList_->begin());
            dayOffsets_.erase(dayOffsets_.begin());
        }
    }
    hourList_.emplace();
    for (int hour = firstHour; hour <= kLastHour; ++hour)
        hourList_->push_back(twoDigitLabel(hour, "时"));
}

void HYMDatePicker::showAllHours()
{
    hourList_.emplace();
    for (int hour = 0; hour <= kLastHour; ++hour)
        hourList_->push_back(twoDigitLabel(hour, "时"));
}

int HYMDatePicker::rowsInComponent(int component)
{
    // The hour rule may drop "今天" from the day list, so it runs before the
    // day column is counted.
    auto& hours = dataSourceForHourComponent();
    switch (component) {
    case DayComponent:
        return static_cast<int>(dataSourceForDayComponent().size());
    case HourComponent:
        return static_cast<int>(hours.size());
    case MinuteComponent:
        // An empty hour wheel leaves the minute wheel empty too.
        return hours.empty() ? 0 : static_cast<int>(dataSourceForMinuteComponent().size());
    default:
        return 0;
    }
}

std::string HYMDatePicker::titleInComponent(int row, int component)
{
    const std::vector<std::string>* list = nullptr;
    switch (component) {
    case DayComponent:
        list = &dataSourceForDayComponent();
        break;
    case HourComponent:
        list = &dataSourceForHourComponent();
        break;
    case MinuteComponent:
        list = &dataSourceForMinuteComponent();
        break;
    default:
        return {};
    }
    // A row outside the current list shows an empty title instead of reading past it.
    if (row < 0 || row >= static_cast<int>(list->size()))
        return {};
    return (*list)[row];
}

double HYMDatePicker::widthOfComponent(int component)
{
    double screenWidth = Screen::mainBounds().width();
    switch (component) {
    case DayComponent:
        // The day wheel takes half the screen and each time wheel a quarter, so together they span
        // the full width.
        return screenWidth / 2;
    case HourComponent:
    case MinuteComponent:
        return screenWidth / 4;
    default:
        return 0;
    }
}

void HYMDatePicker::turnToFirstRow(int component)
{
    // The reload comes before the select, so the row count reflects the list that was just
    // rebuilt.
    reloadComponent(component);
    selectRow(0, component, true);
}

void HYMDatePicker::didSelectRow(int row, int component)
{
    if (component == DayComponent && offersPast()) {
        auto& days = dataSourceForDayComponent();
        if (row >= 0 && row < static_cast<int>(days.size()))
            day_ = days[row];
        hourList_.reset();
        hour_.clear();
        turnToFirstRow(HourComponent);
        minuteList_.reset();
        minute_.clear();
        turnToFirstRow(MinuteComponent);
    } else if (component == DayComponent) {
        // Forward mode goes by row rather than label: any later day offers every hour, while row 0
        // rebuilds from now. After 23:00 that rebuild also gives 00时 through 23时.
        if (row > 0) {
            showAllHours();
        } else {
            // Rebuilt from the hour it is now.
            hourList_.reset();
        }
        hour_.clear();
        minute_.clear();
        std::size_t daysBefore = dataSourceForDayComponent().size();
        turnToFirstRow(HourComponent);
        turnToFirstRow(MinuteComponent);
        if (dataSourceForDayComponent().size() != daysBefore) {
            // Past 23:00 the rebuilt hour list dropped "今天": the day wheel
            // must not keep showing (and offering) a row that is gone.
            turnToFirstRow(DayComponent);
            row = 0;
        }
        auto& days = dataSourceForDayComponent();
        if (row >= 0 && row < static_cast<int>(days.size()))
            day_ = days[row];
    } else if (component == HourComponent) {
        auto& hours = dataSourceForHourComponent();
        if (row >= 0 && row < static_cast<int>(hours.size()))
            hour_ = hours[row];
        // In forward mode the minute list is never reset, so it stays at 00分 through 59分.
        minute_.clear();
        // The current hour of today ends its minutes at now.
        if (offersPast())
            minuteList_.reset();
        turnToFirstRow(MinuteComponent);
    } else if (component == MinuteComponent) {
        auto& minutes = dataSourceForMinuteComponent();
        if (row >= 0 && row < static_cast<int>(minutes.size()))
            minute_ = minutes[row];
    }
    // Run for its side effect: the listener hears the new date after every turn of any wheel.
    selectedDate();
}

double HYMDatePicker::startOfLabelledDay(const std::string& label)
{
    double today = Calendar::startOfDay(now());
    if (label == kToday)
        return today;
    // Any other label, 昨天 included, is found in the list and placed by its offset from the list's
    // midnight; a label that is not found falls back to today.
    if (label == kTomorrow)
        return Calendar::addingDays(today, 1);
    auto& days = dataSourceForDayComponent();
    for (std::size_t index = 0; index < days.size(); ++index) {
        if (days[index] == label)
            return Calendar::addingDays(dayListMidnight_, dayOffsets_[index]);
    }
    return today;
}

double HYMDatePicker::selectedDate()
{
    std::string dayLabel = day();
    std::string hourLabel = hour();
    std::string minuteLabel = minute();
    Log::write("HYM选择时间 " + dayLabel + " " + hourLabel + " " + minuteLabel);

    // For example, 明天, 16时 and 30分 give tomorrow at 16:30:00.
    DateComponents moment = Calendar::components(startOfLabelledDay(dayLabel));
    moment.hour = leadingNumber(hourLabel);
    moment.minute = leadingNumber(minuteLabel);
    moment.second = 0;
    double date = Calendar::date(moment);
    Log::write("HYM" + DateFormatter(kMomentPattern).format(date));

    // The listener is held weakly, so one that has gone away is skipped.
    if (auto listener = delegateDiy_.lock())
        listener->currentSelectedDate(date);
    return date;
}

/*
 * Loads provinces from a property list in the bundle and shows them as a full-screen overlay. The
 * overlay holds a dimming button, a three-wheel picker (province, city, district) and a toolbar
 * with cancel and confirm. cityWithCityPlistName() builds, wires and fills the picker, show() adds
 * it to the key window, and cancel or a tap on the dim layer removes it. Confirm builds a
 * KMSelectCityModel from the wheels' current rows and hands it to the delegate. Every wheel count
 * and title comes from citys_ through provinceAt() and cityAt(), read against the picker's
 * selected rows.
 */
#include "account/YMCityPickView.h"

#include "base/PKConfig.h"
#include "base/PKTheme.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <filesystem>

using namespace platform;

namespace {

constexpr Color kCityPickRowTextColor = kThemeColor;
constexpr Color kToolbarTitleColor { 0, 0.478, 1, 1 };

}

// Any failure is logged and gives an empty list, so the wheels come up empty instead of failing.
// That covers an unreadable file, a parse error, and a root that is not a list.
RecordList<YMProvince> YMCityPickView::readProvinces(const std::string& path)
{
    auto text = Files::readFile(path, PropertyList::kMostFileBytes, Files::Links::Followed);
    if (!text) {
        Log::write("YMCityPickView: cannot read " + path);
        return {};
    }
    std::string problem;
    auto root = PropertyList::parse(*text, &problem);
    if (root.is_discarded()) {
        Log::write("YMCityPickView: cannot read " + path + ": " + problem);
        return {};
    }
    if (!root.is_array()) {
        Log::write("YMCityPickView: " + path + " holds no list of provinces");
        return {};
    }
    return recordsFromJson<YMProvince>(root);
}

std::shared_ptr<YMCityPickView> YMCityPickView::cityWithCityPlistName(const std::string& name)
{
    auto picker = std::make_shared<YMCityPickView>();
    // Parts are wired before the data is set, so the reload in setCitys() already reaches the data
    // source.
    picker->attachParts();
    picker->setCitys(readProvinces(resourcePath(name)));
    picker->pickerView_->setShowsSelectionIndicator(true);
    return picker;
}

// The frame argument is ignored: the overlay and its dimming button always cover the main screen's
// bounds.
YMCityPickView::YMCityPickView(Rect)
    : View(Screen::mainBounds())
{
    auto bounds = Screen::mainBounds();
    dimButton_ = std::make_shared<Button>(bounds);
    dimButton_->setBackgroundColor(Color::black());
    dimButton_->setAlpha(kDimAlpha);

    // The picker sits on the screen's bottom edge and the toolbar directly above it, so the
    // toolbar's top is screen height − kPickerHeight − kToolbarHeight.
    pickerView_ = std::make_shared<PickerView>(Rect { 0, bounds.height() - kPickerHeight, bounds.width(), kPickerHeight });
    pickerView_->setBackgroundColor(Color::white());

    toolBar_ = std::make_shared<View>(Rect { 0, pickerView_->y() - kToolbarHeight, bounds.width(), kToolbarHeight });
    toolBar_->setBackgroundColor(Color::white());
}

// The wheels' data source and the buttons' handlers hold the picker weakly,
// which a picker under construction cannot give, so the parts are wired,
// and join the view tree with their wiring, once the picker is owned.
void YMCityPickView::attachParts()
{
    auto owner = weakSelf(this).lock();
    // Nothing is done without an owner yet, or once the parts are added (the dimming button has a
    // superview). This way the calls from the factory, didMoveToSuperview() and show() wire the
    // parts only once.
    if (!owner || dimButton_->superview())
        return;
    std::weak_ptr<YMCityPickView> weak = owner;
    dimButton_->addTarget(ControlEvent::TouchUpInside, *this, &YMCityPickView::dismiss);
    addSubview(dimButton_);

    pickerView_->setDataSource(weak);
    pickerView_->setDelegate(weak);
    addSubview(pickerView_);

    auto cancel = makeToolbarButton("取消", 0);
    cancel->addTarget(ControlEvent::TouchUpInside, *this, &YMCityPickView::dismiss);
    // This x puts the confirm button's right edge on the toolbar's right edge.
    auto sure = makeToolbarButton("确定", toolBar_->width() - kToolbarButtonWidth);
    sure->addTarget(ControlEvent::TouchUpInside, *this, &YMCityPickView::sure);
    addSubview(toolBar_);
}

std::shared_ptr<Button> YMCityPickView::makeToolbarButton(const std::string& title, double x)
{
    auto button = std::make_shared<Button>(Rect { x, 0, kToolbarButtonWidth, kToolbarHeight });
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(kToolbarTitleColor, ControlState::Normal);
    toolBar_->addSubview(button);
    return button;
}

void YMCityPickView::didMoveToSuperview()
{
    attachParts();
}

void YMCityPickView::setCitys(RecordList<YMProvince> citys)
{
    citys_ = std::move(citys);
    pickerView_->reloadAllComponents();
    // Each of the three wheels goes back to row 0 without animation, so a new list starts at its
    // first province, city and district.
    for (int component = 0; component < 3; ++component)
        pickerView_->selectRow(0, component, false);
}

void YMCityPickView::show()
{
    auto window = Window::keyWindow();
    if (!window) {
        Log::write("YMCityPickView: no key window to show in");
        return;
    }
    attachParts();
    auto self = shared_from_this();
    // The animation block holds the picker until it runs, and the window keeps it after that.
    View::animate(kAnimationDuration, [window, self] { window->addSubview(self); });
}

void YMCityPickView::dismiss()
{
    // The window may hold the last reference; stay alive until this returns.
    auto protect = weak_from_this().lock();
    View::animate(kAnimationDuration, [this] { removeFromSuperview(); });
}

void YMCityPickView::sure()
{
    auto protect = weak_from_this().lock();
    auto listener = delegate_.lock();
    // Nothing goes to a delegate that is gone or does not answer the selection call, or when there
    // is no province to choose. The overlay closes in every case.
    if (listener && listener->answersCityPickerViewDidSelectCity()) {
        if (auto choice = currentChoice()) {
            Log::write("---" + choice->description());
            listener->cityPickerViewDidSelectCity(*choice);
        }
    }
    dismiss();
}

std::shared_ptr<KMSelectCityModel> YMCityPickView::currentChoice()
{
    int provinceRow = pickerView_->selectedRow(0);
    auto province = provinceAt(provinceRow);
    if (!province)
        return nullptr;
    auto choice = std::make_shared<KMSelectCityModel>();
    // Example: with the city wheel on row 1 of a province that has one city, the choice carries
    // the province, an empty city and an empty district.
    choice->province = province->state.str();
    auto city = cityAt(provinceRow, pickerView_->selectedRow(1));
    choice->city = city ? city->city.str() : std::string();
    int areaRow = pickerView_->selectedRow(2);
    bool hasArea = city && areaRow >= 0 && static_cast<std::size_t>(areaRow) < city->areas.size();
    choice->area = hasArea ? city->areas[static_cast<std::size_t>(areaRow)] : std::string();
    return choice;
}

std::shared_ptr<YMProvince> YMCityPickView::provinceAt(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= citys_.size())
        return nullptr;
    return citys_[static_cast<std::size_t>(row)];
}

std::shared_ptr<YMCity> YMCityPickView::cityAt(int provinceRow, int cityRow) const
{
    auto province = provinceAt(provinceRow);
    if (!province || cityRow < 0 || static_cast<std::size_t>(cityRow) >= province->cities.size())
        return nullptr;
    return province->cities[static_cast<std::size_t>(cityRow)];
}

// Counts read the picker's current selection, so the city and district columns stay right only if
// they are reloaded after the wheel above them turns.
int YMCityPickView::numberOfRows(PickerView& picker, int component)
{
    switch (component) {
    case 0:
        return static_cast<int>(citys_.size());
    case 1: {
        auto province = provinceAt(picker.selectedRow(0));
        return province ? static_cast<int>(province->cities.size()) : 0;
    }
    case 2: {
        auto city = cityAt(picker.selectedRow(0), picker.selectedRow(1));
        return city ? static_cast<int>(city->areas.size()) : 0;
    }
    default:
        return 0;
    }
}

std::string YMCityPickView::rowText(int row, int component)
{
    if (component == 0) {
        auto province = provinceAt(row);
        return province ? province->state.str() : std::string();
    }
    if (component == 1) {
        auto city = cityAt(pickerView_->selectedRow(0), row);
        return city ? city->city.str() : std::string();
    }
    // Component 2, and any higher number, falls through to the districts of the selected city.
    auto city = cityAt(pickerView_->selectedRow(0), pickerView_->selectedRow(1));
    if (!city || row < 0 || static_cast<std::size_t>(row) >= city->areas.size())
        return {};
    return city->areas[static_cast<std::size_t>(row)];
}

// A new label is made each time; the reusable view handed in is ignored.
std::shared_ptr<View> YMCityPickView::viewForRow(PickerView&, int row, int component, std::shared_ptr<View>)
{
    auto label = std::make_shared<Label>(rowText(row, component), Font::system(kRowFontSize));
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(kCityPickRowTextColor);
    return label;
}

// The columns below the turned one always follow it and start again at
// their first row, so the wheels never show cities of another province or
// hand over a city that the province does not have.
void YMCityPickView::didSelectRow(PickerView& picker, int, int component)
{
    Log::write("------------" + std::to_string(picker.selectedRow(0)));
    if (component == 2)
        return;
    if (component == 0) {
        // The city column is reloaded and set to row 0 before the district column reloads, because
        // the district count reads the city row. Example: turning to province 3 shows city 0 of
        // province 3 and that city's districts.
        picker.reloadComponent(1);
        picker.selectRow(0, 1, false);
    }
    picker.reloadComponent(2);
    picker.selectRow(0, 2, false);
    if (component == 1)
        Log::write("-------------2");
}

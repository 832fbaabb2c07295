#pragma once
// The province, city and district picker: a dimmed layer over the whole
// window (navigation bar included) with three wheels at the bottom and a
// thin bar with "取消" and "确定" above them. The opener makes one per
// opening with cityWithCityPlistName("area.plist"), sets itself as the
// delegate, keeps it and calls show(). "确定" hands the choice over; "取消"
// and a tap on the dimmed area close it without a word.
//
// The wheels show the provinces of the bundle's file in its order, the
// cities of the selected province and the districts of the selected city.
// Every lookup stays inside the current lists, so an empty or missing file,
// a province without cities or a city without districts never reads past a
// list: "确定" then hands over "" for the missing parts (and nothing at all
// while there is no province to choose).

#include "account/KMSelectCityModel.h"
#include "account/YMProvince.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class YMCityPickViewDelegate {
public:
    virtual ~YMCityPickViewDelegate() = default;
    virtual void cityPickerViewDidSelectCity(const KMSelectCityModel& city) { }
    // Whether this delegate takes a choice at all; one that does not is told
    // nothing and "确定" only closes the picker.
    virtual bool answersCityPickerViewDidSelectCity() const { return true; }
};

class YMCityPickView : public platform::View
    , public platform::PickerViewDataSource
    , public platform::PickerViewDelegate {
public:
    static constexpr double kPickerHeight = 170;
    static constexpr double kToolbarHeight = 20;
    static constexpr double kToolbarButtonWidth = 50;
    static constexpr double kDimAlpha = 0.7;
    static constexpr double kRowFontSize = 13;
    static constexpr double kAnimationDuration = 0.25;

    // A new picker, not yet shown, over the provinces of the bundle file
    // `name` (with its extension, "area.plist").
    static std::shared_ptr<YMCityPickView> cityWithCityPlistName(const std::string& name);
    // The provinces of a property-list file whose root is a list; none when
    // the file is missing or not such a list.
    static platform::RecordList<YMProvince> readProvinces(const std::string& path);

    // Whatever `frame` says, the picker covers the screen.
    explicit YMCityPickView(platform::Rect frame = {});

    std::shared_ptr<YMCityPickViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<YMCityPickViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const platform::RecordList<YMProvince>& citys() const { return citys_; }
    void setCitys(platform::RecordList<YMProvince> citys);
    const std::shared_ptr<platform::PickerView>& pickerView() const { return pickerView_; }
    const std::shared_ptr<platform::View>& toolBar() const { return toolBar_; }
    const std::shared_ptr<platform::Button>& dimButton() const { return dimButton_; }

    // Adds the picker to the key window.
    void show();
    // Takes the picker away; the delegate hears nothing.
    void dismiss();
    // "确定": hands the choice to the delegate, then dismisses.
    void sure();
    // The choice the wheels show now; null while no province is selected.
    std::shared_ptr<KMSelectCityModel> currentChoice();

    int numberOfComponents(platform::PickerView&) override { return 3; }
    int numberOfRows(platform::PickerView&, int component) override;
    std::shared_ptr<platform::View> viewForRow(platform::PickerView&, int row, int component, std::shared_ptr<platform::View> reusingView) override;
    void didSelectRow(platform::PickerView&, int row, int component) override;

    void didMoveToSuperview() override;
    std::string typeName() const override { return "YMCityPickView"; }

private:
    void attachParts();
    std::shared_ptr<platform::Button> makeToolbarButton(const std::string& title, double x);
    // Null when the index lies outside the current lists.
    std::shared_ptr<YMProvince> provinceAt(int row) const;
    std::shared_ptr<YMCity> cityAt(int provinceRow, int cityRow) const;
    std::string rowText(int row, int component);

    platform::RecordList<YMProvince> citys_;
    std::weak_ptr<YMCityPickViewDelegate> delegate_;
    std::shared_ptr<platform::Button> dimButton_;
    std::shared_ptr<platform::PickerView> pickerView_;
    std::shared_ptr<platform::View> toolBar_;
};

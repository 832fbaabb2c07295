#pragma once
// The query-area chooser, "选择地区". The first section holds the province
// the phone is located in (empty until the reverse geocoding answers, or
// "定位失败"); the second lists the province-level areas of the area cache
// (those whose province equals their city), fetched once when the cache is
// empty. A tap hands the choice to the delegate and closes the chooser.
//
// The located province's code comes from the code table; where the table
// has none or an empty one (陕西), the cached province-level area of that
// province gives it. A located row without a usable code (nothing located
// yet, a failure, or a province neither knows) is refused like a failure:
// the opener would otherwise store and send an empty or stale area.
//
// The located row comes from the first map service: the chooser starts its
// location updates when the view loads and reverse-geocodes every update.

#include "vehicles/JTChooseAreaVCDelegate.h"
#include "base/JTCarHouseModel.h"
#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/device/LocationService.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>

class JTChooseAreaVC : public PKViewController, public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "选择地区";
    static constexpr const char* kLocateFailed = "定位失败";
    static constexpr const char* kLocateFailedHint = "定位失败,请选择下边选项";
    static constexpr const char* kAreasFailed = "获取交管局列表失败";
    static constexpr const char* kLocatedCaption = "定位到的位置";
    static constexpr double kRowHeight = 45;

    using PKViewController::PKViewController;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The province name without its administrative suffix ("内蒙古自治区"
    // gives "内蒙古", "上海市" gives "上海"); "" for an empty name.
    static std::string cutProvinceName(const std::string& fullName);
    // The query-area code of a cut province name; none for a name outside
    // the table ("陕西" has the empty code).
    static std::optional<std::string> areaCarorg(const std::string& province);

    // The reverse geocoding's answer: error 0 with the province's full name,
    // or a non-zero error.
    void onGetReverseGeoCodeResult(int error, const std::string& provinceName);

    std::shared_ptr<JTChooseAreaVCDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JTChooseAreaVCDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const platform::RecordList<JTCarHouseModel>& dataSource() const { return dataSource_; }
    const std::string& strProvince() const { return strProvince_; }
    const std::string& strCarorg() const { return strCarorg_; }

    // Table.
    int numberOfSections(platform::TableView&) override { return 2; }
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeader(platform::TableView&, int section) override;
    double heightForFooter(platform::TableView&, int) override { return 0.01; }
    std::shared_ptr<platform::View> viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView& table, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "JTChooseAreaVC"; }

private:
    void setupTable();
    // Fetches the areas when the cache has none.
    void carNo();
    void showProvinceLevelAreas(const platform::RecordList<JTCarHouseModel>& areas);
    void chooseLocatedProvince();
    // The code handed over with the located province, or none.
    std::optional<std::string> locatedCarorg() const;
    void close();
    void startLocating();
    void didUpdateUserLocation(platform::MapCoordinate location);

    class Locator;
    std::shared_ptr<Locator> locator_;
    std::shared_ptr<platform::LocationService> locService_;
    std::shared_ptr<platform::ReverseGeoCodeSearcher> searcher_;

    std::shared_ptr<platform::TableView> tableView_;
    platform::RecordList<JTCarHouseModel> dataSource_;
    std::string strProvince_;
    std::string strCarorg_;
    // Whether the located row holds a province.
    bool hasLocatedArea_ = false;
    // Whether the code table knows the located province.
    bool tableCodeKnown_ = false;
    // Cleared when the chooser is about to disappear: later answers drop.
    bool acceptsGeoCodeResults_ = true;
    std::weak_ptr<JTChooseAreaVCDelegate> delegate_;
};

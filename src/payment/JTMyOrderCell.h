#pragma once
// A row of the order list: the order's name, a clock and its creation time,
// a cancel button and a status button that also pays. Each row position has
// a cell of its own (identifier "myordercell<section><row>"), so every
// record setter sets the buttons anew. The buttons report to the delegate
// with the row's current index path, asked of the table at the time.

#include "payment/JTOrderStatus.h"
#include "payment/JTTempLicenseModel.h"
#include "payment/JTTrafficOrderListModel.h"
#include "payment/JTValidateCarModel.h"
#include "base/JTAppealListModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class JTMyOrderCell;

class JTMyOrderCellDelegate {
public:
    virtual ~JTMyOrderCellDelegate() = default;
    // The cancel button.
    virtual void myOrderBtnDidClick(JTMyOrderCell& cell, platform::IndexPath indexPath) = 0;
    // The status button while it pays.
    virtual void myOrderToPayDidClick(JTMyOrderCell& cell, platform::IndexPath indexPath) = 0;
};

class JTMyOrderCell : public platform::TableViewCell {
public:
    static constexpr double kRowHeight = 60;

    explicit JTMyOrderCell(std::string reuseIdentifier);

    // A cell from the table's pool, or a new one with the table set. Every
    // row shows all it has each time, so any cell serves any row.
    static std::shared_ptr<JTMyOrderCell> cellWithTableView(const std::shared_ptr<platform::TableView>& tableView, platform::IndexPath indexPath);
    static constexpr const char* kReuseIdentifier = "myordercell";

    const std::shared_ptr<JTTrafficOrderListModel>& trafficModel() const { return trafficModel_; }
    const std::shared_ptr<JTTempLicenseModel>& tempModel() const { return tempModel_; }
    const std::shared_ptr<JTValidateCarModel>& validateModel() const { return validateModel_; }
    void setTrafficModel(std::shared_ptr<JTTrafficOrderListModel> model);
    void setTempModel(std::shared_ptr<JTTempLicenseModel> model);
    void setValidateModel(std::shared_ptr<JTValidateCarModel> model);
    const std::shared_ptr<JTAppealListModel>& appealModel() const { return appealModel_; }
    void setAppealModel(std::shared_ptr<JTAppealListModel> model);

    std::weak_ptr<platform::TableView> tableview;
    std::weak_ptr<JTMyOrderCellDelegate> delegate;

    const std::shared_ptr<platform::Label>& labName() const { return labName_; }
    const std::shared_ptr<platform::Label>& labTime() const { return labTime_; }
    const std::shared_ptr<platform::ImageView>& imgClock() const { return imgClock_; }
    const std::shared_ptr<platform::Button>& btnCancel() const { return btnCancel_; }
    const std::shared_ptr<platform::Button>& btnStatus() const { return btnStatus_; }

    // The temporary-plate order's name: "上海临时牌照申请" for category "1",
    // else "外地临时牌照申请".
    static std::string tempLicenseName(const platform::Text& categoryID);

    std::string typeName() const override { return "JTMyOrderCell"; }

private:
    void keepOnly(const void* model);
    // Name, time and the status button's look.
    void show(const std::string& name, const std::string& time, const JTOrderStatus::RowLook& look);
    void cancelTapped();
    void statusTapped();
    std::optional<platform::IndexPath> currentIndexPath();

    std::shared_ptr<JTTrafficOrderListModel> trafficModel_;
    std::shared_ptr<JTTempLicenseModel> tempModel_;
    std::shared_ptr<JTValidateCarModel> validateModel_;
    std::shared_ptr<JTAppealListModel> appealModel_;

    std::shared_ptr<platform::Label> labName_;
    std::shared_ptr<platform::Label> labTime_;
    std::shared_ptr<platform::ImageView> imgClock_;
    std::shared_ptr<platform::Button> btnCancel_;
    std::shared_ptr<platform::Button> btnStatus_;
    std::shared_ptr<platform::View> line_;
};

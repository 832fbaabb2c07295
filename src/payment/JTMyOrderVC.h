#pragma once
// "我的订单": the user's orders, one kind at a time under a four-way
// segmented control (violation handling, temporary plate, agency inspection,
// parking-ticket appeals), each a paged list. A row pays or cancels an
// unpaid order and a tap opens its detail. Every change of kind builds a
// fresh table; a reply sent for another table is dropped whole, so a late
// answer never fills or pages the kind now shown. The first page is fetched
// again each time the screen comes into view.

#include "base/JTWalletParam.h"
#include "base/PKTableViewVC.h"
#include "payment/JTMyOrderCell.h"
#include "platform/ui/SegmentedControl.h"

#include <memory>
#include <optional>
#include <string>

class JTMyOrderVC : public PKListVC<JTTrafficOrderListModel, JTTempLicenseModel, JTValidateCarModel, JTAppealListModel>, public JTMyOrderCellDelegate {
public:
    enum Kind : int { TrafficKind = 0, TempLicenseKind = 1, ValidateCarKind = 2, AppealKind = 3 };

    static constexpr double kSegmentHeight = 45;
    static constexpr const char* kCancelOrderHandler = "CancelOrder.ashx";
    static constexpr const char* kCancelAppealHandler = "CancelAppeal.ashx";

    using PKListVC::PKListVC;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void BeginFresh(int flag) override;

    const std::shared_ptr<platform::SegmentedControl>& segmentState() const { return segmentState_; }
    // The kind shown (the selected segment).
    int kind() const { return kind_; }
    // Builds the kind's table, under the segments down to the view's
    // bottom, and loads its first page.
    void chooseKind(int kind);
    // The user picked a segment: its kind.
    void segmentChanged(platform::SegmentedControl& segments);
    // The paged-list request, made on first use.
    JTWalletParam& Param();

    void myOrderBtnDidClick(JTMyOrderCell& cell, platform::IndexPath indexPath) override;
    void myOrderToPayDidClick(JTMyOrderCell& cell, platform::IndexPath indexPath) override;

    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return JTMyOrderCell::kRowHeight; }
    double heightForHeader(platform::TableView&, int) override { return 5; }
    double heightForFooter(platform::TableView&, int) override { return 0.01; }
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "JTMyOrderVC"; }

private:
    template <class Row>
    void requestPage(int flag);
    void cancelRow(std::size_t row);
    void payRow(std::size_t row);
    void openRow(std::size_t row);
    void pushScreen(const std::shared_ptr<platform::ViewController>& screen);

    std::shared_ptr<platform::SegmentedControl> segmentState_;
    std::optional<JTWalletParam> param_;
    int kind_ = TrafficKind;
};

#pragma once
// The signed-in user's parking-ticket appeals, a paged list ("违停解答").
// Each appearance asks for the first page again; a pull-up appends the next
// one. A row opens the appeal's detail; a row's "取消" cancels the appeal and
// then starts the list over from page 1.

#include "services/JTAppealCell.h"
#include "base/JTAppealListModel.h"

#include "base/JTWalletParam.h"
#include "base/PKTableViewVC.h"

#include <memory>
#include <string>

class JTMyAppealVC : public PKListVC<JTAppealListModel>, public JTAppealCellDelegate {
public:
    static constexpr const char* kListHandler = "GetAppealList.ashx";

    using PKListVC::PKListVC;

    // The list keeps a gap of 10 above it and ends at the screen's bottom.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void BeginFresh(int flag) override;

    // The paged-list record, made on first use with the stored UserID.
    JTWalletParam& Param();

    // A row's "取消".
    void appealBtnDidClick(JTAppealCell& cell, platform::IndexPath indexPath) override;

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return JTAppealCell::kHeight; }
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "JTMyAppealVC"; }

private:
    void cancelAppeal(const std::shared_ptr<JTAppealListModel>& appeal);

    std::unique_ptr<JTWalletParam> param_;
};

#pragma once
// A row of the appeal list: plate, ticket time under a clock, a "取消" button
// and the status button. The status reads as the appeal's row in the order
// list does (JTOrderStatus::appealRowLook): an appeal awaiting review (1)
// reads "待审核", and only one whose fee is due (6) offers "取消".

#include "base/JTAppealListModel.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class JTAppealCell;

class JTAppealCellDelegate {
public:
    virtual ~JTAppealCellDelegate() = default;
    // The cell's "取消" was tapped; `indexPath` is the cell's place in its table.
    virtual void appealBtnDidClick(JTAppealCell& cell, platform::IndexPath indexPath) = 0;
};

class JTAppealCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "appealcell";
    static constexpr double kHeight = 60;

    JTAppealCell();

    // A reused cell of the table, or a new one that remembers the table.
    static std::shared_ptr<JTAppealCell> cellWithTableView(const std::shared_ptr<platform::TableView>& tableView);

    const std::shared_ptr<JTAppealListModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTAppealListModel> model);

    std::shared_ptr<platform::TableView> tableview() const { return tableview_.lock(); }
    void setTableview(std::weak_ptr<platform::TableView> tableView) { tableview_ = std::move(tableView); }
    std::shared_ptr<JTAppealCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JTAppealCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<platform::Label>& labName() const { return labName_; }
    const std::shared_ptr<platform::Label>& labTime() const { return labTime_; }
    const std::shared_ptr<platform::ImageView>& imgClock() const { return imgClock_; }
    const std::shared_ptr<platform::Button>& btnCancel() const { return btnCancel_; }
    const std::shared_ptr<platform::Button>& btnStatus() const { return btnStatus_; }

    std::string typeName() const override { return "JTAppealCell"; }

private:
    void cancelTapped();

    std::shared_ptr<JTAppealListModel> model_;
    std::weak_ptr<platform::TableView> tableview_;
    std::weak_ptr<JTAppealCellDelegate> delegate_;
    std::shared_ptr<platform::Label> labName_;
    std::shared_ptr<platform::Label> labTime_;
    std::shared_ptr<platform::ImageView> imgClock_;
    std::shared_ptr<platform::Button> btnCancel_;
    std::shared_ptr<platform::Button> btnStatus_;
    std::shared_ptr<platform::View> line_;
};

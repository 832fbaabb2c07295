#pragma once
// The user's vehicle licences, "行驶证": a paged list of "行驶证编号  ..."
// rows. Without a delegate a tap opens the licence in its form and the bar
// button opens an empty form; with a delegate (set before the push) a tap
// hands the licence over and closes the list.

#include "vehicles/JTDocumentListVC.h"
#include "vehicles/JTDriveCardModel.h"

#include <memory>
#include <string>

class JTDriverCardDelegate {
public:
    virtual ~JTDriverCardDelegate() = default;
    virtual void JTDriverCardVCDidSelectCard(const std::shared_ptr<JTDriveCardModel>& card) = 0;
    // Whether this delegate takes a licence at all; one that does not leaves
    // the list in its list behaviour.
    virtual bool answersJTDriverCardVCDidSelectCard() const { return true; }
};

class JTDriverCardVC : public JTDocumentListVC<JTDriveCardModel> {
public:
    static constexpr const char* kListHandler = "GetDLicense.ashx";
    static constexpr const char* kDeleteHandler = "DeleteDLicense.ashx";

    using JTDocumentListVC::JTDocumentListVC;

    // Set before the push, the list is a picker. Held weakly: the delegate
    // is the screen that opened this one.
    std::shared_ptr<JTDriverCardDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JTDriverCardDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    // "行驶证编号  A123".
    static std::string rowText(const JTDriveCardModel& card);

    std::string typeName() const override { return "JTDriverCardVC"; }

protected:
    std::string listTitle() const override { return "行驶证"; }
    std::string listHandler() const override { return kListHandler; }
    std::string deleteHandler() const override { return kDeleteHandler; }
    std::pair<std::string, std::string> rowKey(const JTDriveCardModel& row) const override { return { "DLicenseID", row.DLicenseID.str() }; }
    bool handToDelegate(const std::shared_ptr<JTDriveCardModel>& row) override;
    void pushForm(const std::shared_ptr<JTDriveCardModel>& row) override;

private:
    std::weak_ptr<JTDriverCardDelegate> delegate_;
};

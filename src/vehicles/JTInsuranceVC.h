#pragma once
// The user's compulsory-insurance papers, "交强险第三联": a paged list of
// "车牌号" rows with the insured plate. Without a delegate a tap opens the
// paper in its form and the bar button opens an empty form; with a delegate
// (set before the push) a tap hands the paper over and closes the list.

#include "vehicles/JTDocumentListVC.h"
#include "vehicles/JTInsuranceModel.h"

#include <memory>
#include <string>

class JTInsuranceVCDelegate {
public:
    virtual ~JTInsuranceVCDelegate() = default;
    virtual void JTInsuranceVCDidSelectModel(const std::shared_ptr<JTInsuranceModel>& model) = 0;
    // Whether this delegate takes a paper at all; one that does not leaves
    // the list in its list behaviour.
    virtual bool answersJTInsuranceVCDidSelectModel() const { return true; }
};

class JTInsuranceVC : public JTDocumentListVC<JTInsuranceModel> {
public:
    static constexpr const char* kListHandler = "GetInsurance.ashx";
    static constexpr const char* kDeleteHandler = "DeleteInsurance.ashx";

    using JTDocumentListVC::JTDocumentListVC;

    // Set before the push, the list is a picker. Held weakly: the delegate
    // is the screen that opened this one.
    std::shared_ptr<JTInsuranceVCDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JTInsuranceVCDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "JTInsuranceVC"; }

protected:
    std::string listTitle() const override { return "交强险第三联"; }
    std::string listHandler() const override { return kListHandler; }
    std::string deleteHandler() const override { return kDeleteHandler; }
    std::pair<std::string, std::string> rowKey(const JTInsuranceModel& row) const override { return { "InsuranceID", row.InsuranceID.str() }; }
    bool handToDelegate(const std::shared_ptr<JTInsuranceModel>& row) override;
    void pushForm(const std::shared_ptr<JTInsuranceModel>& row) override;

private:
    std::weak_ptr<JTInsuranceVCDelegate> delegate_;
};

#pragma once
// "银行卡绑定": binds a bank card. The bank is picked from a menu of four,
// the card number must be 16 or 19 digits passing the Luhn test (checked
// whenever its editing ends), and the holder's name is typed. The form
// starts empty: the card already bound is not loaded.

#include "base/PKChooserView.h"
#include "base/PKViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

class JTBankCardManageVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::TextFieldDelegate
    , public PKChooserViewDelegate {
public:
    static constexpr const char* kBindHandler = "BindBankAccount.ashx";

    using PKViewController::PKViewController;

    void viewDidLoad() override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& arrTitle() const { return arrTitle_; }
    const std::vector<std::string>& menuType();
    std::shared_ptr<platform::TextField> textBankName();
    std::shared_ptr<platform::TextField> textBankNo();
    std::shared_ptr<platform::TextField> textUserName();
    const std::shared_ptr<PKChooserView>& chooserList() const { return chooserList_; }
    const std::shared_ptr<platform::View>& AccessoryView() const { return accessoryView_; }

    void btnSubmitClick();
    // The card-number keyboard bar.
    void GoCancel();
    void GoFinish();

    // The Luhn test over the characters of `cardNo` (a character that is no
    // digit counts as 0).
    static bool checkCardNo(const std::string& cardNo);

    int numberOfRows(platform::TableView&, int) override { return 3; }
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 40; }
    double heightForHeader(platform::TableView&, int) override { return 10; }
    double heightForFooter(platform::TableView&, int) override { return 60; }
    std::shared_ptr<platform::View> viewForFooter(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    void didEndEditing(platform::TextField& field) override;
    bool shouldReturn(platform::TextField& field) override;
    bool shouldChangeCharacters(platform::TextField& field, platform::TextRange range, const std::string& replacement) override;

    void chooserList(PKChooserView& chooser, int index) override;

    std::string typeName() const override { return "JTBankCardManageVC"; }

private:

    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::string> arrTitle_;
    std::vector<std::string> menuType_;
    std::shared_ptr<platform::TextField> textBankName_;
    std::shared_ptr<platform::TextField> textBankNo_;
    std::shared_ptr<platform::TextField> textUserName_;
    std::shared_ptr<PKChooserView> chooserList_;
    std::shared_ptr<platform::View> accessoryView_;
};

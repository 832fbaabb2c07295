#pragma once
// "地址管理": the signed-in user's delivery addresses, one per section, each
// with a bar under it to make it the default, delete it or edit it; the bar
// button opens the add form. The list is fetched again each time it comes
// into view, so coming back from the add or edit form shows the server's
// state, and after each successful default change or delete.
//
// The service forms open it as a picker: with a delegate that takes an
// address, a tap on an address hands that very record over and the list
// closes; with `flag` 1 and no such delegate the list keeps the tapped
// address in listModel() and closes; otherwise a tap only clears the
// highlight.

#include "account/KMMeAddressVCDelegate.h"
#include "base/KMAddressListModel.h"
#include "base/PKRequestInFlight.h"
#include "base/PKTableViewVC.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewHeaderFooterView.h"

#include <memory>
#include <string>

// The row of an address: "receiver  phone" and the whole address under it.
class KMAddressTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "addressCell";

    explicit KMAddressTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<KMAddressListModel>& model() const { return model_; }
    // Fills the labels from the address.
    void setModel(std::shared_ptr<KMAddressListModel> model);

    const std::shared_ptr<platform::Label>& labName() const { return labName_; }
    const std::shared_ptr<platform::Label>& labAddress() const { return labAddress_; }

    void prepareForReuse() override;
    std::string typeName() const override { return "KMAddressTableViewCell"; }

    // "receiver  phone" (two blanks).
    static std::string nameText(const KMAddressListModel& model);
    // Province, city, district and street, each followed by one blank but
    // the last.
    static std::string addressText(const KMAddressListModel& model);

private:
    void createCell();

    std::shared_ptr<KMAddressListModel> model_;
    std::shared_ptr<platform::Label> labName_;
    std::shared_ptr<platform::Label> labAddress_;
    std::shared_ptr<platform::View> line_;
};

// The bar under an address: the default mark with "默认地址", "编辑" and
// "删除". The list tags the buttons with the section they act on each time
// it hands the bar out, so a reused bar acts on its new section.
class KMaddressFooterCell : public platform::TableViewHeaderFooterView {
public:
    static constexpr const char* kReuseIdentifier = "addressFooterCell";

    explicit KMaddressFooterCell(std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<KMAddressListModel>& listModel() const { return listModel_; }
    // Selects the default mark for the default address.
    void setListModel(std::shared_ptr<KMAddressListModel> model);

    const std::shared_ptr<platform::Button>& btnDetault() const { return btnDetault_; }
    const std::shared_ptr<platform::Button>& btnDels() const { return btnDels_; }
    const std::shared_ptr<platform::Button>& btnEdits() const { return btnEdits_; }
    const std::shared_ptr<platform::Label>& labDefault() const { return labDefault_; }

    std::string typeName() const override { return "KMaddressFooterCell"; }

private:
    void createFooterCell();

    std::shared_ptr<KMAddressListModel> listModel_;
    std::shared_ptr<platform::Button> btnDetault_;
    std::shared_ptr<platform::Button> btnDels_;
    std::shared_ptr<platform::Button> btnEdits_;
    std::shared_ptr<platform::Label> labDefault_;
};

class KMMeAddressVC : public PKTableViewVC {
public:
    static constexpr const char* kListHandler = "GetAddressList.ashx";
    static constexpr const char* kDefaultHandler = "SetDefaultAddress.ashx";
    static constexpr const char* kDeleteHandler = "DeleteAddress.ashx";
    static constexpr const char* kDefaultFailedText = "设置默认地址失败";
    static constexpr const char* kDeleteFailedText = "删除地址失败";
    static constexpr double kRowHeight = 80;
    static constexpr double kFooterHeight = 50;
    static constexpr double kFirstHeaderHeight = 20;
    static constexpr double kHeaderHeight = 10;

    // Plain table, no back button of its own (the temporary-plate form).
    KMMeAddressVC();
    // Plain table with a back button (the inspection form passes "login_09").
    explicit KMMeAddressVC(std::shared_ptr<platform::Image> backImage);
    // The profile-completion menu passes Grouped.
    explicit KMMeAddressVC(platform::TableViewStyle style);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Only the first page: the list has no paging.
    void BeginFresh(int flag) override;
    void loadAgain() override;

    // The addresses shown, in the server's order; one per section.
    platform::RecordList<KMAddressListModel>& dataSource() { return dataSource_; }
    // The address last acted on (or picked with flag 1).
    const std::shared_ptr<KMAddressListModel>& listModel() const { return listModel_; }

    // Held weakly: the opener lies below on the stack.
    std::shared_ptr<KMMeAddressVCDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KMMeAddressVCDelegate> delegate) { delegate_ = std::move(delegate); }
    int flag() const { return flag_; }
    void setFlag(int flag) { flag_ = flag; }

    // The right bar button.
    void createRightNavBar();
    // Opens the add form.
    void myAddress();
    // The footer buttons; `sender`'s tag is the section.
    void setDefault(platform::Button& sender);
    void goDelete(platform::Button& sender);
    void setEdit(platform::Button& sender);
    // Gives this screen's navigation item the app's back item, which the
    // add and edit forms show as their back button.
    void backItem();
    void BackToParent();

    int numberOfSections(platform::TableView&) override;
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeader(platform::TableView&, int section) override;
    double heightForFooter(platform::TableView&, int) override { return kFooterHeight; }
    std::shared_ptr<platform::View> viewForFooter(platform::TableView& tableView, int section) override;
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "KMMeAddressVC"; }

private:
    // Null for a section that does not exist (a bar kept after a reload).
    std::shared_ptr<KMAddressListModel> addressAt(int section) const;
    void loadAddresses();
    void connectFooter(KMaddressFooterCell& footer, int section);

    platform::RecordList<KMAddressListModel> dataSource_;
    std::shared_ptr<KMAddressListModel> listModel_;
    std::weak_ptr<KMMeAddressVCDelegate> delegate_;
    int flag_ = 0;
    // A default mark or a deletion on its way: further taps on either send
    // nothing until its reply.
    PKRequestInFlight changing_;
};

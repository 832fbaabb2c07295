#pragma once
// "临时牌照购买": the order of a temporary licence plate. The user chooses
// the plate kind and the processing speed, sees the member-discounted price,
// has the account's ID card number filled in, photographs the insurance third
// copy, the purchase invoice and the factory certificate or import proof,
// confirms the delivery address and taps "去支付". The form checks its inputs
// in a fixed order, has the server create the order (AddTempLicense.ashx,
// one multipart request with the three photos) and pushes the payment screen
// with the discounted total, the order number and the order kind "2",
// staying beneath it with all its choices.
//
// The ID card is fetched on every appearance (so a card recorded on the
// ID-card screen counts on return); the default address only once, at load.

#include "base/KMAddressListModel.h"
#include "account/KMMeAddressVCDelegate.h"
#include "base/PKViewController.h"
#include "base/PKExtension.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Money.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewHeaderFooterView.h"
#include "services/JTBuyCarParam.h"
#include "services/JTMyIDModel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// A row of the form: a grey title and the chosen value at the right.
class JTBuyCarTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "buyCell";
    explicit JTBuyCarTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    void setTitle(const std::string& title);
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& selectedLabel() const { return selectedLabel_; }
    std::string typeName() const override { return "JTBuyCarTableViewCell"; }

private:
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> selectedLabel_;
};

// The delivery-address row: a location mark, the contact line, the address.
class JTBuyCarAddressTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "addressCell";
    explicit JTBuyCarAddressTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    void addAddressTitle(const std::string& title, const std::string& detailAddress);
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    std::string typeName() const override { return "JTBuyCarAddressTableViewCell"; }

private:
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> detailLabel_;
};

// A photo place under its row: one button showing the picture, as tall as
// the picture's proportions ask.
class JTFooterView : public platform::TableViewHeaderFooterView {
public:
    static constexpr const char* kReuseIdentifier = "footerView";
    explicit JTFooterView(std::string reuseIdentifier = kReuseIdentifier);

    // Shows `pic` at the full width with its own proportions; the
    // placeholder picture changes nothing.
    void setPic(const std::shared_ptr<platform::Image>& pic);
    const std::shared_ptr<platform::Button>& background() const { return background_; }
    std::string typeName() const override { return "JTFooterView"; }

private:
    std::shared_ptr<platform::Button> background_;
};

class JTBuyTemporaryLicenseVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public KMMeAddressVCDelegate {
public:
    using PKViewController::PKViewController;

    static constexpr const char* kIDCardHandler = "GetIDCard.ashx";
    static constexpr const char* kOrderHandler = "AddTempLicense.ashx";
    static constexpr const char* kNoCardMarker = "请上传身份证信息";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string typeName() const override { return "JTBuyTemporaryLicenseVC"; }

    // The pay button: checks, then the order.
    void goPay();
    // The plate-kind and speed sheets.
    void localCategory();
    void dealCategory();
    // The photo sheet for the place `invoiceOrProof` (1, 2, 3).
    void addImage();
    // The picked photo into the place `invoiceOrProof`, under a new code.
    void setPhoto(const std::shared_ptr<platform::Image>& image);
    // A photo tapped: the picture full screen.
    void clickedImage(platform::Button& sender);
    void myID();
    void myAddress();
    // Sets this screen's back item, shown by the screen pushed over it.
    void backItem();

    // Address list as a picker.
    void addressDidClickModel(const std::shared_ptr<KMAddressListModel>& model) override;

    // Table.
    int numberOfSections(platform::TableView&) override;
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    std::string titleForHeader(platform::TableView&, int section) override;
    double heightForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForHeader(platform::TableView&, int section) override;
    double heightForFooter(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath indexPath) override;
    // The image viewer's scroll view.
    std::shared_ptr<platform::View> viewForZooming(platform::ScrollView&) override;
    void didZoom(platform::ScrollView& scrollView) override;

    // State, for whoever reads the form.
    bool local() const { return local_; }
    bool normal() const { return normal_; }
    platform::Money totalPrice() const { return totalPrice_; }
    int invoiceOrProof() const { return invoiceOrProof_; }
    void setInvoiceOrProof(int place) { invoiceOrProof_ = place; }
    bool insuranceDone() const { return insuranceDone_; }
    bool invoiceDone() const { return invoiceDone_; }
    bool proofDone() const { return proofDone_; }
    const std::array<std::shared_ptr<platform::Image>, 3>& selectedImage() const { return selectedImage_; }
    const std::vector<std::shared_ptr<JTMyIDModel>>& IDArr() const { return IDArr_; }
    const std::shared_ptr<JTBuyCarParam>& param() const { return param_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::Label>& price() const { return price_; }
    const std::shared_ptr<platform::Label>& labFinalFee() const { return labFinalFee_; }
    const std::shared_ptr<platform::Button>& goToPayBtn() const { return goToPayBtn_; }

private:
    enum class PlateKind { Other, Local };

    void setupHeader();
    void setupPayButton();
    // The sheets' choices.
    void choosePlateKind(PlateKind kind);
    void chooseSpeed(const std::string& speed);
    // After a kind or speed choice: base price, labels, total, redraw.
    void updatePrice();
    void applyAddress(const KMAddressListModel& address);
    std::string checkForm() const;
    void sendOrder(platform::Money amount);

    bool local_ = true;
    bool normal_ = true;
    platform::Money totalPrice_;
    bool insuranceDone_ = false;
    bool invoiceDone_ = false;
    bool proofDone_ = false;
    int invoiceOrProof_ = 0;
    std::array<std::shared_ptr<platform::Image>, 3> selectedImage_;
    std::vector<std::shared_ptr<JTMyIDModel>> IDArr_;
    // Every photo of the form gets a code of its own, also two picked in
    // the same second.
    PKImageCodeBatch imageCodes_;
    std::shared_ptr<JTBuyCarParam> param_;
    std::vector<std::vector<std::string>> dataSource_;
    std::vector<std::string> titleArr_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::View> headerView_;
    std::shared_ptr<platform::Label> price_;
    std::shared_ptr<platform::Label> labFinalFee_;
    std::shared_ptr<platform::Button> goToPayBtn_;
};

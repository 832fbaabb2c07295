#pragma once
// "代验车": the agency inspection application. The user picks one of the
// cars (its plate decides the plate category and the base price), the
// processing speed, the two document photos (the car's stored ones or new
// ones) and the door address; "去支付" checks the form in a fixed order,
// uploads the order with AddValidateCar.ashx and hands the created order to
// the payment screen as order kind "3". The form stays filled afterwards,
// so another tap creates another order.
//
// The display objects (fields, fee labels, photo buttons) are made once and
// kept for the screen's life: every redraw builds new rows around them, so
// what they show survives redraws.

#include "account/KMMeAddressVCDelegate.h"
#include "base/PKExtension.h"
#include "base/PKRequestTool.h"
#include "base/PKViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "services/JTServiceForm.h"
#include "services/JTValidateCarParam.h"
#include "base/JTMyCarListModel.h"
#include "vehicles/JTMyCarVCDelegate.h"

#include <memory>
#include <optional>
#include <string>

class JTTestCarVC : public PKViewController,
                    public platform::TableViewDataSource,
                    public platform::TableViewDelegate,
                    public JTMyCarVCDelegate,
                    public KMMeAddressVCDelegate {
public:
    static constexpr const char* kAddressHandler = "GetDefaultAddress.ashx";
    static constexpr const char* kOrderHandler = "AddValidateCar.ashx";
    static constexpr const char* kSubmittingText = "提交资料中\u00b7\u00b7\u00b7";
    static constexpr const char* kNoteText = "审核完资料后，1-2个工作日内派人上门收取行驶证和保单原件，加急当天上门收取";
    static constexpr double kRowHeight = 45;
    static constexpr double kAddressRowHeight = 60;
    static constexpr double kTitledHeaderHeight = 40;
    static constexpr double kNoteHeight = 40;
    static constexpr double kNoHeight = 0.01;
    // A photo place's height over its width while it shows no picture.
    static constexpr double kSlotRatio = 18.0 / 37.0;

    // Sections of the form, top to bottom.
    enum Section : int { FeeSection = 0, CarSection = 1, LicenceSection = 2, InsuranceSection = 3, AddressSection = 4 };
    // The photo slot the photo sheet fills.
    enum PhotoSlot : int { LicenceSlot = 1, InsuranceSlot = 2 };

    using PKViewController::PKViewController;

    void viewDidLoad() override;
    // The table and "去支付" follow the view's size once the stack lays it out.
    void viewWillLayoutSubviews() override;

    // Loads the default address (once, when the view loads).
    void getAddress();
    // "去支付".
    void gotoPay();
    // The photo-source sheet for the slot in index().
    void ImagePicker();
    // A tap on a photo: the picture full screen.
    void clickedImage(const std::shared_ptr<platform::Button>& sender);

    // The car list as a picker.
    void JTMyCarVCDidSelectCar(const std::shared_ptr<JTMyCarListModel>& car) override;
    // The address list as a picker.
    void addressDidClickModel(const std::shared_ptr<KMAddressListModel>& model) override;

    // State, for the tests and the shell.
    const JTValidateCarParam& param();
    const std::shared_ptr<JTMyCarListModel>& carModel() const { return carModel_; }
    platform::Money allPrices() const { return allPrices_; }
    bool ifImgDL() const { return ifImgDL_; }
    bool ifImgIN() const { return ifImgIN_; }
    int index() const { return index_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::TextField>& textCarNo();
    const std::shared_ptr<platform::TextField>& textType();
    const std::shared_ptr<platform::TextField>& textProcess();
    const std::shared_ptr<platform::Label>& labFee();
    const std::shared_ptr<platform::Label>& labFinalFee();
    const std::shared_ptr<platform::Label>& labUserName();
    const std::shared_ptr<platform::Label>& labAddress();
    const std::shared_ptr<platform::Button>& imageDL();
    const std::shared_ptr<platform::Button>& imageIN();

    // Table.
    int numberOfSections(platform::TableView&) override { return 5; }
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForHeader(platform::TableView&, int section) override;
    double heightForFooter(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeader(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    // The full-screen viewer's zooming, as its scroll delegate.
    std::shared_ptr<platform::View> viewForZooming(platform::ScrollView&) override;
    void didZoom(platform::ScrollView& scrollView) override;

    std::string typeName() const override { return "JTTestCarVC"; }

private:
    void setupTable();
    void setupPayButton();
    void layoutForm();
    void checkLicenceOnLoad();
    void redraw();

    // The fee of the current car and speed with the prices as they stand.
    void updateFee();
    // The member discount factor of the stored account; 1 (no discount)
    // when the account gives none, nothing when the one it gives cannot be
    // read (no price is shown and no order goes out).
    static std::optional<platform::Discount> discountFactor() { return JTServiceForm::discountFactor(); }
    void chooseSpeed(const std::string& speed);
    void takeAddress(const KMAddressListModel& address);
    void showNoAddress();
    void loadCarPictures(std::shared_ptr<JTMyCarListModel> car);
    void openCarList();
    void openAddressList();
    void openPhotoSheet(PhotoSlot slot);
    void setPhoto(const std::shared_ptr<platform::Image>& picture);

    // Fills ImageCode1/ImageCode2 for submission; false (after its message)
    // when a photo place is still empty.
    bool fillImageCode(platform::Text& code, bool picked, const std::shared_ptr<platform::Button>& slot,
        const platform::Text& storedCode, const char* missingText, PKImageCodeBatch& codes);
    void sendOrder(const PKImages& images);
    void orderDidAnswer(const platform::Json& result, int code);

    std::shared_ptr<platform::TableViewCell> makeCell(platform::IndexPath indexPath);
    std::shared_ptr<platform::TextField> makeDisplayField(const std::string& placeholder);
    std::shared_ptr<platform::Button> makePhotoButton();
    std::shared_ptr<platform::View> photoArea(const std::shared_ptr<platform::Button>& slot);

    std::shared_ptr<JTValidateCarParam> param_;
    std::shared_ptr<JTMyCarListModel> carModel_;
    platform::Money allPrices_;
    bool ifImgDL_ = false;
    bool ifImgIN_ = false;
    int index_ = LicenceSlot;

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Button> payButton_;
    std::shared_ptr<platform::TextField> textCarNo_;
    std::shared_ptr<platform::TextField> textType_;
    std::shared_ptr<platform::TextField> textProcess_;
    std::shared_ptr<platform::Label> labFee_;
    std::shared_ptr<platform::Label> labFinalFee_;
    std::shared_ptr<platform::Label> labUserName_;
    std::shared_ptr<platform::Label> labAddress_;
    std::shared_ptr<platform::Button> imageDL_;
    std::shared_ptr<platform::Button> imageIN_;
};

#pragma once
// "身份证": the user's ID card number and the photos of its front and back.
// The screen loads the stored card ("GetIDCard.ashx"), shows it in a grouped
// table of three sections (number, front, back; each photo as its section's
// footer) and saves a new or changed card with "保存" ("AddIDCard.ashx",
// number and both photos). It needs a stored account and reports nothing
// back: an opener that needs the new card asks the server again.
//
// A modal progress message covers the screen from the load until both photos
// have come in (one after the other), and again while a save runs.
//
// A photo button still showing the placeholder is never uploaded as a card
// photo: the user is asked to pick a photo first, also for a loaded card
// whose photo could not be fetched, so a failed download cannot overwrite
// the photo the server holds.

#include "base/JTMyIDCardModel.h"
#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class JTMyIDCardVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::TextFieldDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    // The right bar button "保存".
    void GoSave();
    // A tap on a photo button: the photo full screen.
    void clickedImage(platform::Button& sender);
    // The number check: 14 or 17 digits, then a digit or an x of either case.
    static bool validateIdentityCard(const std::string& text);

    // Table.
    int numberOfSections(platform::TableView&) override { return 3; }
    int numberOfRows(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeader(platform::TableView&, int) override { return kHeaderHeight; }
    double heightForFooter(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath indexPath) override;

    // The image viewer's scroll view.
    std::shared_ptr<platform::View> viewForZooming(platform::ScrollView&) override;
    void didZoom(platform::ScrollView& scrollView) override;

    bool shouldReturn(platform::TextField& field) override;

    // Parts, made on first use.
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    std::shared_ptr<platform::TextField> textIDCard();
    std::shared_ptr<platform::Button> imgFront();
    std::shared_ptr<platform::Button> imgBack();
    const std::shared_ptr<JTMyIDCardModel>& idCardModel() const { return idCardModel_; }
    const std::shared_ptr<platform::AlertController>& alertController() const { return alertController_; }
    int index() const { return index_; }

    std::string typeName() const override { return "JTMyIDCardVC"; }

    static constexpr const char* kLoadHandler = "GetIDCard.ashx";
    static constexpr const char* kSaveHandler = "AddIDCard.ashx";
    static constexpr const char* kPlaceholderImage = "nopicture_01";
    static constexpr double kRowHeight = 45;
    static constexpr double kHeaderHeight = 10;
    static constexpr double kNumberFooterHeight = 0.01;

private:
    void setupNavigationBar();
    void setupTable();

    void loadCard();
    void cardDidLoad(const platform::RecordList<JTMyIDCardModel>& cards, int code);
    // Fetches the picture at `url` into `button` (the placeholder when none
    // comes), then runs `next`.
    void loadPhoto(const std::shared_ptr<platform::Button>& button, const std::string& url, std::function<void()> next);

    void choosePhoto(int photoIndex);
    void setPickedImage(const std::shared_ptr<platform::Image>& image);

    // The first failed check's message, or "" when the form can be sent.
    std::string checkForm();
    void save();
    void saveDidFinish(const platform::Json& result, int code);

    std::shared_ptr<platform::Button> makePhotoButton();
    static bool showsPlaceholder(const platform::Button& button);

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::TextField> textIDCard_;
    std::shared_ptr<platform::Button> imgFront_;
    std::shared_ptr<platform::Button> imgBack_;
    std::shared_ptr<JTMyIDCardModel> idCardModel_;
    std::shared_ptr<platform::AlertController> alertController_;
    // The photo the next picked image replaces: 1 front, 2 back.
    int index_ = 0;
};

#pragma once
// The signed-in user's driving licence: the holder's name, the licence
// number and a photo. The screen loads what the server holds when it opens,
// lets the user correct the texts and take or pick a new photo, and saves it
// all with one upload. A successful save marks the stored account as having
// a driving licence (HaveDriveLicense "1"), which the paid services check.
// Openers make it with the back image "login_09", title it "驾驶证" and push
// it; it needs a stored account.

#include "vehicles/JTDriverLiscensModel.h"
#include "base/PKViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class JTDriveLicenceVC : public PKViewController,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate,
                         public platform::TextFieldDelegate {
public:
    static constexpr const char* kLoadHandler = "GetDriveLicense.ashx";
    static constexpr const char* kSaveHandler = "AddDriveLicense.ashx";
    static constexpr const char* kPlaceholderImage = "nopicture_01";
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 10;
    // The photo slot's height over its width before a photo is shown.
    static constexpr double kSlotRatio = 18.0 / 37.0;

    using PKViewController::PKViewController;

    void viewDidLoad() override;

    // "保存".
    void save();

    const std::shared_ptr<platform::TextField>& name();
    const std::shared_ptr<platform::TextField>& idNumber();
    const std::shared_ptr<platform::Button>& image();
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // The licence the server held when the screen loaded; null until the
    // load answered, and when it held none.
    const std::shared_ptr<JTDriverLiscensModel>& driverLicense() const { return driverLicense_; }
    // A message to show once the load has ended: a service that sends the
    // user here says why, and the load's own indicator would otherwise
    // cover it at once.
    void setPrompt(std::string prompt) { prompt_ = std::move(prompt); }
    // Whether the slot holds a photo (anything but the placeholder).
    bool hasPhoto() const;

    // Table.
    int numberOfRows(platform::TableView&, int) override { return 3; }
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeader(platform::TableView&, int) override { return kHeaderHeight; }
    double heightForFooter(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::TableView& tableView, int section) override;
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    // The image viewer's zooming, as its host.
    std::shared_ptr<platform::View> viewForZooming(platform::ScrollView&) override;
    void didZoom(platform::ScrollView& scrollView) override;

    bool shouldReturn(platform::TextField& field) override;

    std::string typeName() const override { return "JTDriveLicenceVC"; }

private:
    void setupNavigationBar();
    void setupTable();
    void load();
    void licenceDidLoad(std::shared_ptr<JTDriverLiscensModel> licence);
    void showSlotImage(std::shared_ptr<platform::Image> image);
    void setPhoto(const std::shared_ptr<platform::Image>& picture);
    void showPhoto();
    std::shared_ptr<platform::TextField> makeField(const std::string& placeholder);

    std::shared_ptr<platform::TextField> name_;
    std::shared_ptr<platform::TextField> idNumber_;
    std::shared_ptr<platform::Button> image_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<JTDriverLiscensModel> driverLicense_;
    std::string prompt_;
};

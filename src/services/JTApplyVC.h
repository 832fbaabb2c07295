#pragma once
// The parking-ticket appeal form, "违停解答": the plate of a chosen car, the
// ticket time, the place (typed, or filled by reverse geocoding of the
// current location) and a photo of the ticket, handed in with one upload
// (AddAppeal.ashx). Nothing is paid here: the server reviews the appeal and
// asks for its fee later. A successful submission returns to the home screen.
//
// The place: the location service runs from the load until a reverse
// geocoding request goes out, and again after each tap on the location
// button. Each report of the current location makes a new geocoder
// (`searcher`); whenever the form is about to disappear the geocoder loses
// the form, so a late answer changes nothing. An answer fills the place
// only while the field is empty or still holds what the form itself put
// there last (or held when the location button was tapped): a place the
// user typed is never overwritten.

#include "account/KMMeAddressVCDelegate.h"
#include "base/HYDatePickerView.h"
#include "base/PKViewController.h"
#include "vehicles/JTMyCarVCDelegate.h"

#include "platform/device/LocationService.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <string>

class JTApplyVC : public PKViewController,
                  public platform::TableViewDataSource,
                  public platform::TableViewDelegate,
                  public platform::TextFieldDelegate,
                  public HYDatePickerViewDelegate,
                  public KMMeAddressVCDelegate,
                  public JTMyCarVCDelegate {
public:
    static constexpr const char* kSubmitHandler = "AddAppeal.ashx";
    static constexpr const char* kAddressHandler = "GetDefaultAddress.ashx";
    static constexpr const char* kPlaceholderImage = "nopicture_01";
    static constexpr double kRowHeight = 45;
    static constexpr double kHeaderHeight = 40;
    static constexpr double kKeyboardLift = 49;

    using PKViewController::PKViewController;
    ~JTApplyVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void BackPopController() override;

    // The four inputs, made on first use.
    const std::shared_ptr<platform::TextField>& textCarNo();
    const std::shared_ptr<platform::TextField>& textTime();
    const std::shared_ptr<platform::TextField>& textAddress();
    const std::shared_ptr<platform::Button>& image();
    const std::shared_ptr<platform::Image>& pic() const { return pic_; }
    const std::shared_ptr<HYDatePickerView>& datePickView() const { return datePickView_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    bool keyboardShow() const { return keyboardShow_; }

    // "提交解答资料".
    void gotoPay();
    // The location button: starts the location service again.
    void StartLocation();
    bool isLocating() const { return locating_; }
    // The example overlay and its "取消".
    void exampleBtnClick();
    void clearView();
    bool isExampleShown() const { return applyView_ != nullptr; }
    // The photo area: the full-screen viewer.
    void clickedImage();
    // The default address (nothing in the app calls it).
    void getAddress();

    // Location service report with the current location; acted on only while
    // the service runs.
    void didUpdateUserLocation(platform::MapCoordinate location);
    void didUpdateUserHeading(double latitude, double longitude, double heading);
    // The geocoder's answer; `searcher` names the geocoder that answers.
    void onGetReverseGeoCodeResult(int searcher, int error, const std::string& address);
    // The geocoder made by the last heading report (0 before any).
    int searcher() const { return searcher_; }

    // Delegates.
    void JTMyCarVCDidSelectCar(const std::shared_ptr<JTMyCarListModel>& car) override;
    void toobarDonBtnHaveClick(HYDatePickerView& view, const platform::Text& resultString) override;
    void addressDidClickModel(const std::shared_ptr<KMAddressListModel>& model) override;
    bool shouldReturn(platform::TextField& field) override;

    // Table.
    int numberOfRows(platform::TableView&, int) override { return 4; }
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeader(platform::TableView&, int) override { return kHeaderHeight; }
    std::string titleForHeader(platform::TableView&, int) override { return "解答资料"; }
    double heightForFooter(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::TableView& tableView, int section) override;
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    std::shared_ptr<platform::View> viewForZooming(platform::ScrollView&) override;
    void didZoom(platform::ScrollView& scrollView) override;

    std::string typeName() const override { return "JTApplyVC"; }

    // The current local time as "yyyy-MM-dd HH:mm".
    static std::string currentTimeText();

private:
    void setupTable();
    void setupSubmitButton();
    void checkLicenceOnLoad();
    std::shared_ptr<platform::TextField> makeField(const std::string& placeholder, double width);
    void chooseCar();
    void chooseTime();
    void choosePhoto();
    void setPhoto(const std::shared_ptr<platform::Image>& picture);
    void removeDatePicker();
    void setAddressFrom(const KMAddressListModel& address);
    void keyboardWillShow(const platform::Notification& note);
    void keyboardWillHide(const platform::Notification& note);
    void stopObservingKeyboard();

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::TextField> textCarNo_;
    std::shared_ptr<platform::TextField> textTime_;
    std::shared_ptr<platform::TextField> textAddress_;
    std::shared_ptr<platform::Button> image_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<platform::Image> pic_;
    std::shared_ptr<HYDatePickerView> datePickView_;
    bool keyboardShow_ = false;
    bool locating_ = false;
    // Between viewWillAppear and viewWillDisappear: reports that come while
    // another screen covers the form are not acted on.
    bool onScreen_ = false;
    int searcher_ = 0;
    bool searcherHasDelegate_ = false;
    class Locator;
    std::shared_ptr<Locator> locator_;
    std::shared_ptr<platform::LocationService> locService_;
    std::shared_ptr<platform::ReverseGeoCodeSearcher> geocoder_;
    // Owned here: the searcher holds its delegate weakly, and nothing else keeps the answer alive.
    std::shared_ptr<platform::ReverseGeoCodeSearchDelegate> geocoderAnswer_;
    // The place text the form may still replace: what it filled in last,
    // or what the field held when the location button was tapped.
    std::string replaceablePlace_;
    std::shared_ptr<platform::View> applyView_;
    std::shared_ptr<platform::View> imageView_;
    std::shared_ptr<platform::ImageView> exampleImageView_;
    std::shared_ptr<platform::Button> cancelBtn_;
};

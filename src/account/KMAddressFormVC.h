#pragma once
// The four-row address form shared by the add and edit screens: receiver,
// phone, area (chosen with the province, city and district picker) and
// street, and "提  交" under them. The checks run in a fixed order and stop
// at the first failure with an error message; the screen stays with the
// user's entries until the server accepts the address, then closes.
//
// A missing receiver falls back to the account's nickname and a missing
// phone to the account's phone number; there is no format rule for either.
// The request goes out without a progress message; while it is on its way
// a second tap sends nothing, so one tap never adds an address twice.
//
// While the keyboard is up the view sits 20 points higher, moved once
// however many fields take the keyboard in turn, and goes back to where it
// was when the keyboard hides.

#include "account/KMSelectCityModel.h"
#include "account/YMCityPickView.h"
#include "base/JTUserModel.h"
#include "base/PKRequestInFlight.h"
#include "base/PKViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

class KMAddressFormVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::TextFieldDelegate
    , public YMCityPickViewDelegate {
public:
    static constexpr const char* kAreaPlistName = "area.plist";
    static constexpr const char* kNoReceiverText = "请输入";
    static constexpr const char* kNoAreaText = "请选择地区";
    static constexpr const char* kNoStreetText = "请填写详细地址";
    static constexpr const char* kTransportFailureText = "添加地址失败";
    static constexpr const char* kSubmitTitle = "提  交";
    static constexpr double kRowHeight = 40;
    static constexpr double kTableTop = 64;
    static constexpr double kTableHeight = 230;
    static constexpr double kKeyboardLift = 20;
    enum Row { NameRow = 0, TelRow = 1, AreaRow = 2, AddressRow = 3 };

    KMAddressFormVC();
    ~KMAddressFormVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void touchesBegan() override;

    // The checks and the request.
    void goSubmit();
    // Each field that holds the keyboard lets it go.
    void hideKeyBoard();
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);
    void BackToParent();

    // The area row opens the picker; every row ends editing.
    int numberOfRows(platform::TableView&, int) override { return 4; }
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeader(platform::TableView&, int) override { return 20; }
    double heightForFooter(platform::TableView&, int) override { return 0.01; }
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    bool shouldReturn(platform::TextField& field) override;
    // The picked area: into the request record and the area field.
    void cityPickerViewDidSelectCity(const KMSelectCityModel& city) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& dataSource() const { return dataSource_; }
    const std::shared_ptr<platform::TextField>& textName() const { return textName_; }
    const std::shared_ptr<platform::TextField>& textTel() const { return textTel_; }
    const std::shared_ptr<platform::TextField>& textArea() const { return textArea_; }
    const std::shared_ptr<platform::TextField>& textAddress() const { return textAddress_; }
    const std::shared_ptr<platform::Button>& submitButton() const { return submitButton_; }
    const std::shared_ptr<YMCityPickView>& pickview() const { return pickview_; }
    bool isKeyboardShown() const { return keyboardShow_; }

protected:
    // What differs between adding and editing.
    virtual std::string streetPlaceholder() const = 0;
    // The first texts of the receiver, phone and area fields.
    virtual void fillFirstTexts() = 0;
    // Writes the picked parts into the request record.
    virtual void takeArea(const KMSelectCityModel& city) = 0;
    // The request record's values, as the last attempt left them.
    virtual void writeAddressID() { }
    virtual void writeUserName(const platform::Text& name) = 0;
    virtual void writeTel(const platform::Text& tel) = 0;
    virtual void writeLocationDetail(const platform::Text& detail) = 0;
    // The three picked parts as the area field shows them.
    virtual std::string pickedAreaText() const = 0;
    virtual std::string submitHandler() const = 0;
    virtual platform::Params submitParams() const = 0;

    // The stored account (read afresh each time).
    std::shared_ptr<JTUserModel> account() const;

private:
    void setupTable();
    void setupSubmitButton();
    void setupFields();
    std::shared_ptr<platform::TextField> makeField(const std::string& placeholder);
    void openAreaPicker();
    void submitDidFinish(const platform::Json& result, int code);
    void moveView(double y);
    void stopObservingKeyboard();

    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::string> dataSource_;
    std::shared_ptr<platform::TextField> textName_;
    std::shared_ptr<platform::TextField> textTel_;
    std::shared_ptr<platform::TextField> textArea_;
    std::shared_ptr<platform::TextField> textAddress_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<YMCityPickView> pickview_;
    std::vector<std::shared_ptr<platform::TableViewCell>> cells_;
    bool observingKeyboard_ = false;
    // A submission on its way: another tap sends nothing until its reply.
    PKRequestInFlight submitting_;
    bool keyboardShow_ = false;
};

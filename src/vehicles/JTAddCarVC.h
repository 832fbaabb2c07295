#pragma once
// The form that adds a car to the user's account or edits one. Its opener
// sets the title and the mode before the push:
//   "1" add, from my cars; "3" add, from the home screen or the violation
//   list; both send AddCar.ashx and pop back to the opener.
//   "2" edit, from the car information, which also sets the car, the screen
//   to return to and the delegate; it sends UpdateCar.ashx, returns to that
//   screen, writes the new values into the car record itself and tells the
//   delegate.
// The plate's province character comes from the keypad (CarIDVC), the query
// area from the chooser (JTChooseAreaVC), the vehicle type from a sheet.
// The car is saved with one query area (its province and code), and the
// numbers it is asked for are that area's: the area's row in the local
// cache says how much of the engine and frame numbers the query needs. The
// area is the one the user chose in the chooser; until then, a stored car's
// own area when editing; otherwise the area of the plate (its letter's row,
// else its province's), which follows each keypad choice and typed plate,
// and 上海 while the plate has none. The placeholders say what the area
// needs, a field that is not needed is disabled, and the save checks follow
// the same rule, so a car whose area needs no number can still be saved.
//
// Only one save travels at a time: a tap on the save button while one is on
// its way sends nothing, so a double tap never adds the car twice.

#include "vehicles/JTAddCarVCDelegate.h"
#include "vehicles/CarIDVCDelegate.h"
#include "vehicles/JTChooseAreaVCDelegate.h"
#include "base/JTMyCarListModel.h"
#include "base/JTCarHouseModel.h"
#include "base/PKRequestInFlight.h"
#include "base/PKViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

class JTAddCarVC : public PKViewController,
                   public platform::TextFieldDelegate,
                   public CarIDVCDelegate,
                   public JTChooseAreaVCDelegate {
public:
    // The tags of the five fields.
    enum FieldTag {
        kAreaField = 10,
        kTypeField = 11,
        kPlateField = 12,
        kEngineField = 13,
        kFrameField = 14,
    };
    static constexpr const char* kAddHandler = "AddCar.ashx";
    static constexpr const char* kUpdateHandler = "UpdateCar.ashx";
    static constexpr double kKeyboardShift = 120;

    using PKViewController::PKViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // "1" add from my cars, "2" edit, "3" add from the home screen or the
    // violation list; any other mode saves nothing.
    const platform::Text& addOrUpdateOrQuery() const { return addOrUpdateOrQuery_; }
    void setAddOrUpdateOrQuery(platform::Text mode) { addOrUpdateOrQuery_ = std::move(mode); }
    // The car edited in mode "2": the very record of the opener.
    const std::shared_ptr<JTMyCarListModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTMyCarListModel> model) { model_ = std::move(model); }
    // Where a successful edit returns to; held strongly.
    const std::shared_ptr<platform::ViewController>& backVC() const { return backVC_; }
    void setBackVC(std::shared_ptr<platform::ViewController> backVC) { backVC_ = std::move(backVC); }
    std::shared_ptr<JTAddCarVCDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JTAddCarVCDelegate> delegate) { delegate_ = std::move(delegate); }

    // The query area sent with the car.
    const std::string& strProvince() const { return strProvince_; }
    const std::string& strCarorg() const { return strCarorg_; }
    // Every area of the cache (or of the fetch), for the area rules.
    const platform::RecordList<JTCarHouseModel>& dataSource() const { return dataSource_; }
    bool keyboardShow() const { return keyboardShow_; }
    bool isSaving() const { return saving_.isOut(); }

    const std::shared_ptr<platform::Button>& carIDBtn() const { return carIDBtn_; }
    const std::shared_ptr<platform::Button>& engineBtn() const { return engineBtn_; }
    const std::shared_ptr<platform::Button>& saveBtn() const { return saveBtn_; }
    std::shared_ptr<platform::TextField> field(FieldTag tag) const;
    // The province character on the plate button.
    std::string provinceCharacter() const;

    // The query-area chooser.
    void carCategory();
    // The vehicle-type sheet.
    void btnCarTypes();
    // One of the type sheet's choices; the type field shows it.
    void chooseCarType(const char* type);
    // The plate button, the engine-number help and the save button.
    void clickedBtn(platform::Button& sender);
    // Moves the query area with the plate while the user has chosen none,
    // then takes the placeholders, enabling and save checks of the number
    // fields from the query area's row.
    void carFramenoChanged();

    // Keypad and chooser.
    void backCarID(const std::string& carID) override;
    void areaDidClickModel(const std::shared_ptr<JTCarHouseModel>& area) override;
    void areaDidClickProvince(const std::string& province, const std::string& carorg) override;

    // Fields.
    bool shouldReturn(platform::TextField& field) override;
    void didEndEditing(platform::TextField& field) override;

    std::string typeName() const override { return "JTAddCarVC"; }

private:
    void setupForm();
    void addRow(int index, const std::string& title);
    void setupPlateButton(double rowTop);
    void setupEngineButton(double rowTop);
    void setupSaveButton();
    void fillFromModel();
    void loadAreas();
    // Fetches the areas when the cache holds none.
    void carNo();
    void setProvinceCharacter(const std::string& character);
    // The query area, and where it came from.
    void setArea(const std::string& province, const std::string& carorg);
    void followPlate();
    void applyAreaRules();
    void applyRule(const JTCarHouseModel& area);
    void showKeypad();
    void save();
    platform::Params carParams() const;
    void addCar(platform::Params params);
    void updateCar(platform::Params params);
    void carDidUpdate();
    void createCarView();
    void clearView();
    void keyboardWillShow(const platform::Notification& note);
    void keyboardWillHide(const platform::Notification& note);

    platform::Text addOrUpdateOrQuery_;
    std::shared_ptr<JTMyCarListModel> model_;
    std::shared_ptr<platform::ViewController> backVC_;
    std::weak_ptr<JTAddCarVCDelegate> delegate_;
    std::string strProvince_ = "上海";
    std::string strCarorg_ = "shanghai";
    // Who set the query area: nobody yet (上海), the plate, the stored car
    // being edited, or the user in the chooser. Only the first two follow
    // the plate.
    enum class AreaSource { Default, Plate, StoredCar, Chooser };
    AreaSource areaSource_ = AreaSource::Default;
    platform::RecordList<JTCarHouseModel> dataSource_;
    // The rule values in force for the engine and frame numbers: empty until
    // the query area's row is known, then "100", "0" or a count.
    std::string engineRule_;
    std::string frameRule_;
    bool keyboardShow_ = false;
    PKRequestInFlight saving_;

    std::vector<std::shared_ptr<platform::TextField>> fields_;
    std::shared_ptr<platform::Button> carIDBtn_;
    std::shared_ptr<platform::Button> engineBtn_;
    std::shared_ptr<platform::Button> saveBtn_;
    // The engine-number help: cover, panel and its cancel button.
    std::shared_ptr<platform::View> helpCover_;
    std::shared_ptr<platform::View> helpPanel_;
    std::shared_ptr<platform::Button> helpCancel_;
};

#pragma once
// One car of the user: its query area, plate, engine and frame numbers. The
// car list pushes it with the title "车辆信息" and the row's own record.
// From here the user edits the car ("修改"), deletes it ("删  除") or asks
// for its violations ("违章查询"), optionally after choosing another query
// area whose number rules cut, clear or open the two number fields. The
// query goes out on a copy of the car that holds the cut numbers and the
// chosen area; the car itself keeps what the server has. Only the edit and
// the deletion reach the server.

#include "vehicles/JTAddCarVCDelegate.h"
#include "vehicles/JTCarAreaForm.h"
#include "vehicles/JTChooseAreaVCDelegate.h"
#include "base/JTMyCarListModel.h"
#include "base/JTCarHouseModel.h"
#include "base/PKRequestInFlight.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class JTCarInfoVC : public platform::ViewController,
                    public platform::TextFieldDelegate,
                    public JTAddCarVCDelegate,
                    public JTChooseAreaVCDelegate {
public:
    static constexpr const char* kDeleteHandler = "DeleteCar.ashx";
    static constexpr const char* kDeleteFailed = "删除车辆失败！";

    JTCarInfoVC() = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The very record of the list row, not a copy.
    const std::shared_ptr<JTMyCarListModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTMyCarListModel> model) { model_ = std::move(model); }
    // The area last chosen from the chooser's list, or null.
    const std::shared_ptr<JTCarHouseModel>& houseModel() const { return houseModel_; }
    // The query area of the last choice on this screen, for the next query.
    const std::optional<JTCarAreaForm::QueryArea>& queryArea() const { return queryArea_; }

    // "修改": the edit form for this car.
    void updateCarInfo();
    // The edit form's answer after a successful update: the updated car.
    void backMyCarListModel(const std::shared_ptr<JTMyCarListModel>& model) override;
    // The area row: the query-area chooser.
    void carCategory();
    // The chooser's list answer: the area's number rules.
    void areaDidClickModel(const std::shared_ptr<JTCarHouseModel>& model) override;
    // The chooser's located province with its query-area code.
    void areaDidClickProvince(const std::string& province, const std::string& carorg) override;
    // The back button of the screen pushed next.
    void backItem();

    bool shouldReturn(platform::TextField& field) override;

    const JTCarAreaForm& form() const { return form_; }
    const std::shared_ptr<platform::Button>& cancelBtn() const { return cancelBtn_; }

    std::string typeName() const override { return "JTCarInfoVC"; }

private:
    void setupNavigationBar();
    void setupDeleteButton();
    void queryViolations();
    // "删  除": one deletion at a time.
    void deleteCar();

    std::shared_ptr<JTMyCarListModel> model_;
    std::shared_ptr<JTCarHouseModel> houseModel_;
    std::optional<JTCarAreaForm::QueryArea> queryArea_;
    JTCarAreaForm form_ { JTCarAreaForm::Variant::CarInfo };
    std::shared_ptr<platform::Button> cancelBtn_;
    PKRequestInFlight deleting_;
};

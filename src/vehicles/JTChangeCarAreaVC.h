#pragma once
// The car check before a violation query: the violation list's car picker
// pushes it with the tapped car (the list's own record). It shows the car's
// query area, plate and numbers, lets the user choose another query area
// with its own variant of the number rules, and on "违章查询" pushes the
// violation list for a copy of the car completed with the cut numbers and
// the chosen area: the list's record keeps what the server has. Nothing
// reaches the server but, when the local cache is empty, the fetch of the
// areas.

#include "vehicles/JTCarAreaForm.h"
#include "vehicles/JTChooseAreaVCDelegate.h"
#include "base/JTMyCarListModel.h"
#include "base/JTCarHouseModel.h"
#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

class JTChangeCarAreaVC : public PKViewController, public platform::TextFieldDelegate, public JTChooseAreaVCDelegate {
public:
    static constexpr const char* kAreasHandler = "GetTrafficAdminList.ashx";
    static constexpr const char* kAreasFailedText = "获取交管局列表失败";
    static constexpr const char* kNoAreaFoundText = "没有找到符合的交管局信息";

    using PKViewController::PKViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The violation list's own record, not a copy.
    const std::shared_ptr<JTMyCarListModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTMyCarListModel> model) { model_ = std::move(model); }
    const std::shared_ptr<JTCarHouseModel>& houseModel() const { return houseModel_; }
    // The located province chosen on this screen; empty until then.
    const platform::Text& QueryProvince() const { return QueryProvince_; }
    // The query area of the last choice on this screen, for the next query.
    const std::optional<JTCarAreaForm::QueryArea>& queryArea() const { return queryArea_; }
    // The screen's copy of the traffic-administration areas.
    const platform::RecordList<JTCarHouseModel>& dataSource() const { return dataSource_; }

    void carCategory();
    void areaDidClickModel(const std::shared_ptr<JTCarHouseModel>& model) override;
    void areaDidClickProvince(const std::string& province, const std::string& carorg) override;
    // "违章查询".
    void queryViolations();
    void backItem();
    // For an area whose province differs from its city: the rules and code
    // of the cached areas matching the plate's first two characters.
    void lookUpAreaByPlate();

    bool shouldReturn(platform::TextField& field) override;

    const JTCarAreaForm& form() const { return form_; }

    std::string typeName() const override { return "JTChangeCarAreaVC"; }

private:
    void loadAreas();

    std::shared_ptr<JTMyCarListModel> model_;
    std::shared_ptr<JTCarHouseModel> houseModel_;
    platform::Text QueryProvince_;
    std::optional<JTCarAreaForm::QueryArea> queryArea_;
    platform::RecordList<JTCarHouseModel> dataSource_;
    JTCarAreaForm form_ { JTCarAreaForm::Variant::CarCheck };
};

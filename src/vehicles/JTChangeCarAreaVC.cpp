#include "vehicles/JTChangeCarAreaVC.h"

#include "base/FHMessageTool.h"
#include "base/PKBackItem.h"
#include "platform/foundation/Text.h"
#include "platform/runtime/Log.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "vehicles/JTChooseAreaVC.h"

using namespace platform;

void JTChangeCarAreaVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("车辆信息");
    view()->setBackgroundColor(Color { 0.96, 0.96, 0.96, 1 });

    form_.build(view(), weakSelf(this), weakAction(*this, &JTChangeCarAreaVC::carCategory),
        weakAction(*this, &JTChangeCarAreaVC::queryViolations));
    if (model_)
        form_.showCar(*model_);
    loadAreas();
}

// The screen's own copy of the areas: the cache when it holds any, else the
// server's list, which then fills the cache too. Nothing waits for it; the
// chooser fetches its own list.
void JTChangeCarAreaVC::loadAreas()
{
    auto cached = FHMessageTool::allData();
    if (!cached.empty()) {
        dataSource_ = std::move(cached);
        return;
    }
    auto screen = sharedSelf(this);
    FHMessageTool::requestAreas(
        [screen](const RecordList<JTCarHouseModel>& areas, int code) {
            if (code == 1)
                screen->dataSource_ = areas;
            else
                HUD::showError(kAreasFailedText);
        },
        [](const HttpError&) { HUD::showError(kAreasFailedText); });
}

void JTChangeCarAreaVC::viewWillAppear(bool animated)
{
    PKViewController::viewWillAppear(animated);
    form_.observeKeyboard(shared_from_this(), view());
}

void JTChangeCarAreaVC::viewDidDisappear(bool animated)
{
    PKViewController::viewDidDisappear(animated);
    form_.stopObservingKeyboard(this);
}

void JTChangeCarAreaVC::carCategory()
{
    auto chooser = std::make_shared<JTChooseAreaVC>(Image::named("login_09"));
    chooser->setDelegate(sharedSelf(this));
    if (auto stack = navigationController())
        stack->pushViewController(chooser, true);
}

// Each choice gives the next query its province and code together, and the
// numbers that area's row needs: the last choice decides all three. The
// car's own area again brings back its stored code and numbers, and asks
// for what they lack.
void JTChangeCarAreaVC::areaDidClickModel(const std::shared_ptr<JTCarHouseModel>& model)
{
    if (!model || !model_ || !isViewLoaded())
        return;
    houseModel_ = model;
    auto areaField = form_.field(JTCarAreaForm::kAreaTag);
    areaField->setText(model->province.str());
    if (model->isProvinceLevel() || JTCarAreaForm::isCarsOwnArea(*model, *model_)) {
        queryArea_ = form_.takeArea(*model, *model_);
        return;
    }
    const std::string& plate = model_->CarNo.str();
    Log::write(utf8Substring(plate, 0, 1) + "  " + utf8Substring(plate, 1, 1));
    lookUpAreaByPlate();
}

void JTChangeCarAreaVC::lookUpAreaByPlate()
{
    if (!model_ || !isViewLoaded() || !houseModel_)
        return;
    const std::string& plate = model_->CarNo.str();
    const auto prefix = utf8Substring(plate, 0, 1);
    const auto letter = utf8Substring(plate, 1, 1);
    if (dataSource_.empty() || prefix.empty() || letter.empty())
        return;
    bool found = false;
    // Every matching area applies its rules in turn: the last one decides.
    for (const auto& area : dataSource_) {
        if (!area || area->lsprefix != prefix || area->lsnum != letter)
            continue;
        found = true;
        form_.applyRules(*area, *model_);
        queryArea_ = JTCarAreaForm::QueryArea { houseModel_->province, area->carorg };
    }
    if (!found) {
        Log::write(kNoAreaFoundText);
        HUD::showError(kNoAreaFoundText);
    }
}

// The located province is queried under its row of the areas, whose rules
// then hold as for a row chosen from the list.
void JTChangeCarAreaVC::areaDidClickProvince(const std::string& province, const std::string& carorg)
{
    houseModel_ = nullptr;
    QueryProvince_ = province;
    queryArea_ = JTCarAreaForm::QueryArea { province, carorg };
    if (isViewLoaded() && model_)
        form_.takeLocatedArea(dataSource_, province, carorg, *model_);
}

// The violation list gets a copy completed for the query; the list's own
// record keeps the whole stored numbers.
void JTChangeCarAreaVC::queryViolations()
{
    if (model_)
        form_.openViolations(*this, *model_, queryArea_);
}

void JTChangeCarAreaVC::backItem()
{
    PKBackItem::installOn(*this);
}

bool JTChangeCarAreaVC::shouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

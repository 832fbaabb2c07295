#include "vehicles/JTCarInfoVC.h"

#include "base/PKTheme.h"
#include "vehicles/JTAddCarVC.h"
#include "vehicles/JTChooseAreaVC.h"
#include "base/FHMessageTool.h"
#include "base/KLAccountTool.h"
#include "base/PKBackItem.h"
#include "base/PKRequestTool.h"
#include "platform/runtime/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

void JTCarInfoVC::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color { 0.96, 0.96, 0.96, 1 });
    setupNavigationBar();

    form_.build(view(), weakSelf(this), weakAction(*this, &JTCarInfoVC::carCategory),
        weakAction(*this, &JTCarInfoVC::queryViolations));
    setupDeleteButton();
    if (model_)
        form_.showCar(*model_);
}

void JTCarInfoVC::setupNavigationBar()
{
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("修改", BarButtonItemStyle::Done, weakAction(*this, &JTCarInfoVC::updateCarInfo)));
}

void JTCarInfoVC::setupDeleteButton()
{
    const double width = Screen::mainBounds().width();
    cancelBtn_ = std::make_shared<Button>(Rect { 10, form_.dealBtn()->maxY() + 20, width - 20, 40 });
    cancelBtn_->setTitle("删  除");
    cancelBtn_->setTitleColor(kThemeColor);
    cancelBtn_->titleLabel()->setFont(Font::system(15));
    cancelBtn_->setBackgroundColor(Color::white());
    cancelBtn_->setBorderWidth(1);
    cancelBtn_->setBorderColor(kThemeColor);
    cancelBtn_->setCornerRadius(3);
    cancelBtn_->addTarget(ControlEvent::TouchUpInside, *this, &JTCarInfoVC::deleteCar);
    view()->addSubview(cancelBtn_);
}

void JTCarInfoVC::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    form_.observeKeyboard(shared_from_this(), view());
}

void JTCarInfoVC::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    form_.stopObservingKeyboard(this);
}

void JTCarInfoVC::updateCarInfo()
{
    auto edit = std::make_shared<JTAddCarVC>(Image::named("login_09"));
    edit->setDelegate(sharedSelf(this));
    edit->setTitle("修改车辆");
    edit->setAddOrUpdateOrQuery("2");
    edit->setBackVC(sharedSelf(this));
    edit->setModel(model_);
    if (auto stack = navigationController())
        stack->pushViewController(edit, true);
}

// The edited car is what the server now holds: its area and numbers replace
// whatever was chosen here for a query before the edit.
void JTCarInfoVC::backMyCarListModel(const std::shared_ptr<JTMyCarListModel>& model)
{
    if (!model)
        return;
    model_ = model;
    houseModel_ = nullptr;
    queryArea_.reset();
    form_.resetToCar(*model_);
}

void JTCarInfoVC::carCategory()
{
    auto chooser = std::make_shared<JTChooseAreaVC>(Image::named("login_09"));
    chooser->setDelegate(sharedSelf(this));
    if (auto stack = navigationController())
        stack->pushViewController(chooser, true);
}

// The numbers of the next query are those the chosen area's row needs: the
// car's own area again brings back its stored numbers (and asks for what
// they lack), another area cuts or asks for them by its rules.
void JTCarInfoVC::areaDidClickModel(const std::shared_ptr<JTCarHouseModel>& model)
{
    if (!model || !model_ || !isViewLoaded())
        return;
    houseModel_ = model;
    form_.field(JTCarAreaForm::kAreaTag)->setText(model->province.str());
    queryArea_ = form_.takeArea(*model, *model_);
}

// The located province is queried under its row in the area cache, whose
// rules then hold as for a row chosen from the list.
void JTCarInfoVC::areaDidClickProvince(const std::string& province, const std::string& carorg)
{
    houseModel_ = nullptr;
    queryArea_ = JTCarAreaForm::QueryArea { province, carorg };
    if (isViewLoaded() && model_)
        form_.takeLocatedArea(FHMessageTool::allData(), province, carorg, *model_);
}

// The violation list gets a copy completed for the query: the numbers as
// the rules cut them and the chosen area. The row's own record keeps the
// whole stored numbers, which "修改" shows and saves.
void JTCarInfoVC::queryViolations()
{
    if (model_)
        form_.openViolations(*this, *model_, queryArea_);
}

// No confirmation and no progress message: the car list shows whether the
// car is gone when it fetches its cars again. Only a deletion the server
// confirms closes the screen; a refusal says why and leaves the car shown.
// One deletion at a time, and its answer closes this screen only while it
// is still on top: a late answer must not pop the list below.
void JTCarInfoVC::deleteCar()
{
    if (!model_ || deleting_.isOut())
        return;
    auto account = KLAccountTool::GetAccount();
    if (!account)
        return;
    auto screen = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        kDeleteHandler, Params { { "UserID", account->UserID.str() }, { "CarID", model_->CarID.str() } },
        deleting_.ending([screen](const Json& result, int code) {
            if (code != 1) {
                auto message = PKRequestTool::resultText(result);
                HUD::showError(message.empty() ? kDeleteFailed : message);
                return;
            }
            auto stack = screen->navigationController();
            if (stack && stack->topViewController() == screen)
                stack->popViewController(true);
        }),
        deleting_.ending([](const HttpError& error) { HUD::showError(error.localizedDescription()); }));
}

void JTCarInfoVC::backItem()
{
    PKBackItem::installOn(*this);
}

bool JTCarInfoVC::shouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

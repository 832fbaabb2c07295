/*
 * Adds a car or edits a stored one. fields_ holds the five row fields in tag order from
 * kAreaField, beside a province-character button, an engine-help button and a save button.
 * areaSource_ records whether the query area came from the stored car, the chooser or the plate.
 * applyAreaRules turns that area's row of the cached area list into frameRule_ and engineRule_;
 * these set the field hints and the lengths save demands. save checks the form in order, then
 * posts to the add or update handler according to addOrUpdateOrQuery_. An update writes the new
 * values back into model_ and passes the record to the delegate.
 */
#include "vehicles/JTAddCarVC.h"

#include "base/FHMessageTool.h"
#include "base/PKReplyText.h"
#include "base/KLAccountTool.h"
#include "base/PKBackItem.h"
#include "base/PKExtension.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "vehicles/CarIDVC.h"
#include "vehicles/JTChooseAreaVC.h"

#include <algorithm>
#include <array>
#include <charconv>

using namespace platform;

namespace {

constexpr Color kBlue = kThemeColor;
constexpr Color kAddCarLineColor { 0.8, 0.8, 0.8, 1 };
// A half-transparent grey that dims the form behind the engine-number help.
constexpr Color kCoverColor { 0.5, 0.5, 0.5, 0.4 };
// The header sits just below the navigation bar, the rows follow 10 lower,
// each 50 below the one before.
constexpr double kHeaderTop = 64;
constexpr double kHeaderHeight = 30;
// 104 is the 64 header top plus the 30 header height plus a 10 gap.
constexpr double kFirstRowTop = 104;
constexpr double kRowPitch = 50;
constexpr double kRowHeight = 40;
// 364 is where a sixth row would start (rowTop(5) = 354) plus 10.
constexpr double kSaveTop = 364;

constexpr const char* kSmallCar = "小型车";
constexpr const char* kLargeCar = "大型车";
constexpr const char* kPlateRejected = "输入而车牌号不合法";
constexpr const char* kPlateMissing = "请输入车牌号码";
constexpr const char* kEngineShort = "请输入完整的发动机号";
constexpr const char* kFrameShort = "请输入完整的车架号";
constexpr const char* kAddFailed = "添加车辆失败！";
constexpr const char* kUpdateFailed = "修改车辆信息失败！";

// For example, index 3, the engine row, starts at 104 + 150 = 254.
double rowTop(int index) { return kFirstRowTop + kRowPitch * index; }

// "0" none, "100" the whole number, a count the last characters; anything
// else asks for the whole number.
std::optional<std::size_t> ruleCount(const std::string& rule)
{
    std::size_t count = 0;
    // The whole text must parse as an unsigned number. "6" gives 6, while "6a" or a signed value
    // gives nothing.
    auto [end, error] = std::from_chars(rule.data(), rule.data() + rule.size(), count);
    if (error != std::errc() || end != rule.data() + rule.size())
        return std::nullopt;
    return count;
}

// The shortest number the rule in force accepts; none when the area needs
// no number at all.
std::optional<std::size_t> requiredLength(const std::string& rule, std::size_t whole)
{
    auto count = ruleCount(rule);
    // With rule "6", the engine number needs 6 characters. Rule "100" or unreadable text needs
    // `whole`, and rule "0" needs nothing.
    if (!count || *count == 100)
        return whole;
    if (*count == 0)
        return std::nullopt;
    return *count;
}

}

std::shared_ptr<TextField> JTAddCarVC::field(FieldTag tag) const
{
    auto index = static_cast<std::size_t>(tag - kAreaField);
    // A tag below kAreaField casts to a huge unsigned index, which also falls outside fields_ and
    // gives null.
    return index < fields_.size() ? fields_[index] : nullptr;
}

std::string JTAddCarVC::provinceCharacter() const
{
    auto title = carIDBtn_ ? carIDBtn_->titleForState(ControlState::Normal) : std::string();
    // The button title is the character followed by " >", so "沪 >" gives "沪". A title with no
    // space comes back whole.
    return title.substr(0, title.find(' '));
}

// Building the form.

void JTAddCarVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    // The stored area is taken only when both of its parts hold a value. Otherwise the plate or
    // the chooser decides the area later.
    if (model_ && model_->QueryProvince.hasValue() && model_->carorg.hasValue()) {
        strProvince_ = model_->QueryProvince.str();
        strCarorg_ = model_->carorg.str();
        areaSource_ = AreaSource::StoredCar;
    }
    // The areas load before the form is built, so the carFramenoChanged call below can already
    // apply rules when the cache is filled.
    loadAreas();
    setupForm();
    fillFromModel();
    // A stored car brings its area: its rules hold from the start, so a car
    // whose area needs no engine number can be saved as it is.
    carFramenoChanged();
}

void JTAddCarVC::loadAreas()
{
    dataSource_ = FHMessageTool::allData();
    // An empty cache starts a fetch. Its answer fills dataSource_ and reruns carFramenoChanged.
    if (dataSource_.empty())
        carNo();
}

void JTAddCarVC::carNo()
{
    // The captured strong pointer keeps the screen alive until the request answers.
    auto screen = sharedSelf(this);
    FHMessageTool::requestAreas(
        [screen](const RecordList<JTCarHouseModel>& areas, int code) {
            if (code != 1) {
                HUD::showError(JTChooseAreaVC::kAreasFailed);
                return;
            }
            screen->dataSource_ = areas;
            screen->carFramenoChanged();
        },
        [](const HttpError&) { HUD::showError(JTChooseAreaVC::kAreasFailed); });
}

void JTAddCarVC::setupForm()
{
    auto header = std::make_shared<Label>(Rect { 0, kHeaderTop, Screen::width(), kHeaderHeight });
    header->setBackgroundColor(kBlue);
    header->setTextColor(Color::white());
    header->setTextAlignment(TextAlignment::Center);
    header->setFont(Font::system(14));
    header->setText("请认真填写以下信息");
    view()->addSubview(header);

    static const std::array<const char*, 5> titles { "查询地区", "车辆类型", "车牌号码", "发动机号", "车架号" };
    for (int index = 0; index < static_cast<int>(titles.size()); ++index)
        addRow(index, titles[static_cast<std::size_t>(index)]);

    field(kAreaField)->setText(strProvince_);
    field(kTypeField)->setText(kSmallCar);
    field(kPlateField)->setPlaceholder("请输入车牌号");
    field(kEngineField)->setPlaceholder(kEngineShort);
    field(kFrameField)->setPlaceholder(kFrameShort);
    // The plate and engine buttons sit in rows 2 and 3, left of those rows' fields.
    setupPlateButton(rowTop(2));
    setupEngineButton(rowTop(3));
    setupSaveButton();
}

void JTAddCarVC::addRow(int index, const std::string& title)
{
    double top = rowTop(index);
    double width = Screen::width();
    auto label = std::make_shared<Label>(Rect { 20, top, 60, kRowHeight });
    label->setFont(Font::system(14));
    label->setTextColor(Color::black());
    label->setText(title);
    view()->addSubview(label);

    // The fields take the right half, starting 20 left of centre. On a 320-wide screen that is x
    // 140 to 300.
    auto input = std::make_shared<TextField>(Rect { width / 2 - 20, top, width / 2, kRowHeight });
    input->setTextAlignment(TextAlignment::Right);
    input->setTextColor(Color::black());
    input->setFont(Font::system(14));
    input->setReturnKeyType(ReturnKeyType::Done);
    input->setDelegate(std::weak_ptr<TextFieldDelegate>(sharedSelf(this)));
    // field() and didEndEditing find a row by this tag. fields_ must therefore be pushed in the
    // same order as the tags.
    input->setTag(kAreaField + index);
    view()->addSubview(input);
    fields_.push_back(input);

    auto line = std::make_shared<View>(Rect { 20, top + kRowHeight, width - 20, 0.5 });
    line->setBackgroundColor(kAddCarLineColor);
    view()->addSubview(line);

    // The area and the type are chosen, not typed: their fields are off and
    // a clear button over the row opens the choice.
    if (index > 1)
        return;
    input->setEnabled(false);
    auto arrow = std::make_shared<ImageView>(Rect { width - 14, top + 14, 7, 12 });
    arrow->setImage(Image::named("user_00"));
    view()->addSubview(arrow);
    auto cover = std::make_shared<Button>(Rect { 0, top, width, kRowHeight });
    // Row 0 opens the area chooser and row 1 opens the car-type sheet.
    cover->addTarget(ControlEvent::TouchUpInside, *this, index == 0 ? &JTAddCarVC::carCategory : &JTAddCarVC::btnCarTypes);
    view()->addSubview(cover);
}

void JTAddCarVC::setupPlateButton(double top)
{
    // x 90 places the button after the 20 margin, the 60-wide title and a 10 gap, over the start
    // of the plate row.
    carIDBtn_ = std::make_shared<Button>(Rect { 90, top + 8, 40, 24 });
    carIDBtn_->setBackgroundImage(Image::named("addcar_02"), ControlState::Normal);
    carIDBtn_->setBackgroundImage(Image::named("addcar_01"), ControlState::Highlighted);
    carIDBtn_->setTitleColor(Color::white(), ControlState::Normal);
    carIDBtn_->titleLabel()->setFont(Font::system(14));
    carIDBtn_->setCornerRadius(5);
    // "沪" is the starting character. fillFromModel replaces it for a stored car.
    setProvinceCharacter("沪");
    carIDBtn_->addTarget(ControlEvent::TouchUpInside, *this, &JTAddCarVC::clickedBtn);
    view()->addSubview(carIDBtn_);
}

void JTAddCarVC::setupEngineButton(double top)
{
    engineBtn_ = std::make_shared<Button>(Rect { 20 + 60 + 10, top + 10, 20, 20 });
    engineBtn_->setBackgroundImage(Image::named("addcar_04"), ControlState::Normal);
    engineBtn_->setBackgroundImage(Image::named("addcar_03"), ControlState::Highlighted);
    engineBtn_->setCornerRadius(5);
    engineBtn_->addTarget(ControlEvent::TouchUpInside, *this, &JTAddCarVC::clickedBtn);
    view()->addSubview(engineBtn_);
}

void JTAddCarVC::setupSaveButton()
{
    saveBtn_ = std::make_shared<Button>(Rect { 10, kSaveTop, Screen::width() - 20, 40 });
    saveBtn_->setBackgroundColor(kBlue);
    saveBtn_->setTitle("添加车辆", ControlState::Normal);
    saveBtn_->setTitleColor(Color::white(), ControlState::Normal);
    saveBtn_->titleLabel()->setFont(Font::system(16));
    saveBtn_->setCornerRadius(5);
    saveBtn_->addTarget(ControlEvent::TouchUpInside, *this, &JTAddCarVC::clickedBtn);
    view()->addSubview(saveBtn_);
}

void JTAddCarVC::fillFromModel()
{
    if (!model_)
        return;
    if (model_->CarType.hasValue())
        field(kTypeField)->setText(model_->CarType.str());
    const auto& plate = model_->CarNo.str();
    if (!plate.empty()) {
        // The first UTF-8 character becomes the province and the rest goes into the plate field.
        // For example, 沪A12345 splits into 沪 and A12345.
        setProvinceCharacter(utf8Substring(plate, 0, 1));
        auto body = utf8Substring(plate, 1);
        field(kPlateField)->setText(body);
        Log::write("=====>" + body);
    }
    field(kEngineField)->setText(model_->CarEngineNo.str());
    field(kFrameField)->setText(model_->CarFrameNo.str());
}

void JTAddCarVC::setProvinceCharacter(const std::string& character)
{
    carIDBtn_->setTitle(character + " >", ControlState::Normal);
}

// Appearance and keyboard.

void JTAddCarVC::viewWillAppear(bool animated)
{
    PKViewController::viewWillAppear(animated);
    auto& center = NotificationCenter::defaultCenter();
    auto weak = weakSelf(this);
    // Removing first keeps repeated appearances from registering the keyboard handlers twice.
    center.removeObserver(this);
    center.addObserver(weak, Keyboard::kWillShowNotification, nullptr, weakAction(*this, &JTAddCarVC::keyboardWillShow));
    center.addObserver(weak, Keyboard::kWillHideNotification, nullptr, weakAction(*this, &JTAddCarVC::keyboardWillHide));
}

void JTAddCarVC::viewDidDisappear(bool animated)
{
    PKViewController::viewDidDisappear(animated);
    NotificationCenter::defaultCenter().removeObserver(this);
}

void JTAddCarVC::keyboardWillShow(const Notification& note)
{
    // The flag makes repeated show notifications shift the view only once, and lets a hide without
    // a prior show do nothing.
    if (keyboardShow_)
        return;
    keyboardShow_ = true;
    auto root = view();
    View::animate(Keyboard::animationDuration(note), [root] { root->setY(-kKeyboardShift); });
}

void JTAddCarVC::keyboardWillHide(const Notification& note)
{
    if (!keyboardShow_)
        return;
    keyboardShow_ = false;
    auto root = view();
    View::animate(Keyboard::animationDuration(note), [root] { root->setY(0); });
}

bool JTAddCarVC::shouldReturn(TextField& input)
{
    input.resignFirstResponder();
    return true;
}

void JTAddCarVC::didEndEditing(TextField& input)
{
    // Only the plate field is checked when editing ends; the other fields pass without a check.
    if (input.tag() != kPlateField)
        return;
    // The letter picks the area as much as the province character does, so
    // a plate typed after the keypad choice brings its area's rules too.
    if (PKExtension::isPlateBody(input.text())) {
        carFramenoChanged();
        return;
    }
    HUD::showError(kPlateRejected);
    // A rejected body is cleared, so a later save finds an empty plate and asks for one.
    input.setText({});
}

// Choices.

void JTAddCarVC::carCategory()
{
    auto chooser = std::make_shared<JTChooseAreaVC>(Image::named("login_09"));
    chooser->setDelegate(std::weak_ptr<JTChooseAreaVCDelegate>(sharedSelf(this)));
    if (auto stack = navigationController())
        stack->pushViewController(chooser, true);
}

void JTAddCarVC::areaDidClickModel(const std::shared_ptr<JTCarHouseModel>& area)
{
    // A null area is ignored.
    if (area)
        areaDidClickProvince(area->province.str(), area->carorg.str());
}

// The user's choice is the car's area from now on, and its rules the ones
// asked for: the car is queried where its numbers were asked for.
void JTAddCarVC::areaDidClickProvince(const std::string& province, const std::string& carorg)
{
    // Marking the source as the chooser stops carFramenoChanged from replacing this choice with
    // the plate's area.
    areaSource_ = AreaSource::Chooser;
    setArea(province, carorg);
    applyAreaRules();
}

void JTAddCarVC::setArea(const std::string& province, const std::string& carorg)
{
    strProvince_ = province;
    strCarorg_ = carorg;
    if (auto areaField = field(kAreaField))
        areaField->setText(province);
}

void JTAddCarVC::btnCarTypes()
{
    auto sheet = AlertController::create("车辆类型", "", AlertControllerStyle::ActionSheet);
    // Each action carries its own type text to chooseCarType.
    for (const char* type : { kSmallCar, kLargeCar })
        sheet->addAction({ type, AlertActionStyle::Default, weakAction(*this, &JTAddCarVC::chooseCarType, type) });
    sheet->addAction({ "取消", AlertActionStyle::Cancel, {} });
    presentViewController(sheet, true, {});
}

void JTAddCarVC::chooseCarType(const char* type)
{
    field(kTypeField)->setText(type);
}

void JTAddCarVC::clickedBtn(Button& sender)
{
    // The four buttons share one action and are told apart by identity. While help is hidden,
    // helpCancel_ is null and matches no sender.
    if (&sender == carIDBtn_.get())
        showKeypad();
    else if (&sender == engineBtn_.get())
        createCarView();
    else if (&sender == saveBtn_.get())
        save();
    else if (&sender == helpCancel_.get())
        clearView();
}

void JTAddCarVC::showKeypad()
{
    PKBackItem::installOn(*this);
    auto keypad = std::make_shared<CarIDVC>();
    keypad->setDelegate(std::weak_ptr<CarIDVCDelegate>(sharedSelf(this)));
    keypad->setTitle("选择车牌号");
    if (auto stack = navigationController())
        stack->pushViewController(keypad, true);
}

void JTAddCarVC::backCarID(const std::string& carID)
{
    setProvinceCharacter(carID);
    carFramenoChanged();
}

void JTAddCarVC::carFramenoChanged()
{
    // Only a guessed area follows the plate. A stored or chosen area stays as it is, and only its
    // rules are applied again.
    if (areaSource_ == AreaSource::Default || areaSource_ == AreaSource::Plate) {
        // Until a plate is typed the area is only a guess: the form asks
        // for the whole numbers.
        if (field(kPlateField)->text().empty())
            return;
        followPlate();
    }
    applyAreaRules();
}

// The area of the plate: the row of its province character and letter, else
// the province's own row; 上海 again when the cache has neither.
void JTAddCarVC::followPlate()
{
    // Without the area list there is nothing to look up. The fetch's answer calls
    // carFramenoChanged again.
    if (dataSource_.empty())
        return;
    auto letter = utf8Substring(field(kPlateField)->text(), 0, 1);
    auto row = JTCarHouseModel::rowOfPlate(dataSource_, provinceCharacter(), letter);
    if (!row) {
        // With no matching row, the area falls back to 上海 and the source stays Default, so a later
        // plate change tries the lookup again.
        areaSource_ = AreaSource::Default;
        setArea("上海", "shanghai");
        return;
    }
    areaSource_ = AreaSource::Plate;
    setArea(row->province.str(), row->carorg.str());
}

// The rules of the query area's row. With no row for the area the form asks
// for the whole numbers, which no area refuses.
void JTAddCarVC::applyAreaRules()
{
    // Without the area list the rules keep their previous values until the fetch answers.
    if (dataSource_.empty())
        return;
    auto row = JTCarHouseModel::rowOfQueryArea(dataSource_, strProvince_, strCarorg_);
    if (!row) {
        Log::write("没找到");
        applyRule(JTCarHouseModel {});
        return;
    }
    Log::write(row->frameno.str() + "  " + row->engineno.str());
    applyRule(*row);
}

// A "0" rule switches a field off; "100" and a count switch it on again, so
// a later choice of another province can bring back a field that an earlier
// one had switched off.
void JTAddCarVC::applyRule(const JTCarHouseModel& area)
{
    frameRule_ = area.frameno.str();
    engineRule_ = area.engineno.str();
    auto frame = field(kFrameField);
    auto engine = field(kEngineField);
    // For example, frame rule "6" asks for the last 6 characters. "100" or unreadable text falls
    // to the whole-number hint.
    if (frameRule_ == "0") {
        frame->setPlaceholder("不需要输入车架号");
        frame->setEnabled(false);
    } else if (auto count = ruleCount(frameRule_); count && *count != 100) {
        frame->setPlaceholder("请输入车架号的后" + frameRule_ + "位");
        frame->setEnabled(true);
    } else {
        frame->setPlaceholder(kFrameShort);
        frame->setEnabled(true);
    }
    if (engineRule_ == "0") {
        engine->setPlaceholder("不需要输入发动机号");
        engine->setEnabled(false);
    } else if (auto count = ruleCount(engineRule_); count && *count != 100) {
        engine->setPlaceholder("请输入发动机号的后" + engineRule_ + "位");
        engine->setEnabled(true);
    } else {
        engine->setPlaceholder(kEngineShort);
        engine->setEnabled(true);
    }
}

// Saving.

void JTAddCarVC::save()
{
    // A tap while a save request is out does nothing.
    if (saving_.isOut())
        return;
    auto plate = field(kPlateField)->text();
    auto engine = field(kEngineField)->text();
    auto frame = field(kFrameField)->text();
    if (plate.empty()) {
        HUD::showError(kPlateMissing);
        return;
    }
    // The field may still be in editing, its check not yet run.
    if (!PKExtension::isPlateBody(plate)) {
        HUD::showError(kPlateRejected);
        field(kPlateField)->setText({});
        return;
    }
    // Lengths count UTF-8 characters. With engine rule "6", 5 typed characters is refused because
    // 5 < 6. A "0" rule skips the check.
    if (auto needed = requiredLength(engineRule_, JTCarHouseModel::kWholeEngineLength); needed && utf8Length(engine) < *needed) {
        HUD::showError(kEngineShort);
        return;
    }
    if (auto needed = requiredLength(frameRule_, JTCarHouseModel::kWholeFrameLength); needed && utf8Length(frame) < *needed) {
        HUD::showError(kFrameShort);
        return;
    }
    Log::write(plate + "\n" + engine + "\n" + carIDBtn_->titleForState(ControlState::Normal));
    Log::write(addOrUpdateOrQuery_.str());
    // Any other mode value, or "2" without a stored car, passes every check and then sends
    // nothing.
    if (addOrUpdateOrQuery_ == "1" || addOrUpdateOrQuery_ == "3")
        addCar(carParams());
    else if (addOrUpdateOrQuery_ == "2" && model_)
        updateCar(carParams());
}

Params JTAddCarVC::carParams() const
{
    // With no stored account, UserID goes as empty text.
    auto account = KLAccountTool::GetAccount();
    return Params {
        { "UserID", account ? account->UserID.str() : std::string() },
        { "CarProvince", provinceCharacter() },
        { "CarNo", field(kPlateField)->text() },
        { "CarEngineNo", field(kEngineField)->text() },
        { "CarFrameNo", field(kFrameField)->text() },
        { "CarType", field(kTypeField)->text() },
        { "QueryProvince", strProvince_ },
        { "carorg", strCarorg_ },
    };
}

void JTAddCarVC::addCar(Params params)
{
    auto screen = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        kAddHandler, params,
        saving_.ending([screen](const Json& result, int code) {
            if (code != 1) {
                HUD::showError(PKReplyText::refusalText(result, kAddFailed));
                return;
            }
            HUD::showSuccess(PKRequestTool::resultText(result));
            if (auto stack = screen->navigationController())
                stack->popViewController(true);
        }),
        saving_.ending([](const HttpError&) { HUD::showError(kAddFailed); }));
}

void JTAddCarVC::updateCar(Params params)
{
    Log::write(model_->CarID.str());
    // The update names the car by its stored id. model_ is present here because save sends an
    // update only when it is.
    params["CarID"] = model_->CarID.str();
    auto screen = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        kUpdateHandler, params,
        saving_.ending([screen](const Json& result, int code) {
            if (code != 1) {
                HUD::showError(PKReplyText::refusalText(result, kUpdateFailed));
                return;
            }
            HUD::showSuccess(PKRequestTool::resultText(result));
            screen->carDidUpdate();
        }),
        saving_.ending([](const HttpError&) { HUD::showError(kUpdateFailed); }));
}

// Back to the screen that opened the edit; the car record itself takes the
// new values before its owner hears of them.
void JTAddCarVC::carDidUpdate()
{
    if (auto stack = navigationController()) {
        auto screens = stack->viewControllers();
        // backVC_ is used only while it is still on the stack; otherwise the stack goes back one
        // screen.
        if (backVC_ && std::find(screens.begin(), screens.end(), backVC_) != screens.end())
            stack->popToViewController(backVC_, true);
        else
            stack->popViewController(true);
    }
    // The record takes the province and the body joined again, the form that fillFromModel splits
    // apart.
    model_->CarNo = provinceCharacter() + field(kPlateField)->text();
    model_->CarEngineNo = field(kEngineField)->text();
    model_->CarFrameNo = field(kFrameField)->text();
    model_->QueryProvince = strProvince_;
    model_->CarType = field(kTypeField)->text();
    model_->carorg = strCarorg_;
    // The delegate receives the same record object, already updated in place.
    if (auto owner = delegate())
        owner->backMyCarListModel(model_);
}

// Engine-number help.

void JTAddCarVC::createCarView()
{
    // The help opens only once; a second tap while it shows does nothing.
    if (helpCover_)
        return;
    auto bounds = view()->bounds();
    double width = bounds.width();
    double height = bounds.height();
    helpCover_ = std::make_shared<View>(bounds);
    helpCover_->setBackgroundColor(kCoverColor);
    view()->addSubview(helpCover_);

    // The panel ends 60 above the bottom, 10 above the cancel button, which starts 50 above the
    // bottom.
    helpPanel_ = std::make_shared<View>(Rect { 10, height - 260, width - 20, 200 });
    helpPanel_->setBackgroundColor(Color::white());
    auto picture = std::make_shared<ImageView>(Rect { 10, 10, width - 40, 180 });
    picture->setImage(Image::named("carID"));
    helpPanel_->addSubview(picture);
    view()->addSubview(helpPanel_);

    helpCancel_ = std::make_shared<Button>(Rect { 10, height - 50, width - 20, 40 });
    helpCancel_->setBackgroundColor(Color::white());
    helpCancel_->setTitle("取消", ControlState::Normal);
    helpCancel_->setTitleColor(Color::black(), ControlState::Normal);
    helpCancel_->addTarget(ControlEvent::TouchUpInside, *this, &JTAddCarVC::clickedBtn);
    view()->addSubview(helpCancel_);
}

void JTAddCarVC::clearView()
{
    // Cover and panel are removed and released, so createCarView's check lets the help open again.
    for (auto* part : { &helpCover_, &helpPanel_ }) {
        if (*part)
            (*part)->removeFromSuperview();
        part->reset();
    }
    if (helpCancel_)
        helpCancel_->removeFromSuperview();
    // Once helpCancel_ is reset, clickedBtn no longer matches any sender to it.
    helpCancel_.reset();
}

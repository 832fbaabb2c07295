/*
 * Builds the four-row car panel (query area, plate, engine number, frame number) with its
 * violation-query button, and fits the two number fields to a query area's rules. build must run
 * first, because the other field methods find their fields by tag inside the panel it creates.
 * takeArea either keeps the car's stored numbers where they already suit the car's own area or
 * recomputes both fields from the area's rule text. Each field's new text, placeholder and access
 * come from ruleChange, which touches no view, and applyChange writes them. openViolations refuses
 * while a whole-number field is empty; otherwise it pushes the violation screen with a copy of the
 * car.
 */
#include "vehicles/JTCarAreaForm.h"

#include "base/PKBackItem.h"
#include "base/PKScreenLinks.h"
#include "base/PKTheme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cctype>
#include <climits>

using namespace platform;

namespace {

// The system grey of the row separators.
const Color kSeparatorColor = Color::rgb(142, 142, 147, 0.8);

// Counts UTF-8 characters, not bytes; a count at or above the length returns the text whole, e.g.
// "ABC123" with 4 gives "C123".
std::string lastCharacters(const std::string& text, std::size_t count)
{
    auto length = utf8Length(text);
    return count >= length ? text : utf8Substring(text, length - count);
}

}

int JTCarAreaForm::ruleValue(const Text& rule)
{
    // The leading integer of the text, as the server's texts are read;
    // anything else counts as 0, and so does a negative count, which would
    // ask for fewer than no characters.
    const std::string& text = rule.str();
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        // Checked after each digit, so the long long never overflows: "9999999999" returns INT_MAX
        // at its tenth digit, while " 6" gives 6 and "-3" gives 0.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return negative ? 0 : static_cast<int>(value);
}

// Rules are "100" (the whole number), "0" (not needed) or a count of trailing characters; any
// other text is read through ruleValue.
JTCarAreaForm::FieldChange JTCarAreaForm::ruleChange(Variant variant, Number number, const Text& rule, const std::string& stored)
{
    using Content = FieldChange::Content;
    using Access = FieldChange::Access;
    const bool check = variant == Variant::CarCheck;
    const bool frame = number == Number::Frame;
    const std::string whole = frame ? kWholeFrameNo : kWholeEngineNo;
    const auto length = utf8Length(stored);
    // Where the car check takes a field out of the user's hands.
    const Access cut = check ? Access::ReadOnly : Access::Keep;

    // A rule that needs a number fills its field from the car's stored one,
    // never from what an earlier area left there: after an area that needs
    // no frame number the field is empty, and keeping it would send the
    // query without the number the car has.
    if (rule == "100") {
        // A stored frame number shorter than kWholeFrameLength is not shown, so the user types the
        // whole one.
        if (frame && length < JTCarHouseModel::kWholeFrameLength)
            return { Content::Clear, {}, whole, Access::Open };
        if (frame || check)
            return { Content::Show, stored, whole, Access::Open };
        // Outside the car check, a "100" engine rule empties the field instead of showing the
        // stored number.
        return { Content::Clear, {}, whole, Access::Open };
    }
    if (rule == "0")
        return { Content::Clear, {}, std::string(frame ? kNoFrameNo : kNoEngineNo), cut };
    // In the car check an empty rule shows the stored number like "100", but without the frame
    // length check.
    if (check && rule.empty())
        return { Content::Show, stored, whole, Access::Open };
    const auto count = static_cast<std::size_t>(ruleValue(rule));
    // Count 0 comes from an empty rule outside the car check, or from text with no positive
    // leading number. An empty stored number then gets the default change; otherwise the field is
    // emptied and its placeholder is kept.
    if (count == 0)
        return length == 0 ? FieldChange {} : FieldChange { Content::Show, {}, std::nullopt, cut };
    const char* ask = frame ? "请输入车架号后" : (check ? "请输入发动机号后" : "请输入发动机后");
    // The placeholder uses the rule text as written, so rule "6" gives 请输入车架号后6位.
    const std::string lastPart = ask + rule.str() + "位";
    if (length == count)
        return { Content::Show, stored, lastPart, Access::Open };
    if (length < count)
        return { Content::Clear, {}, lastPart, Access::Open };
    // Rule "6" with stored frame "LSVAB12345678" shows "345678"; the car check then closes the
    // field so the cut value stays.
    return { Content::Show, lastCharacters(stored, count), lastPart, cut };
}

JTCarAreaForm::JTCarAreaForm(Variant variant)
    : variant_(variant)
{
}

void JTCarAreaForm::build(const std::shared_ptr<View>& root, std::weak_ptr<TextFieldDelegate> delegate,
    std::function<void()> onChooseArea, std::function<void()> onQuery)
{
    const double width = Screen::mainBounds().width();
    // The panel is four rows tall, and dealBtn_ is placed 40 points below its bottom edge.
    carInfoView_ = std::make_shared<View>(Rect { 0, kPanelY, width, 4 * kRowHeight });
    carInfoView_->setBackgroundColor(Color::white());
    root->addSubview(carInfoView_);

    // The invisible button lies under the area field, which takes no
    // touches, so the whole row opens the chooser.
    carCategory_ = std::make_shared<Button>(Rect { 20, 0, width - 40, kRowHeight });
    // The chooser button is added before the rows, so the labels and fields lie above it.
    carCategory_->addTarget(ControlEvent::TouchUpInside, std::move(onChooseArea));
    carInfoView_->addSubview(carCategory_);

    const char* titles[] = { "查询地区", "车牌号码", "发动机号", "车架号" };
    for (int row = 0; row < 4; ++row)
        addRow(row, titles[row], delegate);

    auto arrow = std::make_shared<ImageView>(Rect { width - 15, 19, 7, 12 });
    arrow->setImage(Image::named("user_00"));
    carInfoView_->addSubview(arrow);

    dealBtn_ = std::make_shared<Button>(Rect { 10, carInfoView_->maxY() + 40, width - 20, 40 });
    dealBtn_->setTitle("违章查询");
    dealBtn_->setTitleColor(Color::white());
    dealBtn_->titleLabel()->setFont(Font::system(15));
    dealBtn_->setBackgroundColor(kThemeColor);
    dealBtn_->setCornerRadius(3);
    dealBtn_->addTarget(ControlEvent::TouchUpInside, std::move(onQuery));
    root->addSubview(dealBtn_);
}

void JTCarAreaForm::addRow(int row, const std::string& title, std::weak_ptr<TextFieldDelegate> delegate)
{
    const double width = Screen::mainBounds().width();
    // Each field's tag is kAreaTag plus its row, which is how field() and the named tags find it.
    const double y = row * kRowHeight;
    auto label = std::make_shared<Label>(Rect { 20, y, 60, kRowHeight });
    label->setText(title);
    label->setTextColor(Color::black());
    label->setFont(Font::system(14));
    carInfoView_->addSubview(label);

    auto field = std::make_shared<TextField>(Rect { width - 190, y, 170, kRowHeight });
    field->setTextColor(Color::black());
    field->setFont(Font::system(14));
    field->setTextAlignment(TextAlignment::Right);
    field->setTag(kAreaTag + row);
    field->setKeyboardType(KeyboardType::EmailAddress);
    field->setReturnKeyType(ReturnKeyType::Done);
    field->setDelegate(delegate);
    // Every field starts closed to touch; in this file only applyChange opens one, and the area
    // field stays closed so its touches reach the chooser button.
    field->setUserInteractionEnabled(false);
    if (row == 0)
        field->setPlaceholder("请选择查询地区");
    carInfoView_->addSubview(field);

    // Separators sit on the top edge of rows 1 to 3, none above the area row.
    if (row > 0) {
        auto line = std::make_shared<View>(Rect { 20, y, width - 20, 1 });
        line->setBackgroundColor(kSeparatorColor);
        carInfoView_->addSubview(line);
    }
}

std::shared_ptr<TextField> JTCarAreaForm::field(int tag) const
{
    // Returns null before build, or when the tagged view is not a text field.
    if (!carInfoView_)
        return nullptr;
    return std::dynamic_pointer_cast<TextField>(carInfoView_->viewWithTag(tag));
}

void JTCarAreaForm::showCar(const JTMyCarListModel& car)
{
    if (!carInfoView_)
        return;
    field(kAreaTag)->setText(car.QueryProvince.str());
    field(kPlateTag)->setText(car.CarNo.str());
    showStoredNumbers(car);
}

void JTCarAreaForm::showStoredNumbers(const JTMyCarListModel& car)
{
    if (!carInfoView_)
        return;
    auto show = [](TextField& field, const Text& number, const char* empty) {
        field.setText(number.str());
        // An empty stored number gets the not-needed placeholder; a non-empty one keeps whatever
        // placeholder the field had.
        if (number.empty())
            field.setPlaceholder(empty);
    };
    show(*field(kEngineTag), car.CarEngineNo, kNoEngineNo);
    show(*field(kFrameTag), car.CarFrameNo, kNoFrameNo);
}

// Puts the number fields back as build left them (no keyboard, no placeholder, closed) before
// showing the car, so no earlier area's rule lingers.
void JTCarAreaForm::resetToCar(const JTMyCarListModel& car)
{
    if (!carInfoView_)
        return;
    for (int tag : { kEngineTag, kFrameTag }) {
        auto number = field(tag);
        number->resignFirstResponder();
        number->setPlaceholder({});
        number->setUserInteractionEnabled(false);
    }
    showCar(car);
}

void JTCarAreaForm::applyRules(const JTCarHouseModel& area, const JTMyCarListModel& car)
{
    if (!carInfoView_)
        return;
    // Frame first, then engine; each field is computed from the car's stored number, not from the
    // field's current text.
    applyChange(*field(kFrameTag), ruleChange(variant_, Number::Frame, area.frameno, car.CarFrameNo.str()));
    applyChange(*field(kEngineTag), ruleChange(variant_, Number::Engine, area.engineno, car.CarEngineNo.str()));
}

bool JTCarAreaForm::isCarsOwnArea(const JTCarHouseModel& area, const JTMyCarListModel& car)
{
    // Matches by carorg when the car stores one, otherwise by query province.
    if (!car.carorg.empty())
        return area.carorg == car.carorg;
    return area.province == car.QueryProvince;
}

void JTCarAreaForm::applyOwnRules(const JTCarHouseModel& area, const JTMyCarListModel& car)
{
    if (!carInfoView_)
        return;
    // The stored numbers as the screen first showed them: what another
    // area asked for no longer stands under them.
    for (int tag : { kEngineTag, kFrameTag })
        field(tag)->setPlaceholder({});
    showStoredNumbers(car);
    // Whether the stored number can go to the area as it is.
    auto fits = [this](Number number, const Text& rule, const std::string& stored) {
        const auto length = utf8Length(stored);
        const bool frame = number == Number::Frame;
        if (rule == "100" || (rule.empty() && variant_ == Variant::CarCheck))
            return length >= (frame ? JTCarHouseModel::kWholeFrameLength : JTCarHouseModel::kWholeEngineLength);
        return length == static_cast<std::size_t>(ruleValue(rule)) || ruleValue(rule) == 0;
    };
    const struct {
        Number number;
        int tag;
        const Text& rule;
        const Text& stored;
    } numbers[] = { { Number::Frame, kFrameTag, area.frameno, car.CarFrameNo }, { Number::Engine, kEngineTag, area.engineno, car.CarEngineNo } };
    for (const auto& n : numbers) {
        // Only a stored number that does not fit is recomputed; a fitting one keeps its text with
        // a cleared placeholder.
        if (!fits(n.number, n.rule, n.stored.str()))
            applyChange(*field(n.tag), ruleChange(variant_, n.number, n.rule, n.stored.str()));
    }
}

JTCarAreaForm::QueryArea JTCarAreaForm::takeArea(const JTCarHouseModel& area, const JTMyCarListModel& car)
{
    if (isCarsOwnArea(area, car)) {
        applyOwnRules(area, car);
        // For its own area the caller gets the car's stored province and carorg rather than the
        // row's.
        return { car.QueryProvince, car.carorg };
    }
    applyRules(area, car);
    return { area.province, area.carorg };
}

void JTCarAreaForm::takeLocatedArea(const RecordList<JTCarHouseModel>& areas, const std::string& province, const std::string& carorg,
    const JTMyCarListModel& car)
{
    // The province is shown even when no cached row matches; the number fields then stay as they
    // were.
    field(kAreaTag)->setText(province);
    if (auto row = JTCarHouseModel::rowOfQueryArea(areas, province, carorg))
        takeArea(*row, car);
}

void JTCarAreaForm::applyChange(TextField& field, const FieldChange& change)
{
    using Content = FieldChange::Content;
    using Access = FieldChange::Access;
    // A default content keeps the text, a missing placeholder keeps the placeholder, and Keep
    // leaves the field's access unchanged.
    if (change.content == Content::Clear)
        field.setText({});
    else if (change.content == Content::Show)
        field.setText(change.text);
    if (change.placeholder)
        field.setPlaceholder(*change.placeholder);
    if (change.access == Access::Open) {
        field.setUserInteractionEnabled(true);
    } else if (change.access == Access::ReadOnly) {
        // A field closed while it is being typed into gives up the keyboard.
        field.resignFirstResponder();
        field.setUserInteractionEnabled(false);
    }
}

std::optional<std::string> JTCarAreaForm::queryRefusal() const
{
    if (!carInfoView_)
        return std::nullopt;
    auto engine = field(kEngineTag);
    // Only an empty field that asks for the whole number refuses; the engine is checked first, so
    // with both empty its message shows.
    if (engine->text().empty() && engine->placeholder() == kWholeEngineNo)
        return std::string(kWholeEngineNo);
    auto frame = field(kFrameTag);
    if (frame->text().empty() && frame->placeholder() == kWholeFrameNo)
        return std::string(kWholeFrameNo);
    return std::nullopt;
}

std::shared_ptr<JTMyCarListModel> JTCarAreaForm::queryCar(const JTMyCarListModel& car, const std::optional<QueryArea>& area) const
{
    // A fresh copy leaves the stored car untouched; the typed numbers replace its own only after
    // build, and a given area replaces its area.
    auto query = std::make_shared<JTMyCarListModel>(car);
    if (carInfoView_) {
        query->CarFrameNo = Text(field(kFrameTag)->text());
        query->CarEngineNo = Text(field(kEngineTag)->text());
    }
    if (area) {
        query->QueryProvince = area->province;
        query->carorg = area->carorg;
    }
    return query;
}

void JTCarAreaForm::openViolations(ViewController& screen, const JTMyCarListModel& car, const std::optional<QueryArea>& area) const
{
    // A refusal shows as an error and nothing is pushed.
    if (auto refusal = queryRefusal()) {
        HUD::showError(*refusal);
        return;
    }
    auto violations = PKScreenLinks::follow(PKScreenLinks::carViolations, queryCar(car, area));
    PKBackItem::installOn(screen);
    // The push happens only when the screen is in a navigation stack and the link produced a
    // screen; the back item is installed either way.
    if (auto stack = screen.navigationController(); stack && violations)
        stack->pushViewController(violations, true);
}

void JTCarAreaForm::observeKeyboard(const std::shared_ptr<void>& owner, const std::shared_ptr<View>& view)
{
    // The view is held weakly; once it is gone, the handlers move nothing.
    liftedView_ = view;
    auto& center = NotificationCenter::defaultCenter();
    // The owner's earlier registrations are removed first, so a second call does not add a second
    // pair of handlers.
    center.removeObserver(owner.get());
    // The handlers capture this, so stopObservingKeyboard must run for the owner before the form
    // is destroyed.
    center.addObserver(owner, Keyboard::kWillShowNotification, nullptr,
        [this](const Notification& notification) { keyboardWillShow(Keyboard::animationDuration(notification)); });
    center.addObserver(owner, Keyboard::kWillHideNotification, nullptr,
        [this](const Notification& notification) { keyboardWillHide(Keyboard::animationDuration(notification)); });
}

void JTCarAreaForm::stopObservingKeyboard(const void* owner)
{
    NotificationCenter::defaultCenter().removeObserver(owner);
}

// The view goes up once: moving between the two number fields posts another
// will-show while the keyboard stays.
void JTCarAreaForm::keyboardWillShow(double duration)
{
    auto view = liftedView_.lock();
    if (!view || keyboardShow_)
        return;
    keyboardShow_ = true;
    // The view lifts by kKeyboardLift over the keyboard's own animation duration.
    View::animate(duration, [view] { view->setY(-kKeyboardLift); });
}

void JTCarAreaForm::keyboardWillHide(double duration)
{
    auto view = liftedView_.lock();
    // Lowers only a view that this form lifted.
    if (!view || !keyboardShow_)
        return;
    keyboardShow_ = false;
    View::animate(duration, [view] { view->setY(0); });
}

/*
 * Builds the violation-handling order screen and carries its data from load to payment. On load it
 * fills the order parameters from the account and the car, copies the opener's violation records
 * into the list, builds the header with the speed button and price labels, and serializes the
 * records into the order's Data and Fee. The speed sheet switches between normal and urgent
 * processing, which rewrites the labels, the discounted total and the parameters' Speed and Extra.
 * The pay button checks the driving licence, the discount factor and the amount, creates the order
 * on the server, then pushes the payment screen with that total.
 */
#include "services/JTDealEndorsementsVC.h"

#include "base/JTPricesTool.h"
#include "base/PKReplyText.h"
#include "base/KLAccountTool.h"
#include "base/PKBackItem.h"
#include "base/PKExtension.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "payment/KMGoToPayVC.h"
#include "services/JTEndorsementsListModel.h"
#include "services/JTServiceForm.h"
#include "vehicles/JTDriveLicenceVC.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

using namespace platform;

namespace {

const Color kDealEndorsementsDarkGrey { 0.2, 0.2, 0.2, 1 };
const Color kDealEndorsementsGrey { 0.5, 0.5, 0.5, 1 };
const Color kLineGrey { 0.85, 0.85, 0.85, 1 };
const Color kBandGrey { 0.94, 0.94, 0.94, 1 };

// The last 50 pt of this height hold the grey "罚单列表" band, from y 200 to 250.
constexpr double kHeaderHeight = 250;
// The list is shortened by this, so the 40 pt pay button placed 50 pt above the bottom sits
// beneath it with 10 pt to spare.
constexpr double kPayAreaHeight = 50;
constexpr const char* kNormalTitle = "普通处理(2天) >";
constexpr const char* kUrgentTitle = "加急处理(1天) >";
constexpr const char* kProcessingNote = "上海机动车及非上海牌照的机动车在上海违章处理时间2个工作日，外地车牌在外地违章，处理时间3-5天";

std::shared_ptr<Label> makeLabel(Rect frame, const std::string& text, double size, Color color)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::system(size));
    label->setTextColor(color);
    return label;
}

// A half-point separator inset 10 pt on each side, so a 375 pt width gives a 355 pt line.
std::shared_ptr<View> makeLine(double y, double width)
{
    auto line = std::make_shared<View>(Rect { 10, y, width - 20, 0.5 });
    line->setBackgroundColor(kLineGrey);
    return line;
}

// The first `count` Unicode characters of a UTF-8 text.
std::string prefixCharacters(const std::string& text, std::size_t count)
{
    // Each step moves past one lead byte, then past its continuation bytes, so the cut always
    // falls on a character boundary; a count larger than the text's characters returns the whole
    // text, and an empty text returns empty.
    std::size_t index = 0;
    for (std::size_t seen = 0; index < text.size() && seen < count; ++seen) {
        ++index;
        // A byte of the form 10xxxxxx continues the character before it.
        while (index < text.size() && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80)
            ++index;
    }
    return text.substr(0, index);
}

// A new cell is built for every row, with no reuse; its four lines sit at y 8, 30, 52 and 74 of
// the 100 pt row.
std::shared_ptr<TableViewCell> makeViolationCell(const JTEndorsementsListModel& record, const std::string& number)
{
    auto cell = std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    double width = Screen::mainBounds().size.width;

    content->addSubview(makeLabel({ 10, 8, 140, 20 }, "违章 " + number, 14, kDealEndorsementsDarkGrey));
    // Only the first 19 characters of the time are shown; anything after them is cut.
    auto time = makeLabel({ width - 140, 8, 130, 20 }, prefixCharacters(record.time, 19), 12, kDealEndorsementsGrey);
    time->setTextAlignment(TextAlignment::Right);
    // The time is right-aligned, so the clock stands 3 pt left of where its
    // text begins (as on the violation list), not of the label's box.
    double timeWidth = std::min(time->width(), PKExtension::sizeWithFont(time->text(), time->font(), { 0, 0 }).width);
    auto clock = std::make_shared<ImageView>();
    clock->setImage(Image::named("time_00"));
    // Worked: with a 130 pt label ending at width - 10 and a 100 pt text, the 12 pt clock starts
    // at width - 10 - 100 - 3 - 12.
    clock->setFrame({ time->maxX() - timeWidth - 3 - 12, time->y() + (time->height() - 12) / 2, 12, 12 });
    content->addSubview(clock);
    content->addSubview(time);

    content->addSubview(makeLabel({ 10, 30, 100, 20 }, "罚款金额", 13, kDealEndorsementsGrey));
    auto fine = makeLabel({ width - 160, 30, 150, 20 }, "￥ " + record.price.str(), 13, kThemeColor);
    fine->setTextAlignment(TextAlignment::Right);
    content->addSubview(fine);

    content->addSubview(makeLabel({ 10, 52, 100, 20 }, "扣分", 13, kDealEndorsementsGrey));
    auto score = makeLabel({ width - 160, 52, 150, 20 }, record.score.str() + " 分", 13, kThemeColor);
    score->setTextAlignment(TextAlignment::Right);
    content->addSubview(score);

    // The address label is as wide as its text plus 5 pt, not bounded by the screen.
    double addressWidth = PKExtension::sizeWithFont(record.address, Font::system(14), { 0, 0 }).width + 5;
    content->addSubview(makeLabel({ 10, 74, addressWidth, 20 }, record.address, 14, kDealEndorsementsDarkGrey));
    return cell;
}

// A violation's number on the wire and on its ticket: the row the user saw
// it on in the list, or the record's own number when it came from elsewhere.
std::string numberAt(const std::vector<std::shared_ptr<JTEndorsementsListModel>>& list, const std::vector<int>& rows, std::size_t index)
{
    // An entry in `rows` wins; past its end the record's own illegalid is used, and a null or
    // missing record gives an empty text.
    if (index < rows.size())
        return std::to_string(rows[index]);
    const auto& record = index < list.size() ? list[index] : nullptr;
    return record ? record->illegalid.str() : std::string();
}

}

std::string JTDealEndorsementsVC::dataForEndorsements(const std::vector<std::shared_ptr<JTEndorsementsListModel>>& list, Money& fines,
    const std::vector<int>& rows)
{
    // Reset first, so a Money the caller reuses does not carry an earlier sum.
    fines = Money();
    auto array = Json::array();
    for (std::size_t index = 0; index < list.size(); ++index) {
        const auto& record = list[index];
        // A null record is skipped, but the index still advances, so `rows` stays aligned with
        // positions in `list`.
        if (!record)
            continue;
        // Missing fields become empty text on the shared records, so the opener sees them filled
        // too.
        for (Text* text : { &record->illegalid, &record->time, &record->address, &record->content, &record->score, &record->legalnum }) {
            if (!text->hasValue())
                *text = "";
        }
        // A missing price becomes "0" and adds nothing to the fines.
        if (!record->price.hasValue())
            record->price = "0";
        array.push_back({
            { "illegalid", numberAt(list, rows, index) },
            { "time", record->time.str() },
            { "address", record->address.str() },
            { "content", record->content.str() },
            { "score", record->score.str() },
            { "legalnum", record->legalnum.str() },
            { "price", record->price.str() },
        });
        // Worked: fines "200.5元" and "50" parse to 200.5 and 50, keep 200 and 50, and sum to 250
        // yuan.
        fines += Money::fromYuan(Money::parseLeading(record->price.str()).wholeYuan());
    }
    // Text from the violation query may hold broken UTF-8; it is replaced
    // rather than allowed to throw out of the screen.
    auto text = array.dump(4, ' ', false, Json::error_handler_t::replace);
    // The pretty dump is flattened by dropping every newline, carriage return, tab and space,
    // including those inside values, so an address "A B" goes out as "AB".
    for (char removed : { '\n', '\r', '\t', ' ' })
        std::erase(text, removed);
    return text;
}

void JTDealEndorsementsVC::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();
    // setupParam must come before setupHeader, whose default of normal processing writes Speed and
    // Extra into param_; buildOrderData also needs param_.
    setupTable();
    setupParam();
    for (auto& record : endorsementsArr_)
        dataArray().emplace_back(record);
    setupHeader();
    setupPayButton();
    checkDriveLicenseOnLoad();
    buildOrderData();
    tableView()->reloadData();
}

void JTDealEndorsementsVC::setupTable()
{
    // Pull-to-refresh is removed: the list is fixed to what the opener passed.
    if (auto header = refreshHeader())
        header->remove();
    if (auto footer = refreshFooter())
        footer->remove();
    auto table = tableView();
    table->setRowHeight(100);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    table->setAllowsSelection(false);
}

void JTDealEndorsementsVC::viewWillLayoutSubviews()
{
    PKTableViewVC::viewWillLayoutSubviews();
    auto bounds = view()->bounds();
    auto listFrame = bounds;
    listFrame.size.height -= kPayAreaHeight;
    tableView()->setFrame(listFrame);
    goToPayBtn_->setFrame({ 10, bounds.size.height - 50, bounds.size.width - 20, 40 });
}

void JTDealEndorsementsVC::setupParam()
{
    // A param given with setParam before load is kept and only filled in.
    if (!param_)
        param_ = std::make_shared<JTTrafficOrderParam>();
    auto account = KLAccountTool::GetAccount();
    // Without an account the UserID is left empty.
    param_->UserID = account ? account->UserID : Text();
    param_->Speed = "1";
    param_->Extra = "0";
    if (!carModel_)
        return;
    const std::string& plate = carModel_->CarNo;
    // The plate is split at its first character: "沪A12345" gives lsprefix "沪" and Isnum "A12345";
    // substr counts the prefix's bytes, so a multibyte province is cut whole. An empty plate gives
    // two empty texts.
    auto province = prefixCharacters(plate, 1);
    param_->lsprefix = province;
    param_->Isnum = plate.substr(province.size());
    param_->Usercarid = carModel_->CarID;
}

void JTDealEndorsementsVC::setupHeader()
{
    double width = Screen::mainBounds().size.width;
    auto header = std::make_shared<View>(Rect { 0, 0, width, kHeaderHeight });
    header->setBackgroundColor(Color::white());

    header->addSubview(makeLabel({ 10, 10, 100, 30 }, "处理类型", 15, kDealEndorsementsDarkGrey));
    dealCategory_ = std::make_shared<Button>(Rect { width - 170, 10, 160, 30 });
    dealCategory_->setTitleColor(kDealEndorsementsGrey, ControlState::Normal);
    dealCategory_->addTarget(ControlEvent::TouchUpInside, *this, &JTDealEndorsementsVC::showSpeedSheet);
    header->addSubview(dealCategory_);
    header->addSubview(makeLine(50, width));

    header->addSubview(makeLabel({ 10, 60, 80, 30 }, "处理时间", 15, kDealEndorsementsDarkGrey));
    auto note = makeLabel({ 90, 60, width - 100, 0 }, kProcessingNote, 12, kDealEndorsementsGrey);
    note->setTextAlignment(TextAlignment::Right);
    note->setNumberOfLines(0);
    // The note wraps within width - 100 and its label takes the measured height.
    note->setHeight(PKExtension::sizeWithFont(kProcessingNote, Font::system(12), { width - 100, 0 }).height);
    header->addSubview(note);
    header->addSubview(makeLine(140, width));

    auto factor = JTServiceForm::discountFactor();
    // Without a readable factor the title is a plain "总金额".
    auto totalTitle = factor ? "总金额(" + factor->tenfoldText() + "折)" : std::string("总金额");
    header->addSubview(makeLabel({ 10, 150, 140, 30 }, totalTitle, 15, kDealEndorsementsDarkGrey));
    // The detail starts with zero width at the right margin and stays hidden until urgent
    // processing is chosen.
    priceDetail_ = makeLabel({ width - 10, 150, 0, 30 }, "", 12, kDealEndorsementsGrey);
    totalPrice_ = makeLabel({ width - 130, 150, 120, 30 }, "", 16, kThemeColor);
    totalPrice_->setTextAlignment(TextAlignment::Right);
    header->addSubview(priceDetail_);
    header->addSubview(totalPrice_);

    auto band = std::make_shared<View>(Rect { 0, kHeaderHeight - 50, width, 50 });
    band->setBackgroundColor(kBandGrey);
    band->addSubview(makeLabel({ 10, 10, 200, 30 }, "罚单列表", 15, kDealEndorsementsDarkGrey));
    header->addSubview(band);

    tableView()->setTableHeaderView(header);
    // Normal processing is the default: this sets the button title, the total and the parameters.
    applyNormalProcessing();
}

void JTDealEndorsementsVC::setupPayButton()
{
    goToPayBtn_ = std::make_shared<Button>();
    goToPayBtn_->setTitle("去支付", ControlState::Normal);
    goToPayBtn_->setTitleColor(Color::white(), ControlState::Normal);
    goToPayBtn_->titleLabel()->setFont(Font::system(15));
    goToPayBtn_->setBackgroundColor(kThemeColor);
    goToPayBtn_->setCornerRadius(3);
    goToPayBtn_->addTarget(ControlEvent::TouchUpInside, *this, &JTDealEndorsementsVC::goToPay);
    view()->addSubview(goToPayBtn_);
}

void JTDealEndorsementsVC::checkDriveLicenseOnLoad()
{
    auto account = KLAccountTool::GetAccount();
    // Only an account whose flag reads exactly "0" is warned; no account means no warning.
    if (account && account->HaveDriveLicense.str() == "0")
        HUD::showError("您还没有添加驾驶证资料，无法使用违章处理功能");
}

void JTDealEndorsementsVC::buildOrderData()
{
    // Fee is the sum of each fine's whole yuan, as the operator's server
    // checks it; the amount paid is the exact total (total_), which the
    // server bills from its own records.
    Money fines;
    param_->Data = dataForEndorsements(endorsementsArr_, fines, rowNumbers_);
    param_->Fee = fines.formatWholeYuan();
}

void JTDealEndorsementsVC::showSpeedSheet()
{
    auto sheet = AlertController::create("是否选择加急处理", "", AlertControllerStyle::ActionSheet);
    sheet->addAction({ "加急处理", AlertActionStyle::Default, weakAction(*this, &JTDealEndorsementsVC::applyUrgentProcessing) });
    sheet->addAction({ "普通处理", AlertActionStyle::Default, weakAction(*this, &JTDealEndorsementsVC::applyNormalProcessing) });
    sheet->addAction({ "取消", AlertActionStyle::Cancel, {} });
    presentViewController(sheet, true, {});
}

void JTDealEndorsementsVC::applyNormalProcessing()
{
    priceDetail_->setHidden(true);
    dealCategory_->setTitle(kNormalTitle, ControlState::Normal);
    showTotal(Money::parseLeading(money_.str()));
    // The total's box is pinned to the right margin, since the hidden detail takes no space.
    totalPrice_->setX(Screen::mainBounds().size.width - 10 - totalPrice_->width());
    param_->Speed = "1";
    param_->Extra = "0";
}

void JTDealEndorsementsVC::applyUrgentProcessing()
{
    double width = Screen::mainBounds().size.width;
    // The surcharge is read from the shared price tool each time urgent is chosen.
    const Text& surcharge = JTPricesTool::sharedInstance()->PriceOrderAdd;
    priceDetail_->setText("(+" + surcharge.str() + "元加急费)");
    double detailWidth = PKExtension::sizeWithFont(priceDetail_->text(), priceDetail_->font(), { 0, 0 }).width;
    // The detail is sized to its text and pinned to the right margin; the total is placed just
    // left of it below.
    priceDetail_->setFrame({ width - 10 - detailWidth, priceDetail_->y(), detailWidth, priceDetail_->height() });
    priceDetail_->setHidden(false);
    dealCategory_->setTitle(kUrgentTitle, ControlState::Normal);
    // The same exact fine total as normal processing, plus the surcharge.
    auto undiscounted = Money::parseLeading(money_.str()) + JTServiceForm::priceValue(surcharge);
    showTotal(undiscounted);
    totalPrice_->setX(priceDetail_->x() - totalPrice_->width());
    param_->Speed = "2";
    // Extra carries the surcharge text unchanged; normal processing sets it back to "0".
    param_->Extra = surcharge;
}

// The total as it will be billed; with a member factor that cannot be read,
// no price at all: the order would be refused.
void JTDealEndorsementsVC::showTotal(Money undiscounted)
{
    auto factor = JTServiceForm::discountFactor();
    // Without a factor total_ is a zero Money and the label shows the no-price text.
    total_ = factor ? JTServiceForm::discounted(*factor, undiscounted) : Money();
    totalPrice_->setText(factor ? JTServiceForm::yenText(total_) : std::string(JTServiceForm::kNoDiscountedPriceText));
}

void JTDealEndorsementsVC::goToPay()
{
    // The checks run in this order: a missing licence opens the licence screen and stops before
    // the price checks.
    auto account = KLAccountTool::GetAccount();
    if (account && account->HaveDriveLicense.str() == "0") {
        JTServiceForm::openDriveLicence(*this, "您还没有添加驾驶证资料，请添加驾驶证资料");
        return;
    }
    if (!JTServiceForm::discountFactor()) {
        HUD::showError(JTServiceForm::kUnreadableDiscountText);
        return;
    }
    if (!KMGoToPayVC::isPayable(total_)) {
        HUD::showError(KMGoToPayVC::kUnpayableText);
        return;
    }
    HUD::showProgress("正在生成订单", HUDMaskType::Black);
    auto self = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        "GenerateTrafficOrder.ashx", param_->toParams(),
        [self](const Json& result, int code) {
            // A success without an order number is no order: there is
            // nothing to pay.
            auto orderNo = code == 1 ? PKReplyText::orderNumberOf(result) : std::nullopt;
            if (orderNo)
                self->orderCreated(*orderNo);
            else
                HUD::showError("违章处理订单下单失败");
        },
        [](const HttpError&) { HUD::showError("违章处理订单下单失败"); });
}

void JTDealEndorsementsVC::orderCreated(const std::string& orderNo)
{
    // The amount paid is the total the user saw.
    auto pay = std::make_shared<KMGoToPayVC>();
    // The total_ from the speed last chosen, since each choice recomputes it.
    pay->setAllPrice(total_);
    pay->setOrderNo(orderNo);
    // This form's order kind is "1"; the temporary licence form passes "2".
    pay->setCategoryID("1");
    if (auto navigation = navigationController())
        navigation->pushViewController(pay, true);
    // Installed after the push, so the payment screen shows this screen's back item.
    PKBackItem::installOn(*this);
    HUD::showSuccess("违章处理订单下单成功");
}

std::string JTDealEndorsementsVC::violationNumber(std::size_t index) const
{
    return numberAt(endorsementsArr_, rowNumbers_, index);
}

std::shared_ptr<TableViewCell> JTDealEndorsementsVC::cellForRow(TableView&, IndexPath indexPath)
{
    // The same row index picks the record and its "违章 n" number.
    auto index = static_cast<std::size_t>(indexPath.row);
    auto record = rowAt<JTEndorsementsListModel>(index);
    // A row without a record shows an empty cell.
    if (!record)
        return std::make_shared<TableViewCell>();
    return makeViolationCell(*record, violationNumber(index));
}

#include "services/JTEndorsementsVC.h"

#include "base/PKTheme.h"
#include "services/JTAddDriverCardVC.h"
#include "services/JTDealEndorsementsVC.h"
#include "services/JTEndorsementsDetailVC.h"
#include "base/FHMessageTool.h"
#include "base/PKBackItem.h"
#include "base/PKConfig.h"
#include "base/PKExtension.h"
#include "base/PKListReply.h"
#include "base/PKRequestTool.h"
#include "platform/foundation/Money.h"
#include "platform/runtime/Log.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <optional>

using namespace platform;

namespace {

constexpr Color kEndorsementsDarkGrey { 0.33, 0.34, 0.34, 1 };
constexpr Color kEndorsementsGrey { 0.5, 0.5, 0.5, 1 };
constexpr std::size_t kShownTimeLength = 19;
// Where the query's reply holds its rows: {"result": {"list": [...]}}.
constexpr std::string_view kListPath[] = { "result", "list" };

// `status` read as an integer: a number, or a text that is an integer.
// Nothing when it is missing or of another kind: such a reply is not the
// query's answer, and must not read as one that found nothing.
std::optional<long long> statusOf(const Json& reply)
{
    auto it = reply.find("status");
    if (it == reply.end())
        return std::nullopt;
    if (it->is_number()) {
        double value = it->get<double>();
        return std::isfinite(value) && std::fabs(value) < 9e15 ? static_cast<long long>(value) : 1;
    }
    if (!it->is_string())
        return std::nullopt;
    const auto& text = it->get_ref<const std::string&>();
    std::size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() == start || text.size() - start > 15)
        return std::nullopt;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    return integerValue(text);
}

// The server's usual envelope answers for a handler that failed: its Code
// other than 1 says so, whatever else the reply holds.
bool isRefusalEnvelope(const Json& reply)
{
    auto code = reply.find("Code");
    if (code == reply.end())
        return false;
    if (code->is_number_integer() || code->is_number_unsigned())
        return code->get<long long>() != 1;
    if (code->is_string())
        return code->get_ref<const std::string&>() != "1";
    return true;
}

std::string textMember(const Json& object, const char* name)
{
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The message for a reply without a result: the server's own, else ours.
std::string messageOf(const Json& reply)
{
    auto message = textMember(reply, "msg");
    return message.empty() ? std::string(JTEndorsementsVC::kNoDataText) : message;
}

// The message for a failed query: the server's own reason when it gives
// one, else ours; never the text of a query that found nothing. The usual
// envelope's Result is a reason only beside a refusing Code: with Code 1 it
// is a payload of some other handler, nothing to show the user.
std::string failureOf(const Json& reply)
{
    for (const char* name : { "msg", "Result" }) {
        if (std::string_view(name) == "Result" && !isRefusalEnvelope(reply))
            continue;
        auto message = textMember(reply, name);
        if (message.find_first_not_of(" \t\r\n") != std::string::npos)
            return message;
    }
    return JTEndorsementsVC::kQueryFailedText;
}

std::string describeChosen(const std::vector<int>& chosen)
{
    std::string text = "(";
    for (std::size_t i = 0; i < chosen.size(); ++i)
        text += (i ? ", " : "") + std::to_string(chosen[i]);
    return text + ")";
}

}

// Cell.

JTEndorsementsTableViewCell::JTEndorsementsTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    auto content = contentView();
    double width = Screen::mainBounds().width();

    choice_ = std::make_shared<Button>(Rect { 17, 22, 25, 25 });
    choice_->setImage(Image::named("add_02"), ControlState::Normal);
    choice_->setImage(Image::named("add_01"), ControlState::Selected);
    content->addSubview(choice_);

    numberLabel_ = std::make_shared<Label>(Rect { choice_->maxX() + 17, 15, 100, 20 });
    numberLabel_->setFont(Font::system(14));
    numberLabel_->setTextColor(kEndorsementsDarkGrey);
    content->addSubview(numberLabel_);

    timeLabel_ = std::make_shared<Label>(Rect { width - 10 - 130, 15, 130, 20 });
    timeLabel_->setFont(Font::system(12));
    timeLabel_->setTextColor(kEndorsementsGrey);
    content->addSubview(timeLabel_);

    clock_ = std::make_shared<ImageView>(Rect { timeLabel_->x() - 15, 19, 12, 12 });
    clock_->setImage(Image::named("time_00"));
    content->addSubview(clock_);

    addressLabel_ = std::make_shared<Label>(Rect { numberLabel_->x(), 40, 0, 20 });
    addressLabel_->setFont(Font::system(14));
    addressLabel_->setTextColor(kEndorsementsDarkGrey);
    content->addSubview(addressLabel_);
}

std::shared_ptr<JTEndorsementsTableViewCell> JTEndorsementsTableViewCell::cellWithTableView(TableView& tableView)
{
    auto cell = std::dynamic_pointer_cast<JTEndorsementsTableViewCell>(tableView.dequeueReusableCell(kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<JTEndorsementsTableViewCell>();
    cell->tableview = std::static_pointer_cast<TableView>(tableView.shared_from_this());
    return cell;
}

void JTEndorsementsTableViewCell::setModel(std::shared_ptr<JTEndorsementsListModel> model, int number)
{
    model_ = std::move(model);
    if (!model_) {
        numberLabel_->setText({});
        timeLabel_->setText({});
        addressLabel_->setText({});
        return;
    }
    numberLabel_->setText(numberText(number));
    timeLabel_->setText(shortTime(model_->time.str()));
    addressLabel_->setText(model_->address.str());
}

void JTEndorsementsTableViewCell::setAddressWidth(double width)
{
    addressLabel_->setWidth(width);
}

double JTEndorsementsTableViewCell::addressWidthOf(const std::string& address)
{
    return PKExtension::sizeWithFont(address, Font::system(14), Size { 0, 20 }).width + 5;
}

std::string JTEndorsementsTableViewCell::numberText(int number)
{
    return "违章 " + std::to_string(number);
}

void JTEndorsementsTableViewCell::setChosen(bool chosen)
{
    choice_->setSelected(chosen);
}

std::string JTEndorsementsTableViewCell::shortTime(const std::string& time)
{
    return utf8Substring(time, 0, kShownTimeLength);
}

// Screen.

void JTEndorsementsVC::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();
    if (auto footer = refreshFooter())
        footer->remove();
    dataArray().clear();
    addressWidths_.clear();
    chooseNum_.clear();
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    tableView()->registerCellClass<JTEndorsementsTableViewCell>(JTEndorsementsTableViewCell::kReuseIdentifier);
    setupButton();
}

void JTEndorsementsVC::viewDidLayoutSubviews()
{
    PKTableViewVC::viewDidLayoutSubviews();
    bottomBar_.layout(*view(), *tableView());
}

void JTEndorsementsVC::setupButton()
{
    dealBtn_ = bottomBar_.install(*view(), *tableView(), "违章处理", kThemeColor);
    dealBtn_->addTarget(ControlEvent::TouchUpInside, *this, &JTEndorsementsVC::dealCar);
}

void JTEndorsementsVC::viewWillAppear(bool animated)
{
    PKTableViewVC::viewWillAppear(animated);
    ShowFresh(0);
}

void JTEndorsementsVC::loadAgain()
{
    PKTableViewVC::loadAgain();
    ShowFresh(0);
}

void JTEndorsementsVC::BeginFresh(int flag)
{
    if (flag != 0) {
        EndFresh(flag);
        return;
    }
    queryViolations();
}

Params JTEndorsementsVC::queryParams(const JTMyCarListModel& car)
{
    const std::string& plate = car.CarNo.str();
    auto prefix = utf8Substring(plate, 0, 1);
    auto number = utf8Substring(plate, 1);

    Params params;
    params["lsprefix"] = prefix;
    params["lsnum"] = number;
    if (car.CarEngineNo.hasValue())
        params["engineno"] = car.CarEngineNo.str();
    params["lstype"] = car.CarType == "大型车" ? "01" : "02";
    if (car.CarFrameNo.hasValue())
        params["frameno"] = car.CarFrameNo.str();

    // A car without its own area code borrows the cached area of its plate;
    // the car record itself keeps what it had.
    Text carorg = car.carorg;
    if (carorg.empty()) {
        auto areas = FHMessageTool::CarorgOrFrameno(prefix, utf8Substring(number, 0, 1));
        if (!areas.empty())
            carorg = areas.front();
    }
    if (carorg.hasValue())
        params["carorg"] = carorg.str();
    return params;
}

void JTEndorsementsVC::queryViolations()
{
    auto params = queryParams(model_ ? *model_ : JTMyCarListModel {});
    Log::write(describe(params));
    auto screen = sharedSelf(this);
    const unsigned serial = ++querySerial_;
    auto request = HttpRequest::form(ServerBaseURL() + kQueryHandler, params);
    request.maxResponseBytes = PKRequestTool::kMaxReplyBytes;
    HttpClient::send(
        std::move(request),
        [screen, serial](const HttpResponse& response) {
            // An earlier query answering late would put back rows that the
            // later one replaced.
            if (serial != screen->querySerial_)
                return;
            // Only a 2xx text reply counts; JSON declared as such does not.
            auto type = response.mediaType();
            if (response.status < 200 || response.status > 299 || (type != "text/html" && type != "text/plain")) {
                screen->queryDidFail(HttpError { HttpError::Kind::BadStatus, response.status, "the query's reply is no 2xx text" });
                return;
            }
            Json reply;
            std::optional<RecordList<JTEndorsementsListModel>> rows;
            if (response.body.find_first_not_of(" \t\r\n") != std::string::npos) {
                // The rows are read as the text is parsed: a long list costs
                // its records, with no JSON tree of it built and freed on top.
                auto read = PKListReplyReader<JTEndorsementsListModel>::readAt(response.body, kListPath);
                if (read.envelope.is_discarded()) {
                    screen->queryDidFail(HttpError { HttpError::Kind::BadBody, response.status, "the query's reply is not JSON" });
                    return;
                }
                reply = std::move(read.envelope);
                if (read.resultIsList)
                    rows = std::move(read.records);
            }
            screen->queryDidAnswer(reply, std::move(rows));
        },
        [screen, serial](const HttpError& error) {
            if (serial != screen->querySerial_)
                return;
            // The road of every other request's failures: a reply too large
            // is told as such, not as a lost network.
            PKRequestTool::reportFailure([screen](const HttpError& failure) { screen->queryDidFail(failure); }, error);
        });
}

void JTEndorsementsVC::queryDidAnswer(const Json& reply, std::optional<RecordList<JTEndorsementsListModel>> rows)
{
    setLoadSuccess(true);
    EndFresh(0);
    if (!reply.is_object())
        return;
    auto status = statusOf(reply);
    if (!status || isRefusalEnvelope(reply)) {
        HUD::showError(failureOf(reply));
        return;
    }
    // A status other than 0 means the query found nothing usable: that is
    // a failure for the user, so it reads as one.
    if (*status != 0) {
        HUD::showError(messageOf(reply));
        return;
    }
    if (!rows) {
        Log::write(kEmptyResultLog);
        HUD::showSuccess(messageOf(reply));
        return;
    }
    replaceRows(*rows);
}

void JTEndorsementsVC::queryDidFail(const HttpError& error)
{
    EndFresh(0);
    setLoadFailure(error);
}

namespace {

// The same violation in two replies: every field the server sends but the
// number, which the list overwrites with the row number.
bool sameViolation(const JTEndorsementsListModel& a, const JTEndorsementsListModel& b)
{
    return a.time == b.time && a.address == b.address && a.content == b.content && a.legalnum == b.legalnum
        && a.price == b.price && a.score == b.score && a.number == b.number && a.agency == b.agency;
}

}

void JTEndorsementsVC::replaceRows(const RecordList<JTEndorsementsListModel>& records)
{
    std::vector<std::shared_ptr<JTEndorsementsListModel>> ticked;
    for (int index : chooseNum_)
        ticked.push_back(rowAt<JTEndorsementsListModel>(static_cast<std::size_t>(index)));
    setRows(records);
    addressWidths_.clear();
    // Each tick follows its violation to the row it has now, in the order
    // the user ticked; two equal violations take a row each.
    chooseNum_.clear();
    for (const auto& violation : ticked) {
        if (!violation)
            continue;
        for (std::size_t row = 0; row < records.size(); ++row) {
            int index = static_cast<int>(row);
            if (!records[row] || !sameViolation(*records[row], *violation)
                || std::find(chooseNum_.begin(), chooseNum_.end(), index) != chooseNum_.end())
                continue;
            chooseNum_.push_back(index);
            break;
        }
    }
    tableView()->reloadData();
}

void JTEndorsementsVC::choose(const std::shared_ptr<Button>& sender)
{
    if (!sender)
        return;
    int index = sender->tag() - JTEndorsementsTableViewCell::kChoiceTagBase;
    if (sender->isSelected()) {
        sender->setSelected(false);
        std::erase(chooseNum_, index);
    } else {
        sender->setSelected(true);
        if (std::find(chooseNum_.begin(), chooseNum_.end(), index) == chooseNum_.end())
            chooseNum_.push_back(index);
    }
    Log::write(describeChosen(chooseNum_));
}

std::string JTEndorsementsVC::moneyOf(const RecordList<JTEndorsementsListModel>& records)
{
    Money sum;
    for (auto& record : records) {
        if (record)
            sum += Money::parseLeading(record->price.str());
    }
    return sum.format();
}

void JTEndorsementsVC::dealCar()
{
    if (chooseNum_.empty()) {
        HUD::showError(kNothingChosenText);
        return;
    }
    RecordList<JTEndorsementsListModel> chosen;
    // The order names each violation by the row the user ticked it on.
    std::vector<int> rows;
    for (int index : chooseNum_) {
        if (auto record = rowAt<JTEndorsementsListModel>(static_cast<std::size_t>(index))) {
            chosen.push_back(record);
            rows.push_back(index + 1);
        }
    }
    auto money = moneyOf(chosen);
    auto stack = navigationController();
    if (!stack)
        return;
    if (!model_ || model_->CarDLicensePicNo.empty()) {
        // The photo step titles itself and has its own back button.
        auto photo = std::make_shared<JTAddDriverCardVC>(Image::named("login_09"));
        photo->setMoney(money);
        photo->setModel(model_);
        photo->setEndorsementsArr(chosen);
        photo->setRowNumbers(rows);
        stack->pushViewController(photo, true);
        return;
    }
    auto order = std::make_shared<JTDealEndorsementsVC>();
    order->setMoney(money);
    order->setCarModel(model_);
    order->setEndorsementsArr(chosen);
    order->setRowNumbers(rows);
    order->setTitle("处理罚单");
    backItem();
    stack->pushViewController(order, true);
}

void JTEndorsementsVC::backItem()
{
    PKBackItem::installOn(*this);
}

std::shared_ptr<TableViewCell> JTEndorsementsVC::cellForRow(TableView& tableView, IndexPath indexPath)
{
    auto cell = JTEndorsementsTableViewCell::cellWithTableView(tableView);
    int row = indexPath.row;
    auto record = rowAt<JTEndorsementsListModel>(static_cast<std::size_t>(row));
    cell->setModel(record, row + 1);
    // A cell read beyond the screen has no use for the width; one that
    // shows gets it in willDisplayCell.
    auto kept = record ? keptAddressWidth(static_cast<std::size_t>(row), *record) : std::nullopt;
    cell->setAddressWidth(kept.value_or(0));

    auto choice = cell->choice();
    choice->setTag(row + JTEndorsementsTableViewCell::kChoiceTagBase);
    cell->setChosen(std::find(chooseNum_.begin(), chooseNum_.end(), row) != chooseNum_.end());
    choice->removeTargets(ControlEvent::TouchUpInside);
    choice->addTarget(ControlEvent::TouchUpInside, *this, &JTEndorsementsVC::choose);
    return cell;
}

std::optional<double> JTEndorsementsVC::keptAddressWidth(std::size_t row, const JTEndorsementsListModel& record) const
{
    auto kept = addressWidths_.find(row);
    // The order screen fills missing fields of these same records: a row
    // whose address changed is measured again.
    if (kept == addressWidths_.end() || kept->second.address != record.address.str())
        return std::nullopt;
    return kept->second.width;
}

void JTEndorsementsVC::willDisplayCell(TableView&, TableViewCell& cell, IndexPath indexPath)
{
    auto* row = dynamic_cast<JTEndorsementsTableViewCell*>(&cell);
    auto index = static_cast<std::size_t>(indexPath.row);
    auto record = rowAt<JTEndorsementsListModel>(index);
    if (!row || !record)
        return;
    if (auto kept = keptAddressWidth(index, *record)) {
        row->setAddressWidth(*kept);
        return;
    }
    double width = JTEndorsementsTableViewCell::addressWidthOf(record->address.str());
    addressWidths_[index] = { record->address.str(), width };
    row->setAddressWidth(width);
}

bool JTEndorsementsVC::textsForRow(TableView&, IndexPath indexPath, const std::function<void(std::string_view)>& text)
{
    auto record = rowAt<JTEndorsementsListModel>(static_cast<std::size_t>(indexPath.row));
    if (!record)
        return true;
    text(JTEndorsementsTableViewCell::numberText(indexPath.row + 1));
    text(JTEndorsementsTableViewCell::shortTime(record->time.str()));
    text(record->address.str());
    return true;
}

void JTEndorsementsVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (auto record = rowAt<JTEndorsementsListModel>(static_cast<std::size_t>(indexPath.row)))
        showDetail(record, indexPath.row);
}

void JTEndorsementsVC::showDetail(const std::shared_ptr<JTEndorsementsListModel>& record, int row)
{
    auto detail = std::make_shared<JTEndorsementsDetailVC>(TableViewStyle::Grouped);
    detail->setModel(record);
    detail->setRowNumber(row + 1);
    detail->setCarModel(model_);
    detail->setTitle("罚单详情");
    backItem();
    if (auto stack = navigationController())
        stack->pushViewController(detail, true);
}

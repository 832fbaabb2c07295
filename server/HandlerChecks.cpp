#include "server/HandlerChecks.h"

#include "server/Hex.h"

#include "platform/foundation/Money.h"
#include "platform/foundation/Record.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace server::HandlerChecks {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal text with at most `places` decimals as an integer count of
// 10^-places units; nothing for anything else.
std::optional<std::int64_t> scaledOf(const std::string& text, int places, std::int64_t most)
{
    auto point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    if (whole.empty() || whole.size() > 12 || static_cast<int>(fraction.size()) > places)
        return std::nullopt;
    if (point != std::string::npos && fraction.empty())
        return std::nullopt;
    for (char c : whole + fraction) {
        if (!isDigit(c))
            return std::nullopt;
    }
    fraction.append(static_cast<std::size_t>(places) - fraction.size(), '0');
    std::int64_t value = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), value);
    for (int i = 0; i < places; ++i)
        value *= 10;
    std::int64_t decimals = 0;
    std::from_chars(fraction.data(), fraction.data() + fraction.size(), decimals);
    value += decimals;
    if (value > most)
        return std::nullopt;
    return value;
}

}

Record userOf(ScenarioState& state, const HandlerRequest& request)
{
    return state.userWithID(request.text("UserID"));
}

Reply unknownUser()
{
    return Reply::refusal(kUnknownUser);
}

std::string textOf(const Json& record, const char* key)
{
    auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::vector<const UploadedFile*> photosOf(const HandlerRequest& request)
{
    std::vector<const UploadedFile*> photos;
    for (const auto& file : request.files) {
        if (file.name == "img" && !file.bytes.empty())
            photos.push_back(&file);
    }
    return photos;
}

std::string digitsOf(const std::string& text)
{
    std::string digits;
    for (char c : text) {
        if (isDigit(c))
            digits += c;
    }
    return digits;
}

bool isImageCode(const std::string& code)
{
    if (code.empty() || code.size() > kMostImageCodeDigits)
        return false;
    for (char c : code) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

std::string pictureTypeOf(const std::string& bytes)
{
    static const std::string jpeg("\xFF\xD8\xFF", 3);
    static const std::string png("\x89PNG\r\n\x1A\n", 8);
    if (bytes.rfind(jpeg, 0) == 0)
        return "image/jpeg";
    if (bytes.rfind(png, 0) == 0)
        return "image/png";
    return {};
}

bool isPicture(const std::string& bytes)
{
    return !pictureTypeOf(bytes).empty();
}

namespace {

// Characters of UTF-8 text: bytes that do not continue a character.
std::size_t charactersOf(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

bool isImageCodeField(const std::string& name)
{
    return name == "ImageCode" || name == "ImageCode1" || name == "ImageCode2" || name == "Front" || name == "Back";
}

// What the app's screens call the fields a user fills in (a row's title, or
// the field's placeholder where the row has none), so that a refusal names
// the field as the user knows it, never by its form key. A row without a
// handler holds for every handler without a row of its own for that field.
struct FieldLabel {
    const char* handler; // nullptr: any
    const char* field;
    const char* label;
};

constexpr FieldLabel kFieldLabels[] = {
    // Signing in and up, passwords, the profile.
    { "Login.ashx", "UserName", "手机号" },
    { "Register.ashx", "UserName", "手机号" },
    { "updatepassword.ashx", "Password", "新密码" },
    { "UpdatePassword2.ashx", "Password", "新密码" },
    { nullptr, "Password", "密码" },
    { nullptr, "OriginalPassword", "原密码" },
    { nullptr, "Mobile", "手机号" },
    { nullptr, "NickName", "昵称" },
    // Delivery addresses, and the service orders that carry one.
    { nullptr, "UserName", "收货人" },
    { nullptr, "Tel", "联系方式" },
    { nullptr, "Location1", "所在地区" },
    { nullptr, "Location2", "所在地区" },
    { nullptr, "Location3", "所在地区" },
    { nullptr, "LocationDetail", "详细地址" },
    { "AddTempLicense.ashx", "Address", "收件地址" },
    { "AddValidateCar.ashx", "Address", "上门地址" },
    { "AddTempLicense.ashx", "IDCardNo", "身份证" },
    { "AddValidateCar.ashx", "CarNo", "车辆" },
    // The parking-ticket appeal.
    { "AddAppeal.ashx", "Address", "地点" },
    { "AddAppeal.ashx", "Time", "时间" },
    // Cars and their papers; the violation query of a car.
    { "AddCar.ashx", "CarNo", "车牌号码" },
    { "UpdateCar.ashx", "CarNo", "车牌号码" },
    { "AddCar.ashx", "CarProvince", "车牌号码" },
    { "UpdateCar.ashx", "CarProvince", "车牌号码" },
    { nullptr, "CarNo", "车牌号" },
    { nullptr, "CarEngineNo", "发动机号" },
    { nullptr, "CarFrameNo", "车架号" },
    { nullptr, "CarType", "车辆类型" },
    { nullptr, "QueryProvince", "查询地区" },
    { nullptr, "carorg", "查询地区" },
    { nullptr, "lsprefix", "车牌号" },
    { nullptr, "lsnum", "车牌号" },
    { nullptr, "Isnum", "车牌号" },
    { nullptr, "frameno", "车架号" },
    { nullptr, "engineno", "发动机号" },
    { "AddDriveLicense.ashx", "LicenseName", "姓名" },
    { "AddDriveLicense.ashx", "LicenseNo", "证号" },
    { nullptr, "LicenseNo", "行驶证号" },
    { "AddIDCard.ashx", "CardNo", "身份证号" },
    // The bank card and withdrawals.
    { nullptr, "CardNo", "银行卡号" },
    { nullptr, "BankName", "银行名称" },
    { nullptr, "RealName", "姓名" },
    { nullptr, "Money", "提现金额" },
};

bool isSameHandler(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// What is refused past its bound that no screen lets a user fill in.
constexpr const char* kTooLongText = "提交的内容过长";

// The refusal of a field past its bound, in the user's words.
std::string tooLongText(const std::string& handler, const std::string& field)
{
    // The violations an order names: only very many of them make it too long.
    if (field == "Data")
        return "所选违章记录过多，请分次下单";
    const FieldLabel* found = nullptr;
    for (const auto& row : kFieldLabels) {
        if (field != row.field)
            continue;
        if (row.handler && isSameHandler(handler, row.handler)) {
            found = &row;
            break;
        }
        if (!row.handler && !found)
            found = &row;
    }
    if (!found)
        return kTooLongText;
    return std::string(found->label) + "过长，最多" + std::to_string(kMostFieldCharacters) + "个字";
}

}

std::optional<Reply> boundsRefusal(const HandlerRequest& request)
{
    for (const auto& [name, value] : request.form) {
        if (name.size() > kMostFieldCharacters)
            return Reply::refusal(kTooLongText);
        bool tooLong = name == "Data" ? value.size() > kMostDataBytes : charactersOf(value) > kMostFieldCharacters;
        if (tooLong)
            return Reply::refusal(tooLongText(request.handler, name));
        if (isImageCodeField(name) && !value.empty() && !isImageCode(value))
            return Reply::refusal("图片编号有误");
    }
    for (const auto& file : request.files) {
        if (file.bytes.size() > kMostPictureBytes)
            return Reply::refusal("图片不能大于10MB");
        if (file.name == "img" && !file.bytes.empty() && !isPicture(file.bytes))
            return Reply::refusal("图片格式有误，请上传JPEG或PNG图片");
    }
    return std::nullopt;
}

std::string storePhoto(ScenarioState& state, const std::string& name, const UploadedFile& photo)
{
    bool plain = !name.empty() && name.size() <= 120 && name.front() != '.';
    for (char c : name)
        plain = plain && (isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.');
    if (!plain)
        throw std::invalid_argument("图片文件名有误");
    auto path = "pictures/" + name;
    // Kept as what its bytes are: the type its uploader gave is not believed.
    auto type = pictureTypeOf(photo.bytes);
    if (type.empty())
        throw std::invalid_argument("图片格式有误，请上传JPEG或PNG图片");
    state.storeFile(path, photo.bytes, type);
    return state.origin + "/" + versionedPath(path, photo.bytes);
}

// A version tells pictures of one path apart; nothing is trusted on it, so
// a plain hash does (FNV-1a, 64 bits), without the start-up a digest of
// the crypto library costs.
std::string versionedPath(const std::string& path, const std::string& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    unsigned char digits[8];
    for (int i = 0; i < 8; ++i)
        digits[i] = static_cast<unsigned char>(hash >> (56 - 8 * i));
    return path + "?v=" + hexOf(digits, sizeof digits);
}

std::optional<int> pageNumber(const HandlerRequest& request)
{
    auto text = request.text("PageNum");
    int page = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), page);
    if (error != std::errc() || end != text.data() + text.size() || page < 1)
        return std::nullopt;
    return page;
}

Reply usersPage(ScenarioState& state, const HandlerRequest& request, Collection collection)
{
    if (!userOf(state, request))
        return unknownUser();
    auto page = pageNumber(request);
    if (!page)
        return Reply::refusal("页码错误");
    return Reply::success(state.records(collection).page(request.text("UserID"), *page, kPageSize, Table::Order::NewestFirst));
}

std::optional<std::int64_t> fenOf(const std::string& yuan)
{
    return scaledOf(yuan, 2, kMostFen);
}

std::optional<std::int64_t> priceOf(const ScenarioState& state, const char* key)
{
    auto found = state.prices.find(key);
    if (found == state.prices.end() || !found->is_string())
        return std::nullopt;
    return fenOf(found->get<std::string>());
}

ServiceChoice serviceChoice(const ScenarioState& state, const Json& user, const HandlerRequest& request, const ServicePrices& prices)
{
    auto category = request.text("CategoryID");
    auto speed = request.text("Speed");
    if ((category != "1" && category != "2") || (speed != "1" && speed != "2"))
        return { category, speed, 0, Reply::refusal("参数错误") };
    auto base = priceOf(state, category == "1" ? prices.local : prices.other);
    auto surcharge = speed == "2" ? priceOf(state, prices.urgent) : std::optional<std::int64_t>(0);
    if (!base || !surcharge)
        return { category, speed, 0, Reply::refusal("未获取到价格") };
    auto bill = discounted(user, *base + *surcharge);
    if (!bill)
        return { category, speed, 0, Reply::refusal(kUnreadableDiscount) };
    // The client's Fee is what it showed the user; an order is never made
    // for an amount other than the one the server bills.
    auto fee = fenOf(request.text("Fee"));
    if (!fee || *fee != *bill || *bill <= 0)
        return { category, speed, 0, Reply::refusal("费用有误") };
    return { category, speed, *bill, std::nullopt };
}

std::string yuanText(std::int64_t fen)
{
    std::int64_t magnitude = fen < 0 ? -fen : fen;
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", fen < 0 ? "-" : "", static_cast<long long>(magnitude / 100),
        static_cast<long long>(magnitude % 100));
    return text;
}

std::optional<std::int64_t> discounted(const Json& user, std::int64_t fen)
{
    auto levels = user.find("LevelInfo");
    if (levels == user.end() || !levels->is_array())
        return fen;
    auto level = std::find_if(levels->begin(), levels->end(), [](const Json& row) { return row.is_object(); });
    if (level == levels->end())
        return fen;
    auto given = level->find("LevelDiscount");
    auto factor = platform::Discount::parseIfGiven(given == level->end() ? std::string() : platform::textFromJson(*given).str());
    if (!factor)
        return std::nullopt;
    return (platform::Money::fromFen(fen) * *factor).fen();
}

std::string nextOrderNo(ScenarioState& state, const std::string& prefix)
{
    return prefix + state.nextNumber("order-" + prefix, 100000);
}

namespace {
constexpr std::int64_t kChinaOffset = 8 * 3600;
}

std::int64_t secondsNow(const ScenarioState& state)
{
    return state.clock ? state.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

std::string now(const ScenarioState& state)
{
    std::time_t seconds = static_cast<std::time_t>(secondsNow(state) + kChinaOffset);
    std::tm shown {};
    gmtime_r(&seconds, &shown);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &shown);
    return text;
}

std::optional<std::int64_t> secondsOf(const std::string& text)
{
    std::tm parts {};
    const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &parts);
    if (!end || *end != '\0')
        return std::nullopt;
    return static_cast<std::int64_t>(timegm(&parts)) - kChinaOffset;
}

}

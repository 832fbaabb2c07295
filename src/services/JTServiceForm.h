#pragma once
// What the paid service forms (temporary plate, agency inspection, violation
// order, parking-ticket appeal) have in common: the member discount factor,
// prices read as numbers, the fee texts, the speed and plate-category codes,
// the order kinds handed to payment, the "上传图片" photo sheet, the
// driving-licence gate and the default delivery address.
//
// Everything here is stateless: the factor and the prices are read from the
// stored account and the shared prices record at the moment of the call.

#include "base/KMAddressListModel.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Money.h"
#include "platform/foundation/Record.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct JTServiceForm {
    // MARK: - Codes and texts

    // Processing speed (`Speed`); every form starts at normal.
    static constexpr const char* kSpeedNormal = "1";
    static constexpr const char* kSpeedUrgent = "2";
    static constexpr const char* kSpeedNormalText = "普通处理(2天)";
    static constexpr const char* kSpeedUrgentText = "加急处理(1天)";
    // "普通处理(2天)" for "1", "加急处理(1天)" for anything else.
    static std::string speedText(const std::string& speed);

    // Plate category (`CategoryID` of AddValidateCar.ashx / AddTempLicense.ashx).
    static constexpr const char* kPlateLocal = "1";
    static constexpr const char* kPlateOther = "2";
    // "1" when the plate's first (Unicode) character is "沪", else "2".
    static std::string plateCategoryOf(const std::string& plate);

    // Order kind (`CategoryID` of the payment screen).
    static constexpr const char* kOrderViolation = "1";
    static constexpr const char* kOrderTempLicense = "2";
    static constexpr const char* kOrderInspection = "3";
    static constexpr const char* kOrderAppeal = "4";

    // The grey of the discounted-total prefix and the form's titles.
    static constexpr platform::Color kGreyColor = platform::Color { 0.33, 0.34, 0.34, 1 };

    // The picture of an empty photo place.
    static constexpr const char* kPlaceholderImage = "nopicture_01";

    // MARK: - Discount and prices

    // The member discount factor: the first level's LevelDiscount of the
    // stored account, an exact decimal, read as the operator's server reads
    // it (Discount::parseIfGiven). An account without a level, or whose first
    // level gives no factor, gets no discount (1). A factor that is there
    // and cannot be read (not a positive decimal, too many places) is
    // nothing: the forms show no discounted price and refuse to order with
    // kUnreadableDiscountText, as the server refuses such an order; a price
    // made with another factor would not be the one billed.
    static std::optional<platform::Discount> discountFactor();
    static constexpr const char* kUnreadableDiscountText = "会员折扣有误，暂不能下单，请联系客服";
    // Shown where the discounted price would be.
    static constexpr const char* kNoDiscountedPriceText = "会员折扣有误";
    // A price text read as an exact amount of yuan; a missing price, or one
    // that is not a decimal amount, reads 0 (no price yet).
    static platform::Money priceValue(const platform::Text& price);
    static platform::Money priceValue(const std::string& price);

    // "￥" and the base text (normal), or that, " + ￥" and the surcharge
    // text (urgent), the texts unchanged; empty when the base text is empty.
    static std::string feeText(const std::string& base, const std::string& surcharge, bool urgent);
    // "¥%.2f" (U+00A5).
    static std::string yenText(platform::Money amount);
    // "折后(%.1f折):" of ten times the factor: the grey prefix.
    static std::string discountPrefix(const platform::Discount& factor);
    // "折后(%.1f折): ￥%.2f" of ten times the factor and the discounted total.
    static std::string discountText(const platform::Discount& factor, platform::Money total);
    // Puts discountText on the label as attributed text: the prefix in a
    // 12-point grey font, the rest in the label's own font and colour; with
    // no factor, kNoDiscountedPriceText and no price.
    static void setDiscountText(platform::Label& label, const std::optional<platform::Discount>& factor, platform::Money total);
    // "%.2f" of the discounted total (the `Fee` parameter).
    static std::string feeParam(const platform::Discount& factor, platform::Money total);
    // The total with the factor applied once, rounded half-up to the fen:
    // what is shown, sent and paid.
    static platform::Money discounted(const platform::Discount& factor, platform::Money total) { return total * factor; }

    // MARK: - Sheets

    // The speed sheet: "加急处理" → onChoose("2"), "普通处理" → onChoose("1"),
    // "取消" changes nothing. Presented by `screen`, animated.
    static void showSpeedSheet(platform::ViewController& screen, const std::string& title,
        std::function<void(const std::string& speed)> onChoose);

    // MARK: - Driving-licence gate

    // Opens the driving-licence screen (made with the back image
    // "login_09", titled "驾驶证"), pushed animated on `screen`'s stack. The
    // licence screen shows `prompt` when its load has ended: shown here, the
    // message would be replaced by the load's indicator in the same instant.
    static void openDriveLicence(platform::ViewController& screen, const std::string& prompt = {});

    // MARK: - Default address

    // AddressUserName, one space, AddressTel.
    static std::string contactLine(const KMAddressListModel& address);
    // The three location parts and the street run together, no separators.
    static std::string addressText(const KMAddressListModel& address);
    static constexpr const char* kNoAddressText = "请选择地址";

    // GetDefaultAddress.ashx with UserID. `complete` gets the reply's code
    // and its first record (null for an empty list or another code);
    // `error` the transport failure. Called on the main thread.
    static void requestDefaultAddress(const std::string& userID,
        std::function<void(int code, std::shared_ptr<KMAddressListModel> address)> complete,
        std::function<void(const platform::HttpError&)> error);
};

/*
 * Holds stateless static helpers shared by the service forms: price parsing, the account level's
 * discount, fee and discount text, the urgent/normal sheet, the driving-licence screen, address
 * lines and the default-address request. The helpers that take a screen act on it directly,
 * presenting on it or pushing onto its navigation controller.
 */
#include "services/JTServiceForm.h"

#include "base/KLAccountTool.h"
#include "base/PKRequestTool.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "vehicles/JTDriveLicenceVC.h"

using namespace platform;

std::string JTServiceForm::speedText(const std::string& speed)
{
    // Any value other than kSpeedNormal, including an empty one, reads as urgent.
    return speed == kSpeedNormal ? kSpeedNormalText : kSpeedUrgentText;
}

std::string JTServiceForm::plateCategoryOf(const std::string& plate)
{
    // "沪" is three bytes in UTF-8; comparing the leading bytes compares the
    // first character.
    static const std::string shanghai = "沪";
    // std::string::compare clamps the count to the plate's length, so an empty or shorter plate
    // compares unequal and is kPlateOther.
    return plate.compare(0, shanghai.size(), shanghai) == 0 ? kPlateLocal : kPlateOther;
}

Money JTServiceForm::priceValue(const std::string& price)
{
    return Money::parseOrZero(price);
}

Money JTServiceForm::priceValue(const Text& price)
{
    return priceValue(price.str());
}

std::optional<Discount> JTServiceForm::discountFactor()
{
    auto account = KLAccountTool::GetAccount();
    // Either a missing account or an account with no first level leads to the fallback below.
    auto level = account ? account->firstLevel() : nullptr;
    // Without an account or level, the result holds a default-made Discount rather than no value;
    // only parseIfGiven can return an empty optional.
    return level ? Discount::parseIfGiven(level->LevelDiscount.str()) : Discount();
}

std::string JTServiceForm::feeText(const std::string& base, const std::string& surcharge, bool urgent)
{
    // An empty base gives empty text, with no currency sign.
    if (base.empty())
        return {};
    // For example, base "100" and surcharge "30" give "￥100 + ￥30" when urgent and "￥100"
    // otherwise.
    return urgent ? "￥" + base + " + ￥" + surcharge : "￥" + base;
}

std::string JTServiceForm::yenText(Money amount)
{
    return "¥" + amount.format();
}

std::string JTServiceForm::discountPrefix(const Discount& factor)
{
    // For example, if tenfoldText gives "8", the prefix is "折后(8折):".
    return "折后(" + factor.tenfoldText() + "折):";
}

std::string JTServiceForm::discountText(const Discount& factor, Money total)
{
    return discountPrefix(factor) + " ￥" + discounted(factor, total).format();
}

void JTServiceForm::setDiscountText(Label& label, const std::optional<Discount>& factor, Money total)
{
    if (!factor) {
        // With no discount, the label shows kNoDiscountedPriceText instead of an amount.
        label.setText(kNoDiscountedPriceText);
        return;
    }
    std::string text = discountText(*factor, total);
    std::string prefix = discountPrefix(*factor);
    AttributedString attributed;
    attributed.appendText(prefix, Font::system(12), kGreyColor);
    // The remaining text, the space, "￥" and the amount, keeps the label's own font and colour.
    // This split relies on discountText starting with exactly discountPrefix's text.
    attributed.appendText(text.substr(prefix.size()), label.font(), label.textColor());
    label.setAttributedText(std::move(attributed));
}

std::string JTServiceForm::feeParam(const Discount& factor, Money total)
{
    // Gives the same amount discountText shows, without the sign, for use as a request value.
    return discounted(factor, total).format();
}

void JTServiceForm::showSpeedSheet(ViewController& screen, const std::string& title,
    std::function<void(const std::string&)> onChoose)
{
    auto sheet = AlertController::create(title, {}, AlertControllerStyle::ActionSheet);
    // Each action passes its speed constant; a missing callback makes the choice do nothing.
    sheet->addAction({ "加急处理", AlertActionStyle::Default, [onChoose] { if (onChoose) onChoose(kSpeedUrgent); } });
    sheet->addAction({ "普通处理", AlertActionStyle::Default, [onChoose] { if (onChoose) onChoose(kSpeedNormal); } });
    sheet->addAction({ "取消", AlertActionStyle::Cancel, {} });
    screen.presentViewController(sheet, true);
}

void JTServiceForm::openDriveLicence(ViewController& screen, const std::string& prompt)
{
    auto licence = std::make_shared<JTDriveLicenceVC>(Image::named("login_09"));
    licence->setTitle("驾驶证");
    licence->setPrompt(prompt);
    // Without a navigation controller, nothing is pushed.
    if (auto navigation = screen.navigationController())
        navigation->pushViewController(licence, true);
}

std::string JTServiceForm::contactLine(const KMAddressListModel& address)
{
    return address.AddressUserName.str() + " " + address.AddressTel.str();
}

std::string JTServiceForm::addressText(const KMAddressListModel& address)
{
    // The three location parts and the detail are joined with no separator.
    return address.AddressLocation1.str() + address.AddressLocation2.str() + address.AddressLocation3.str()
        + address.AddressLocationDetail.str();
}

void JTServiceForm::requestDefaultAddress(const std::string& userID,
    std::function<void(int, std::shared_ptr<KMAddressListModel>)> complete,
    std::function<void(const HttpError&)> error)
{
    Params param;
    param["UserID"] = userID;
    PKRequestTool::requestWithURL("GetDefaultAddress.ashx", param, ModelClass<KMAddressListModel>(),
        [complete](RecordList<KMAddressListModel> list, int code) {
            if (complete)
                complete(code, code == 1 && !list.empty() ? list.front() : nullptr);
        },
        [error](const HttpError& failure) {
            if (error)
                error(failure);
        });
}

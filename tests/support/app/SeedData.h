#pragma once
// Records the operator server sends, shared by the tests of several screens
// so that each names the same prices, account and card.

#include "base/JTCarHouseModel.h"
#include "base/JTUserModel.h"
#include "base/KLAccountTool.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <string>

namespace seed {

// The one record of the prices reply. Every price differs from the others,
// so a price filled from its neighbour shows in a test.
inline platform::Json pricesRecord(const std::string& orderAdd = "10.00")
{
    return {
        { "PriceValidateCarSH", "200.00" },
        { "PriceValidateCarOther", "300.00" },
        { "PriceValidateCarAdd", "50.00" },
        { "PriceAppeal", "30.00" },
        { "PriceTempLicenseSH", "100.00" },
        { "PriceTempLicenseOther", "150.00" },
        { "PriceTempLicenseAdd", "20.00" },
        { "PriceOrderAdd", orderAdd },
    };
}

// The list the prices reply carries: the one record above.
inline platform::Json pricesList(const std::string& orderAdd = "10.00")
{
    return platform::Json::array({ pricesRecord(orderAdd) });
}

// Signs user 42 in with `money` in the wallet, as the account store keeps it.
inline void storeWalletUser(const std::string& money)
{
    KLAccountTool::SaveAccount(
        platform::recordFromJson<JTUserModel>(platform::Json { { "UserID", "42" }, { "UserWalletMoney", money } }));
}

// The bank card bound to user 42, as the bank-account reply lists it.
inline platform::Json boundBankCards()
{
    return platform::Json::array({ { { "BankAccountID", "7" }, { "BankAccountUserID", "42" },
        { "BankAccountCompany", "中国银行" }, { "BankAccountNo", "6217850100000000003" },
        { "BankAccountUserName", "王小明" } } });
}

// An area of the area list: its plate prefix and letter, the code the
// violation query sends, and how many trailing characters of the frame and
// engine numbers it asks for ("100" the whole number, "0" none).
inline platform::Json areaJson(const std::string& id, const std::string& province, const std::string& city,
    const std::string& prefix, const std::string& letter, const std::string& carorg, const std::string& frameno,
    const std::string& engineno)
{
    return { { "id", id }, { "province", province }, { "city", city }, { "lsprefix", prefix }, { "lsnum", letter },
        { "carorg", carorg }, { "frameno", frameno }, { "engineno", engineno } };
}

// The same area as the record the area cache holds.
inline std::shared_ptr<JTCarHouseModel> area(const std::string& id, const std::string& province, const std::string& city,
    const std::string& prefix, const std::string& letter, const std::string& carorg, const std::string& frameno,
    const std::string& engineno)
{
    return platform::recordFromJson<JTCarHouseModel>(
        areaJson(id, province, city, prefix, letter, carorg, frameno, engineno));
}

} // namespace seed

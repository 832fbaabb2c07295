// The rules the service forms share: prices read as numbers, fee and
// discount texts, plate categories and the discount factor of the stored
// account.

#include "support/app/AppTester.h"

#include "base/KLAccountTool.h"
#include "services/JTServiceForm.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Only an urgent order adds the surcharge after the base price. An empty base gives an empty text
// even when urgent.
TEST(ServiceFormTexts, FeeTextsShowThePriceTextsUnchanged)
{
    struct Case {
        const char* base;
        const char* surcharge;
        bool urgent;
        const char* text;
    };
    const Case cases[] = {
        { "150", "50", false, "￥150" },
        { "150", "50", true, "￥150 + ￥50" },
        { "150.50", "50", false, "￥150.50" },
        { "", "50", true, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(JTServiceForm::feeText(c.base, c.surcharge, c.urgent), c.text) << c.base << " " << c.urgent;
}

TEST(ServiceFormTexts, DiscountedTotalsAndFees)
{
    // 150 × 0.9 = 135.00, and the factor shows times ten with one decimal, so 0.9 reads as 9.0折.
    EXPECT_EQ(JTServiceForm::discountText(0.9f, 150), "折后(9.0折): ￥135.00");
    EXPECT_EQ(JTServiceForm::discountPrefix(0.9f), "折后(9.0折):");
    // The request parameter is the discounted fee with two decimals and no sign: 250 × 0.9 =
    // 225.00.
    EXPECT_EQ(JTServiceForm::feeParam(0.9f, 250), "225.00");
    // yenText uses the half-width ¥, while the fee and discount texts above use the full-width ￥.
    EXPECT_EQ(JTServiceForm::yenText(150), "¥150.00");
    Label label;
    // The label gets the same text as discountText: 200 × 0.85 = 170.00, shown as 8.5折.
    JTServiceForm::setDiscountText(label, 0.85f, 200);
    EXPECT_EQ(label.attributedText().plainText(), "折后(8.5折): ￥170.00");
}

TEST(ServiceFormTexts, PricesAndCodes)
{
    struct Case {
        const char* text;
        float value;
    };
    // A leading number is read and the rest ignored, so "12元" gives 12. Text with no leading
    // number, or no text, gives 0.
    const Case prices[] = { { "150", 150 }, { "150.50", 150.5f }, { "", 0 }, { "abc", 0 }, { "12元", 12 } };
    for (const auto& c : prices)
        EXPECT_FLOAT_EQ(JTServiceForm::priceValue(std::string(c.text)), c.value) << c.text;
    EXPECT_FLOAT_EQ(JTServiceForm::priceValue(Text()), 0);

    // A 沪 plate gives category 1. The other-province plate and the empty plate both give 2.
    EXPECT_EQ(JTServiceForm::plateCategoryOf("沪A12345"), "1");
    EXPECT_EQ(JTServiceForm::plateCategoryOf("苏E6B789"), "2");
    EXPECT_EQ(JTServiceForm::plateCategoryOf(""), "2");
    EXPECT_EQ(JTServiceForm::speedText("1"), "普通处理(2天)");
    EXPECT_EQ(JTServiceForm::speedText("2"), "加急处理(1天)");
}

// AppFixture supplies the account store that discountFactor() reads.
class ServiceFormFactor : public AppFixture { };

TEST_F(ServiceFormFactor, TheFirstLevelGivesTheFactorAndNoneMeansNoDiscount)
{
    struct Case {
        const char* name;
        // A null value means the LevelInfo key is left out of the account entirely.
        Json levels; // null for no LevelInfo
        float factor;
    };
    // The factor comes from the first level only (0.9, not 0.8). An empty list, a missing key or a
    // non-numeric discount all fall back to 1.
    const Case cases[] = {
        { "first level", Json::array({ { { "LevelDiscount", "0.9" } }, { { "LevelDiscount", "0.8" } } }), 0.9f },
        { "no levels", Json::array(), 1 },
        { "no LevelInfo", Json(), 1 },
        { "not a number", Json::array({ { { "LevelDiscount", "九折" } } }), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json user = { { "UserID", "42" } };
        if (!c.levels.is_null())
            user["LevelInfo"] = c.levels;
        // Each case stores its own account before reading, replacing the previous case's account.
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(user));
        EXPECT_FLOAT_EQ(JTServiceForm::discountFactor(), c.factor);
    }
    // With no account stored the factor is also 1, and later tests start with no account.
    KLAccountTool::SaveAccount(nullptr);
    EXPECT_FLOAT_EQ(JTServiceForm::discountFactor(), 1);
}

TEST(ServiceFormAddress, ContactLineAndAddressText)
{
    KMAddressListModel address;
    address.AddressUserName = std::string("张三");
    address.AddressTel = std::string("13900000000");
    address.AddressLocation1 = std::string("上海市");
    address.AddressLocation2 = std::string("上海市");
    address.AddressLocation3 = std::string("浦东新区");
    address.AddressLocationDetail = std::string("世纪大道1号");
    EXPECT_EQ(JTServiceForm::contactLine(address), "张三 13900000000");
    // The four location parts are joined with no separator, even when two of them repeat.
    EXPECT_EQ(JTServiceForm::addressText(address), "上海市上海市浦东新区世纪大道1号");
}

}

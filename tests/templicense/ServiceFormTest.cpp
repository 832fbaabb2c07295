// The rules the service forms share: prices read as exact amounts, fee and
// discount texts, plate categories and the discount factor of the stored
// account.

#include "support/app/AppTester.h"

#include "base/KLAccountTool.h"
#include "services/JTServiceForm.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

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
    struct Case {
        const char* factor;
        const char* total;
        const char* text;
        const char* fee;
    };
    // discountText, feeParam and discounted share one computation. The text adds the tenfold
    // factor prefix; the fee is the bare two-decimal amount.
    const Case cases[] = {
        { "0.9", "150", "折后(9.0折): ￥135.00", "135.00" },
        { "0.9", "250", "折后(9.0折): ￥225.00", "225.00" },
        // Half a fen rounds up, where single precision shows a fen less.
        { "0.85", "222.70", "折后(8.5折): ￥189.30", "189.30" },
        { "0.85", "2.50", "折后(8.5折): ￥2.13", "2.13" },
        { "0.9", "1.05", "折后(9.0折): ￥0.95", "0.95" },
        { "1", "131072.01", "折后(10.0折): ￥131072.01", "131072.01" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        auto factor = Discount::parse(c.factor).value();
        auto total = Money::parseOrZero(c.total);
        EXPECT_EQ(JTServiceForm::discountText(factor, total), c.text);
        EXPECT_EQ(JTServiceForm::feeParam(factor, total), c.fee);
        EXPECT_EQ(JTServiceForm::discounted(factor, total).format(), c.fee);
    }
    // The prefix is the label's grey run: the factor tenfold, to one decimal.
    EXPECT_EQ(JTServiceForm::discountPrefix(Discount::parse("0.9").value()), "折后(9.0折):");
    EXPECT_EQ(JTServiceForm::yenText(Money::fromYuan(150)), "¥150.00");
    Label label;
    // setDiscountText takes an optional factor: 200 × 0.85 = 170.00.
    JTServiceForm::setDiscountText(label, Discount::parse("0.85"), Money::fromYuan(200));
    EXPECT_EQ(label.attributedText().plainText(), "折后(8.5折): ￥170.00");
}

TEST(ServiceFormTexts, PricesAndCodes)
{
    struct Case {
        const char* text;
        const char* value;
    };
    // A price that is not a decimal amount is no price at all.
    const Case prices[] = { { "150", "150.00" }, { "150.50", "150.50" }, { "", "0.00" }, { "abc", "0.00" }, { "12元", "0.00" } };
    // priceValue reads only whole decimal amounts. Empty text, letters or a trailing unit such as
    // "12元" all give zero.
    for (const auto& c : prices)
        EXPECT_EQ(JTServiceForm::priceValue(std::string(c.text)).format(), c.value) << c.text;
    // A Text holding no value gives a default Money.
    EXPECT_EQ(JTServiceForm::priceValue(Text()), Money());

    // In these cases a plate beginning with 沪 is category "1", and any other plate, even an empty
    // one, is "2".
    EXPECT_EQ(JTServiceForm::plateCategoryOf("沪A12345"), "1");
    EXPECT_EQ(JTServiceForm::plateCategoryOf("苏E6B789"), "2");
    EXPECT_EQ(JTServiceForm::plateCategoryOf(""), "2");
    // Speed "1" is normal handling, "2" urgent, matching the order's Speed field.
    EXPECT_EQ(JTServiceForm::speedText("1"), "普通处理(2天)");
    EXPECT_EQ(JTServiceForm::speedText("2"), "加急处理(1天)");
}

// A fixture, because discountFactor reads the stored account.
class ServiceFormFactor : public AppFixture { };

// No factor given is no discount; a factor given that cannot be read is no
// factor at all (the forms refuse to price with it), never 1 nor 0.
TEST_F(ServiceFormFactor, TheFirstLevelGivesTheFactorNoneMeansNoDiscountAndAnUnreadableOneNothing)
{
    struct Case {
        const char* name;
        Json levels; // null for no LevelInfo
        const char* tenfold; // nullptr: unreadable
    };
    // The first level wins, and 0.8555 shows tenfold as 8.6. No levels, no LevelInfo, no factor
    // field or an empty factor all give 1. Text, zero, negatives and seven decimals give no
    // factor.
    const Case cases[] = {
        { "first level", Json::array({ { { "LevelDiscount", "0.9" } }, { { "LevelDiscount", "0.8" } } }), "9.0" },
        { "exact decimal", Json::array({ { { "LevelDiscount", "0.85" } } }), "8.5" },
        { "four decimals", Json::array({ { { "LevelDiscount", "0.8555" } } }), "8.6" },
        { "a JSON number", Json::array({ { { "LevelDiscount", 0.75 } } }), "7.5" },
        { "no levels", Json::array(), "10.0" },
        { "no LevelInfo", Json(), "10.0" },
        { "no factor", Json::array({ { { "LevelID", "1" } } }), "10.0" },
        { "an empty factor", Json::array({ { { "LevelDiscount", "" } } }), "10.0" },
        { "not a number", Json::array({ { { "LevelDiscount", "九折" } } }), nullptr },
        { "zero", Json::array({ { { "LevelDiscount", "0" } } }), nullptr },
        { "negative", Json::array({ { { "LevelDiscount", "-0.9" } } }), nullptr },
        { "seven decimals", Json::array({ { { "LevelDiscount", "0.8555551" } } }), nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json user = { { "UserID", "42" } };
        if (!c.levels.is_null())
            user["LevelInfo"] = c.levels;
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(user));
        auto factor = JTServiceForm::discountFactor();
        ASSERT_EQ(factor.has_value(), c.tenfold != nullptr);
        if (factor) {
            EXPECT_EQ(factor->tenfoldText(), c.tenfold);
        }
    }
    // With no stored account at all, discountFactor equals a default Discount.
    KLAccountTool::SaveAccount(nullptr);
    EXPECT_EQ(JTServiceForm::discountFactor(), Discount());

    Label label;
    // Without a factor the label shows an error text in place of any price.
    JTServiceForm::setDiscountText(label, std::nullopt, Money::fromYuan(200));
    EXPECT_EQ(label.text(), "会员折扣有误");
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
    // The contact line is the name and phone joined by a space. The address concatenates the three
    // location parts and the detail with no separator.
    EXPECT_EQ(JTServiceForm::contactLine(address), "张三 13900000000");
    EXPECT_EQ(JTServiceForm::addressText(address), "上海市上海市浦东新区世纪大道1号");
}

}

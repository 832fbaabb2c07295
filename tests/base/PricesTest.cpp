/*
 * Tests the shared JTPricesTool against a fake server. Each price load registers a canned
 * GetPrices.ashx reply, asks the tool to request prices, and calls settle before the checks read
 * the shared instance's fields. The cases cover the state before any reply, one instance when
 * first calls race, and a full reply. They also cover a record missing one price, an empty list,
 * and refused or failed replies that leave the prices as they were. The last case checks that the
 * service phone, which has its own request, and the prices never overwrite each other.
 */
#include "support/app/AppFixture.h"
#include "support/app/SeedData.h"

#include "base/JTPricesTool.h"

#include <gtest/gtest.h>

#include <thread>

using namespace platform;

namespace {

class PricesTest : public AppFixture {
protected:
    // Every call returns the same shared instance, so fields read here are the ones that earlier
    // loads in the same test filled.
    std::shared_ptr<JTPricesTool> prices() { return JTPricesTool::sharedInstance(); }
    // Registers the reply before sending the request so the request finds it, then calls settle so
    // the checks run after the reply has been handled.
    void loadPrices(const FakeServer::Reply& reply)
    {
        server.reply("GetPrices.ashx", reply);
        JTPricesTool::requestPrices();
        settle();
    }
};

TEST_F(PricesTest, EveryFieldIsEmptyBeforeAnyReply)
{
    auto p = prices();
    for (auto* field : { &p->PriceValidateCarSH, &p->PriceValidateCarOther, &p->PriceValidateCarAdd, &p->PriceAppeal,
             &p->PriceTempLicenseSH, &p->PriceTempLicenseOther, &p->PriceTempLicenseAdd, &p->PriceOrderAdd, &p->ServicePhone })
        EXPECT_TRUE(field->empty());
}

TEST_F(PricesTest, SharedInstanceIsOneInstanceEvenWhenFirstCallsRace)
{
    // Eight threads race on the first call, and each writes only its own slot, so no lock is
    // needed; joining all of them before comparing makes every slot readable.
    std::vector<std::shared_ptr<JTPricesTool>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = JTPricesTool::sharedInstance(); });
    for (auto& t : threads)
        t.join();
    for (auto& instance : seen)
        EXPECT_EQ(instance, seen.front());
}

TEST_F(PricesTest, SuccessfulReplySetsAllEightPricesAndSendsNoParameters)
{
    loadPrices(FakeServer::Reply::envelope(1, seed::pricesList()));
    // Every value differs, so a price filled from its neighbour shows here.
    auto p = prices();
    std::vector<std::pair<const char*, const Text*>> fields = {
        { "PriceValidateCarSH", &p->PriceValidateCarSH },
        { "PriceValidateCarOther", &p->PriceValidateCarOther },
        { "PriceValidateCarAdd", &p->PriceValidateCarAdd },
        { "PriceAppeal", &p->PriceAppeal },
        { "PriceTempLicenseSH", &p->PriceTempLicenseSH },
        { "PriceTempLicenseOther", &p->PriceTempLicenseOther },
        { "PriceTempLicenseAdd", &p->PriceTempLicenseAdd },
        { "PriceOrderAdd", &p->PriceOrderAdd },
    };
    for (auto& [name, value] : fields)
        EXPECT_EQ(value->str(), seed::pricesRecord()[name].get<std::string>()) << name;
    // A prices reply leaves the phone unset, since only the service phone request fills it.
    EXPECT_FALSE(p->ServicePhone.hasValue());
    ASSERT_TRUE(server.last("GetPrices.ashx"));
    // The prices request is expected to send an empty form, with no parameters at all.
    EXPECT_TRUE(server.last("GetPrices.ashx")->form.empty());
}

TEST_F(PricesTest, RecordWithoutAPriceEmptiesThatPriceOnly)
{
    loadPrices(FakeServer::Reply::envelope(1, seed::pricesList()));
    // Drops PriceAppeal and changes PriceOrderAdd, so the next checks cover a missing key, a
    // changed value and an untouched value still equal to the seed.
    auto partial = seed::pricesRecord();
    partial.erase("PriceAppeal");
    partial["PriceOrderAdd"] = "12.00";
    loadPrices(FakeServer::Reply::envelope(1, Json::array({ partial })));
    EXPECT_TRUE(prices()->PriceAppeal.empty());
    EXPECT_EQ(prices()->PriceOrderAdd, "12.00");
    EXPECT_EQ(prices()->PriceTempLicenseSH, "100.00");
}

TEST_F(PricesTest, EmptyListEmptiesAllPrices)
{
    loadPrices(FakeServer::Reply::envelope(1, seed::pricesList()));
    // An empty list counts as a successful reply, and it clears the prices instead of keeping the
    // earlier ones.
    loadPrices(FakeServer::Reply::envelope(1, Json::array()));
    EXPECT_TRUE(prices()->PriceValidateCarSH.empty());
    EXPECT_TRUE(prices()->PriceOrderAdd.empty());
}

TEST_F(PricesTest, RefusedOrFailedReplyKeepsThePreviousPrices)
{
    loadPrices(FakeServer::Reply::envelope(1, seed::pricesList()));
    // A status 0 envelope here, and an HTTP 503 below, must both leave the seeded PriceAppeal of
    // 30.00 in place.
    loadPrices(FakeServer::Reply::envelope(0, "维护中"));
    EXPECT_EQ(prices()->PriceAppeal, "30.00");
    loadPrices(FakeServer::Reply::withStatus(503, ""));
    EXPECT_EQ(prices()->PriceAppeal, "30.00");
}

TEST_F(PricesTest, PricesAndServicePhoneNeverTouchEachOther)
{
    server.reply("getservicephone.ashx", FakeServer::Reply::envelope(1, Json::array({ { { "ServicePhoneNumber", "400-820-0000" } } })));
    JTPricesTool::requestServicePhone();
    settle();
    EXPECT_EQ(prices()->ServicePhone, "400-820-0000");

    // Loading prices between the two phone requests must not clear the phone.
    loadPrices(FakeServer::Reply::envelope(1, seed::pricesList()));
    EXPECT_EQ(prices()->ServicePhone, "400-820-0000");

    server.reply("getservicephone.ashx", FakeServer::Reply::envelope(1, Json::array({ { { "ServicePhoneNumber", "021-1234" } } })));
    JTPricesTool::requestServicePhone();
    settle();
    EXPECT_EQ(prices()->ServicePhone, "021-1234");
    // The second phone reply leaves the seeded price in place.
    EXPECT_EQ(prices()->PriceValidateCarSH, "200.00");

    // A refused phone reply keeps the last number, just as refused price replies keep the prices.
    server.reply("getservicephone.ashx", FakeServer::Reply::envelope(0, "x"));
    JTPricesTool::requestServicePhone();
    settle();
    EXPECT_EQ(prices()->ServicePhone, "021-1234");
}

}

// server_fill DIR ORDERS WALLET: gives the seeded user (13800000000) of the
// local operator server's state folder DIR (carapp's is "sandbox" in its data
// folder) ORDERS more violation orders and WALLET more wallet records, as the
// server's handlers would have made them, in one transaction. How the
// figures of a big state in docs/performance.md are made.

#include "server/HandlerChecks.h"
#include "server/OperatorServer.h"
#include "server/Orders.h"
#include "server/StateStore.h"

#include <charconv>
#include <iostream>
#include <string>

namespace {

using server::Json;

constexpr const char* kUserID = "1";

// The whole string must parse as a non-negative decimal: "12a" stops before the end, "-3" parses
// but is refused, and "" or an overflowing value sets an error.
std::optional<long> countOf(const char* text)
{
    long count = 0;
    auto end = text + std::char_traits<char>::length(text);
    auto [stop, error] = std::from_chars(text, end, count);
    if (error != std::errc() || stop != end || count < 0)
        return std::nullopt;
    return count;
}

void addOrder(server::ScenarioState& state, long index)
{
    using namespace server::HandlerChecks;
    // The same order number goes on both the ticket and its order record, linking the two.
    auto orderNo = nextOrderNo(state, "WZ");
    // The fine cycles through seven values: index 0 gives 20000, index 6 gives 50000, and index 7
    // starts again at 20000.
    auto fine = 20000 + (index % 7) * 5000;
    Json ticket = { { "TrafficTicketID", state.nextNumber("TrafficTicketID") }, { "TrafficTicketOrderNo", orderNo },
        { "TrafficTicketUserID", kUserID }, { "TrafficTicketlsprefix", "沪" }, { "TrafficTicketIsnum", "A12345" },
        { "TrafficTicketUsercarid", "101" }, { "TrafficTicketNo", std::to_string(900000 + index) },
        { "TrafficTicketTime", "2016-02-18 08:30:00" }, { "TrafficTicketAddress", "延安高架路近江苏路" },
        { "TrafficTicketDetail", "机动车违反禁止标线指示的" }, { "TrafficTicketLegalNum", "1345" }, { "TrafficTicketFee", yuanText(fine) },
        { "TrafficTicketScore", "3" }, { "TrafficTicketAddtime", now(state) } };
    // Indices 0, 3, 6 and so on stay unpaid, with status "1" and an empty pay method; the others
    // are paid, with status "2" and pay method "3". The total is the fine times 9/10 using integer
    // division, so 25000 becomes 22500.
    bool paid = index % 3 != 0;
    state.records(server::Orders::trafficOrders().collection)
        .append({ { "TrafficTicketOrderID", state.nextNumber("TrafficTicketOrderID") }, { "TrafficTicketUserID", kUserID },
            { "TrafficTicketCarNo", "沪A12345" }, { "TrafficTicketOrderNo", orderNo }, { "TrafficTicketOrderSpeed", "1" },
            { "TrafficTicketOrderFee", yuanText(fine) }, { "TrafficTicketOrderExtra", "0.00" },
            { "TrafficTicketOrderTotal", yuanText(fine * 9 / 10) }, { "TrafficTicketOrderPayMethod", paid ? "3" : "" },
            { "TrafficTicketOrderStatus", paid ? "2" : "1" }, { "TrafficTicketOrderAddtime", now(state) },
            { "TrafficTicketList", Json::array({ ticket }) } });
}

void addWalletRecord(server::ScenarioState& state, long index)
{
    using namespace server::HandlerChecks;
    // Even indices are top-ups of 10000 in category "6". Odd indices are payments in category "1"
    // of -(index % 90 + 10) * 100: index 1 gives -1100, index 89 gives -9900, and index 91 wraps
    // back to -1100.
    bool topUp = index % 2 == 0;
    state.records(server::Collection::WalletRecords)
        .append({ { "WalletID", state.nextNumber("WalletID") }, { "WalletUserID", kUserID }, { "WalletTitle", topUp ? "账户充值" : "违章处理订单支付" },
            { "WalletCategoryID", topUp ? "6" : "1" }, { "WalletMoney", yuanText(topUp ? 10000 : -(index % 90 + 10) * 100) },
            { "WalletAddtime", now(state) } });
}

}

int main(int argc, char** argv)
{
    // Help is recognised only when it is the sole argument.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << "usage: server_fill DIR ORDERS WALLET\n";
        return 0;
    }
    // Both counts are parsed only when exactly three arguments are given; any other count leaves
    // them empty, so the usage message is printed and the exit status is 2.
    auto orders = argc == 4 ? countOf(argv[2]) : std::nullopt;
    auto wallet = argc == 4 ? countOf(argv[3]) : std::nullopt;
    if (!orders || !wallet) {
        std::cerr << "usage: server_fill DIR ORDERS WALLET\n";
        return 2;
    }
    try {
        // The scenario is loaded first and the state folder DIR is opened into it afterwards, so
        // the new records are added to what DIR already holds.
        auto state = server::ScenarioState::load(server::OperatorServer::defaultScenarioDir(), server::ScenarioState::Seeding::Later);
        server::StateStore(argv[1]).open(state);
        // Every append runs inside one transaction that is committed only after all orders and
        // wallet records have been added.
        server::Transaction transaction(*state.database);
        for (long i = 0; i < *orders; ++i)
            addOrder(state, i);
        for (long i = 0; i < *wallet; ++i)
            addWalletRecord(state, i);
        transaction.commit();
    } catch (const std::exception& e) {
        std::cerr << "server_fill: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

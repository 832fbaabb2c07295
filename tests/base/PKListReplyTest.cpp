/*
 * Checks that PKListReplyReader, which maps a list reply while parsing it, gives what parsing the
 * whole body with parseJson and mapping the tree gives. The tree is mapped with
 * PKRequestTool::codeOf, resultOf and recordsFromJson. Both paths are reduced to one comparable
 * value: the envelope's shape, the code, whether the result was a list, and the records turned
 * back into JSON text. Any difference between the two then shows as an unequal comparison.
 * TestOrder and TestTicket give the mapping awkward shapes: fields out of name order, one key
 * feeding two members, and a nested record list.
 */
#include "base/PKListReply.h"
#include "base/PKRequestTool.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace platform;

namespace {

// Single-field record used as the element of TestOrder's nested list.
struct TestTicket {
    Text TicketID;
    static const FieldTable<TestTicket>& fieldTable();
};

const FieldTable<TestTicket>& TestTicket::fieldTable()
{
    // Function-local static, built once on the first call and shared afterwards.
    static const FieldTable<TestTicket> table("TestTicket", { field("TicketID", &TestTicket::TicketID) });
    return table;
}

// Declared out of name order, with two fields reading one member and a list.
struct TestOrder {
    Text OrderID, Price, Shown, Plate;
    RecordList<TestTicket> Tickets;
    static const FieldTable<TestOrder>& fieldTable();
};

const FieldTable<TestOrder>& TestOrder::fieldTable()
{
    // "plate" is listed twice, for Shown and for Plate; RecordsComeInOrderWithEveryField shows
    // that both members receive the value.
    static const FieldTable<TestOrder> table("TestOrder",
        { field("Price", &TestOrder::Price), field("plate", &TestOrder::Shown), field("OrderID", &TestOrder::OrderID),
            listField("Tickets", &TestOrder::Tickets), field("plate", &TestOrder::Plate) });
    return table;
}

// What mapping the whole parsed reply gives, as text for comparing.
struct Mapped {
    bool envelope = false;
    int code = 0;
    bool resultIsList = false;
    // Left empty unless the result was a list.
    std::string records;
    bool operator==(const Mapped&) const = default;
};

// Turns records back into one JSON array text. Two lists compare equal only with the same records,
// in the same order, with the same field values.
std::string texts(const RecordList<TestOrder>& records)
{
    Json list = Json::array();
    for (auto& record : records)
        list.push_back(recordToJson(*record));
    return list.dump();
}

Mapped fromTree(const std::string& body)
{
    Mapped m;
    auto reply = parseJson(body);
    // A body that is not an object (an array, a string, null or a failed parse) stops here with
    // every other field at its default.
    m.envelope = reply.is_object();
    if (!m.envelope)
        return m;
    m.code = PKRequestTool::codeOf(reply);
    const auto& result = PKRequestTool::resultOf(reply);
    m.resultIsList = result.is_array();
    if (m.resultIsList)
        m.records = texts(recordsFromJson<TestOrder>(result));
    return m;
}

Mapped fromReader(const std::string& body)
{
    Mapped m;
    // The reader hands back the envelope, whether its result was a list, and the mapped records in
    // one value.
    auto read = PKListReplyReader<TestOrder>::read(body);
    m.envelope = read.envelope.is_object();
    if (!m.envelope)
        return m;
    // The code is read from the reader's envelope with the same helper the tree path uses.
    m.code = PKRequestTool::codeOf(read.envelope);
    m.resultIsList = read.resultIsList;
    if (m.resultIsList)
        m.records = texts(read.records);
    return m;
}

// Reading a list reply as it is parsed maps what parsing it whole and
// mapping the tree maps, whatever shape the server gives it.
TEST(PKListReplyTest, ReadingAsParsedMapsWhatTheWholeTreeMaps)
{
    // 70 opening brackets followed by 70 closing ones, deep enough that both paths must refuse any
    // body containing it.
    const std::string deep = std::string(70, '[') + std::string(70, ']');
    // The bodies cover duplicate keys, a Result that is text or an object, non-text values in text
    // fields, non-object list items, a refusal code, trailing text, a cut-off body and bodies that
    // are not objects. The reader has to agree with the tree on every one.
    const char* const bodies[] = {
        R"({"Code":1,"Result":[{"OrderID":"7","Price":25.0,"plate":"沪A12345","Tickets":[{"TicketID":1},{"TicketID":"2"},3]}]})",
        R"({"Result":[{"OrderID":7,"Price":0.1},{"Price":true,"OrderID":null},{"OrderID":"8","OrderID":"9"}],"Code":"1"})",
        R"({"Code":1,"Result":[1,"x",null,[{"OrderID":"1"}],{},{"Other":{"OrderID":"2"}},{"OrderID":{"a":1},"Price":[1]}]})",
        R"({"Code":1,"Result":[{"OrderID":"1"}],"Result":"later"})",
        R"({"Code":1,"Result":"first","Result":[{"OrderID":"2"}]})",
        R"({"Code":1,"Result":[{"OrderID":"1"}],"Result":[{"OrderID":"3"}]})",
        R"({"Code":1,"Result":{"OrderID":"1"}})",
        R"({"Code":1,"Data":{"Result":[{"OrderID":"1"}]}})",
        R"({"Code":0,"Result":[{"OrderID":"1"}]})",
        R"({"Code":1,"Result":[{"Tickets":"none","plate":null},{"Tickets":{"TicketID":"5"}},{"Tickets":[[{"TicketID":"6"}]]}]})",
        R"({"Code":1,"Result":[{"OrderID":"😀 \u4e2d\"\\"}]})",
        R"([{"Code":1,"Result":[]}])",
        R"({"Code":1,"Result":[{"OrderID":"1"}]} trailing)",
        R"({"Code":1,"Result":[{"OrderID":"1"})",
        R"("text")",
        R"(null)",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_EQ(fromReader(body), fromTree(body));
    }
    // The deep value sits in a known list field, in an unknown field, and as Result itself. In
    // each case the whole body must be refused rather than the deep part skipped.
    for (const std::string& body : { R"({"Code":1,"Result":[{"Tickets":)" + deep + "}]}", R"({"Code":1,"Result":[{"Other":)" + deep + "}]}",
             R"({"Code":1,"Result":)" + deep + "}" }) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(fromReader(body).envelope);
        EXPECT_EQ(fromReader(body), fromTree(body));
    }
}

// A list deeper in the reply, named by its path of keys (the violation
// query's {"result": {"list": [...]}}): the records and the envelope around
// them are what the whole tree gives, whatever else shares those keys.
TEST(PKListReplyTest, AListUnderAPathMapsWhatTheWholeTreeMaps)
{
    // Keys to walk from the envelope down to the list.
    static constexpr std::string_view path[] = { "result", "list" };
    struct Outcome {
        std::string envelope;
        bool isList = false;
        std::string records;
        bool operator==(const Outcome&) const = default;
    };
    auto fromTree = [](const std::string& body) {
        Outcome o;
        auto reply = parseJson(body);
        Json* at = &reply;
        for (auto key : path) {
            // A missing key or a value that is not an object at any step means there is no list.
            if (!at->is_object() || !at->contains(std::string(key))) {
                at = nullptr;
                break;
            }
            at = &(*at)[std::string(key)];
        }
        o.isList = at && at->is_array();
        if (o.isList) {
            o.records = texts(recordsFromJson<TestOrder>(*at));
            *at = Json::array();
        }
        // A failed parse compares as the same word on both sides.
        o.envelope = reply.is_discarded() ? "discarded" : reply.dump();
        return o;
    };
    auto fromReader = [](const std::string& body) {
        Outcome o;
        auto read = PKListReplyReader<TestOrder>::readAt(body, path);
        o.isList = read.resultIsList;
        if (o.isList)
            o.records = texts(read.records);
        o.envelope = read.envelope.is_discarded() ? "discarded" : read.envelope.dump();
        return o;
    };
    // Besides keys that repeat, change type or hold a look-alike "list" nested deeper, the bodies
    // include a list one level too shallow and keys that match the path only in another case.
    const char* const bodies[] = {
        R"({"status":0,"msg":"查询成功","result":{"list":[{"OrderID":"1"},{"OrderID":2},7]}})",
        R"({"result":{"inner":{"list":[{"OrderID":"5"}],"deep":[1]},"list":[{"OrderID":"4"}]},"status":0})",
        R"({"result":{"list":[{"OrderID":"1"}]},"result":{"list":[{"OrderID":"2"}]}})",
        R"({"result":{"list":[{"OrderID":"1"}]},"result":{"other":1}})",
        R"({"result":{"list":[{"OrderID":"1"}]},"result":"later"})",
        R"({"result":{"list":[{"OrderID":"1"}],"list":"none"}})",
        R"({"result":{"list":"none","list":[{"OrderID":"3"}]}})",
        R"({"result":[{"list":[{"OrderID":"1"}]}]})",
        R"({"list":[{"OrderID":"1"}],"result":{},"x":{"result":{"list":[{"OrderID":"1"}]}}})",
        R"({"result":{"list":[{"OrderID":"1"}]},"Result":[{"OrderID":"9"}]})",
        R"({"result":{"list":[]}})",
        R"({"result":{"list":[{"OrderID":"1"}]})",
        R"([{"result":{"list":[]}}])",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_EQ(fromReader(body), fromTree(body));
    }
    // An "inner" object that comes before "list" must be stepped over without disturbing the read.
    auto read = PKListReplyReader<TestOrder>::readAt(R"({"result":{"inner":{},"list":[{"OrderID":"4"}]}})", path);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0]->OrderID, Text("4"));
}

TEST(PKListReplyTest, RecordsComeInOrderWithEveryField)
{
    // The second record gives Price as text and has no plate at all.
    auto read = PKListReplyReader<TestOrder>::read(
        R"({"Code":1,"Result":[{"OrderID":"1","plate":"沪A1","Tickets":[{"TicketID":"t1"}]},{"Price":"15","OrderID":"2"}]})");
    ASSERT_TRUE(read.envelope.is_object());
    EXPECT_TRUE(read.resultIsList);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0]->OrderID, Text("1"));
    EXPECT_EQ(read.records[0]->Plate, Text("沪A1"));
    // Both members bound to "plate" get the same value.
    EXPECT_EQ(read.records[0]->Shown, Text("沪A1"));
    ASSERT_EQ(read.records[0]->Tickets.size(), 1u);
    EXPECT_EQ(read.records[0]->Tickets[0]->TicketID, Text("t1"));
    EXPECT_EQ(read.records[1]->Price, Text("15"));
    // A key that is absent leaves its member without a value, not empty.
    EXPECT_FALSE(read.records[1]->Plate.hasValue());
    // The records are taken out of the envelope, leaving an empty array under Result.
    EXPECT_EQ(read.envelope["Result"], Json::array());
}

}

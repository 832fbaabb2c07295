/*
 * Tests the Text value type, its UTF-8 helpers, and how records move between Json replies, request
 * parameters, descriptions and keyed archives. Each record type lists its fields in a static
 * FieldTable, which binds wire names to member pointers once. The mapping functions reach members
 * only through that table. The tests fix how absent, null and mistyped values are treated, and
 * that passwords are masked only in descriptions. They also check that parsing and unarchiving
 * refuse nesting past kMaxJsonDepth, foreign bytes and archives of another record type.
 */
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"

#include "Repeated.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct TestCar {
    Text CarID, CarNo;
    // Maps wire names to members; recordFromJson, recordToParams, describe and KeyedArchive find
    // this record's fields through it.
    static const FieldTable<TestCar>& fieldTable();
    bool operator==(const TestCar&) const = default;
};

const FieldTable<TestCar>& TestCar::fieldTable()
{
    // The function-local static builds the table once, on the first call.
    static const FieldTable<TestCar> table("TestCar", { field("CarID", &TestCar::CarID), field("CarNo", &TestCar::CarNo) });
    return table;
}

struct TestOwner {
    Text UserID, Name, UserPassword;
    // Filled from a Json list of objects through listField; its elements are shared pointers,
    // which carsOf guards against being null.
    RecordList<TestCar> Cars;
    static const FieldTable<TestOwner>& fieldTable();
};

const FieldTable<TestOwner>& TestOwner::fieldTable()
{
    static const FieldTable<TestOwner> table("TestOwner", {
                                                              field("UserID", &TestOwner::UserID),
                                                              field("Name", &TestOwner::Name),
                                                              field("UserPassword", &TestOwner::UserPassword),
                                                              listField("Cars", &TestOwner::Cars),
                                                          });
    return table;
}

// Two fields reading one member, declared out of name order.
struct TestPlate {
    Text Plate, Shown, Area;
    static const FieldTable<TestPlate>& fieldTable();
    bool operator==(const TestPlate&) const = default;
};

const FieldTable<TestPlate>& TestPlate::fieldTable()
{
    static const FieldTable<TestPlate> table("TestPlate",
        { field("plate", &TestPlate::Shown), field("Area", &TestPlate::Area), field("plate", &TestPlate::Plate) });
    return table;
}

std::vector<TestCar> carsOf(const TestOwner& owner)
{
    std::vector<TestCar> cars;
    // A null element becomes a default TestCar so lists compare by value.
    for (auto& car : owner.Cars)
        cars.push_back(car ? *car : TestCar {});
    return cars;
}

// Text

TEST(TextTest, NoValueAndEmptyReadAlikeButDiffer)
{
    Text none;
    Text empty("");
    // A null C string gives no value, like the default Text, rather than an empty one.
    Text nullText(static_cast<const char*>(nullptr));
    EXPECT_FALSE(none.hasValue());
    EXPECT_TRUE(empty.hasValue());
    EXPECT_FALSE(nullText.hasValue());
    EXPECT_EQ(none.str(), "");
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(empty.empty());
    // Text against Text compares presence as well as content, while against a string literal only
    // content counts, so no value equals "".
    EXPECT_FALSE(none == empty);
    EXPECT_TRUE(none == "");
    EXPECT_TRUE(Text("a") == std::string("a"));
}

// What reads UTF-8 from outside refuses what is not UTF-8, and what writes a
// code point writes its shortest form.
TEST(TextTest, Utf8IsCheckedAndWrittenByTheStandardsRules)
{
    struct Case {
        std::string bytes;
        bool wellFormed;
    };
    const Case cases[] = {
        { "", true },
        { "沪A12345", true },
        { "\xF0\x9F\x98\x80", true }, // U+1F600
        { "\xF4\x8F\xBF\xBF", true }, // U+10FFFF
        { "\x80", false }, // a stray continuation
        { "\xC0\xAF", false }, // "/" overlong
        { "\xE0\x80\xAF", false }, // overlong in three bytes
        { "\xED\xA0\x80", false }, // a surrogate
        { "\xF4\x90\x80\x80", false }, // past U+10FFFF
        { "\xE6\xB2", false }, // cut short
        { "\xE6\x41\xAA", false }, // a continuation that is none
    };
    // Failures print the bytes through PrintToString, since ill-formed bytes are not readable
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(isUtf8(c.bytes), c.wellFormed) << testing::PrintToString(c.bytes);
    for (char32_t c : { U'A', U'\u00E9', U'沪', U'\U0001F600', U'\U0010FFFF' }) {
        std::string out;
        // Each code point, one to four bytes long, must come back as a single well-formed
        // character equal to the input.
        appendUtf8(out, c);
        EXPECT_TRUE(isUtf8(out));
        EXPECT_EQ(utf8Length(out), 1u);
        EXPECT_EQ(utf8CodePointAt(out, 0), c);
    }
}

TEST(TextTest, LengthAndSubstringsCountCharacters)
{
    const std::string plate = "沪A12345";
    // Length counts code points: the first character takes three bytes, yet the length is 7, not
    // 9.
    EXPECT_EQ(Text(plate).length(), 7u);
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("😀a"), 2u);

    struct Case {
        std::size_t start, count;
        const char* expected;
    };
    const Case cases[] = {
        { 0, 1, "沪" },
        { 1, 1, "A" },
        { 0, 2, "沪A" },
        { 2, std::string::npos, "12345" },
        { 5, 100, "45" },
        { 7, 1, "" },
        { 50, 1, "" },
    };
    for (auto& c : cases)
        EXPECT_EQ(utf8Substring(plate, c.start, c.count), c.expected) << c.start << "+" << c.count;
}

TEST(TextTest, CodePointsAndChineseCharacters)
{
    EXPECT_EQ(utf8CodePointAt("沪A", 0), U'沪');
    EXPECT_EQ(utf8CodePointAt("沪A", 1), U'A');
    // An index at or past the end reads as 0.
    EXPECT_EQ(utf8CodePointAt("沪A", 2), 0u);
    EXPECT_EQ(utf8CodePointAt("é😀", 1), U'😀');
    // A sequence cut short reads as the replacement character.
    EXPECT_EQ(utf8CodePointAt("a\xE6\xB2", 1), 0xFFFDu);

    EXPECT_TRUE(isChineseCharacter(U'一'));
    EXPECT_TRUE(isChineseCharacter(U'龥'));
    EXPECT_TRUE(isChineseCharacter(utf8CodePointAt("沪", 0)));
    // The code points just below and just above the accepted range are refused, while the two
    // bounds checked above are accepted.
    EXPECT_FALSE(isChineseCharacter(0x4DFF));
    EXPECT_FALSE(isChineseCharacter(0x9FA6));
    EXPECT_FALSE(isChineseCharacter(U'A'));
    EXPECT_FALSE(isChineseCharacter(U'，'));
}

TEST(TextTest, NumericValuesOfText)
{
    struct Case {
        const char* text;
        long long integer;
    };
    const Case cases[] = {
        { "42", 42 },
        { "  -7 apples", -7 },
        { "+3", 3 },
        { "12.75", 12 },
        { "-0.5", 0 },
        { "", 0 },
        { "abc", 0 },
        { "元12", 0 },
    };
    for (auto& c : cases)
        EXPECT_EQ(integerValue(c.text), c.integer) << c.text;
}

// Record mapping

TEST(RecordTest, JsonValuesMapToText)
{
    struct Case {
        Json value;
        Text expected;
    };
    const Case cases[] = {
        { "沪A12345", "沪A12345" },
        { "", "" },
        { 12, "12" },
        { -3, "-3" },
        { 13812345678ull, "13812345678" },
        { 7.5, "7.5" },
        { 0.1, "0.1" },
        { 25.0, "25" },
        { true, "true" },
        { false, "false" },
        { nullptr, std::nullopt },
        { Json::array({ 1 }), std::nullopt },
        { Json::object(), std::nullopt },
    };
    for (auto& c : cases)
        EXPECT_EQ(textFromJson(c.value), c.expected) << c.value.dump();
}

TEST(RecordTest, ReplyObjectsFillFieldsByExactName)
{
    auto owner = recordFromJson<TestOwner>(Json::parse(R"({
        "UserID": 1001, "Name": null, "userpassword": "x", "Unknown": {"deep": [1]},
        "Cars": [{"CarID": 5, "CarNo": "沪A12345"}, 7, "text", null, [], {"CarNo": false}]
    })"));
    ASSERT_TRUE(owner);
    // A number is accepted for a text field and stored as its digits.
    EXPECT_EQ(owner->UserID, Text("1001"));
    EXPECT_FALSE(owner->Name.hasValue());
    // Matching is case-sensitive: "userpassword" does not fill UserPassword, and unknown keys such
    // as "Unknown" are ignored.
    EXPECT_FALSE(owner->UserPassword.hasValue());
    // Only object entries of Cars become cars, so 7, "text", null and [] are skipped. {"CarNo":
    // false} gives a car with no CarID and CarNo "false".
    EXPECT_EQ(carsOf(*owner), (std::vector<TestCar> { { "5", "沪A12345" }, { std::nullopt, "false" } }));
}

TEST(RecordTest, NothingAServerSendsBreaksTheMapping)
{
    for (auto* reply : { "null", "[]", "\"text\"", "3", R"({"Cars": "none"})", R"({"Cars": {"CarID": 1}})" }) {
        // A reply that is not an object, or whose Cars is not a list, still gives a record, an
        // empty one rather than null.
        auto owner = recordFromJson<TestOwner>(Json::parse(reply));
        ASSERT_TRUE(owner) << reply;
        EXPECT_FALSE(owner->UserID.hasValue()) << reply;
        EXPECT_TRUE(owner->Cars.empty()) << reply;
    }
    // recordsFromJson wants a list; a lone object gives no records.
    EXPECT_TRUE(recordsFromJson<TestCar>(Json::parse(R"({"CarID": 1})")).empty());
}

// Fields are matched to members by name whatever order the record declares
// them in, and a member two fields read reaches both.
TEST(RecordTest, FieldsDeclaredOutOfOrderOrSharingANameAllRead)
{
    // "plate2" is a different name and "Zone" is unknown, so both are ignored.
    auto plates = recordsFromJson<TestPlate>(Json::parse(R"([{"plate2": "x", "plate": "沪A12345", "Area": "上海", "Zone": 1}, {"Area": "苏州"}])"));
    ASSERT_EQ(plates.size(), 2u);
    // Both members bound to "plate" receive its value, so Plate and Shown are equal.
    EXPECT_EQ(*plates[0], (TestPlate { "沪A12345", "沪A12345", "上海" }));
    EXPECT_EQ(*plates[1], (TestPlate { std::nullopt, std::nullopt, "苏州" }));
}

TEST(RecordTest, ParamsLeaveOutFieldsWithoutValueAndSendEmptyOnes)
{
    TestOwner owner;
    owner.UserID = "1001";
    owner.Name = "";
    owner.Cars.push_back(std::make_shared<TestCar>(TestCar { "1", "沪A12345" }));

    // Absent fields are left out and the empty Name is sent as "". The list field Cars is not sent
    // at all.
    EXPECT_EQ(recordToParams(owner), (Params { { "Name", "" }, { "UserID", "1001" } }));
}

TEST(RecordTest, DescribedParamsMaskPasswords)
{
    Params params { { "Mobile", "13812345678" }, { "UserPassword", "secret" }, { "password", "p" }, { "OriginalPassword", "old" } };
    auto text = describe(params);
    // Keys print in byte order, so upper-case names come before "password". Every key containing
    // Password or password is masked as ***.
    EXPECT_EQ(text, "{ Mobile = 13812345678; OriginalPassword = ***; UserPassword = ***; password = *** }");
    EXPECT_EQ(describe(Params {}), "{}");
}

TEST(RecordTest, DescribedRecordsNameTheirClass)
{
    TestCar car { "1", std::nullopt };
    // The class name comes from the FieldTable, and the absent CarNo is left out of the Json.
    EXPECT_EQ(describe(car), R"(<TestCar: {"CarID":"1"}>)");
}

TEST(RecordTest, DescribedRecordsMaskPasswords)
{
    TestOwner owner;
    owner.UserID = "1001";
    owner.UserPassword = "secret";
    owner.Cars.push_back(std::make_shared<TestCar>(TestCar { "1", "沪A12345" }));
    // The record's own password is masked while nested records print in full, with keys sorted.
    EXPECT_EQ(describe(owner), R"(<TestOwner: {"Cars":[{"CarID":"1","CarNo":"沪A12345"}],"UserID":"1001","UserPassword":"***"}>)");
    // Only the description is masked, never the record itself.
    EXPECT_EQ(recordToJson(owner)["UserPassword"], "secret");
}

// Keyed archive

TEST(KeyedArchiveTest, RoundTripKeepsValuesNestedListsAndMissingFields)
{
    auto owner = std::make_shared<TestOwner>();
    owner->UserID = "1001";
    owner->Name = "";
    owner->Cars = { std::make_shared<TestCar>(TestCar { "1", "沪A12345" }), std::make_shared<TestCar>(TestCar { "2", std::nullopt }) };

    // The round trip keeps presence: Name stays an empty value, UserPassword stays absent, and the
    // second car keeps no CarNo.
    auto restored = KeyedArchive::unarchive<TestOwner>(KeyedArchive::archivedData(owner));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->UserID, Text("1001"));
    EXPECT_EQ(restored->Name, Text(""));
    EXPECT_FALSE(restored->UserPassword.hasValue());
    EXPECT_EQ(carsOf(*restored), carsOf(*owner));
}

TEST(KeyedArchiveTest, TheArchiveOfNothingUnarchivesToNull)
{
    auto data = KeyedArchive::archivedData(std::shared_ptr<TestOwner>());
    // Even an archive of null is non-empty bytes, and it unarchives back to null rather than to an
    // empty record.
    EXPECT_FALSE(data.empty());
    EXPECT_EQ(KeyedArchive::unarchive<TestOwner>(data), nullptr);
}

std::string nestedLists(std::size_t levels)
{
    // levels lists, each opened inside the last: nestedLists(2) is "[[]]", depth 2.
    return std::string(levels, '[') + std::string(levels, ']');
}

std::string nestedObjects(std::size_t levels)
{
    // levels must be at least 1. The result is levels-1 wrappers around "{}", so nestedObjects(2)
    // is {"a":{}}, depth 2.
    return repeated(R"({"a":)", levels - 1) + "{}" + std::string(levels - 1, '}');
}

TEST(ParseJsonTest, NestingPastTheBoundIsUnreadable)
{
    struct Case {
        const char* what;
        std::string text;
        bool readable;
    };
    const Case cases[] = {
        { "a bare value", "7", true },
        { "lists at the bound", nestedLists(kMaxJsonDepth), true },
        { "lists one past the bound", nestedLists(kMaxJsonDepth + 1), false },
        { "objects at the bound", nestedObjects(kMaxJsonDepth), true },
        { "objects one past the bound", nestedObjects(kMaxJsonDepth + 1), false },
        { "100,000 levels", nestedLists(100'000), false },
        { "100,000 levels, never closed", std::string(100'000, '['), false },
        { "wide but shallow", "[" + repeated("[1],", 20'000) + "1]", true },
        { "not JSON", "{\"Code\":", false },
        { "trailing text", "{} x", false },
    };
    // The wide case holds 20,000 sibling lists but is only two deep, which shows the bound limits
    // depth, not size.
    for (auto& c : cases) {
        auto value = parseJson(c.text);
        EXPECT_EQ(!value.is_discarded(), c.readable) << c.what;
    }
    // Depth counts lists and objects alike, at every position.
    std::string mixed = R"({"a":[{"b":)" + nestedLists(kMaxJsonDepth - 3) + "}]}";
    // The prefix opens an object, a list and an object, three levels. With kMaxJsonDepth - 3 inner
    // lists it reaches exactly the bound, and one list more passes it.
    EXPECT_FALSE(parseJson(mixed).is_discarded());
    mixed = R"({"a":[{"b":)" + nestedLists(kMaxJsonDepth - 2) + "}]}";
    EXPECT_TRUE(parseJson(mixed).is_discarded());
    EXPECT_EQ(parseJson(R"({"Code":1,"Result":[{"UserID":"7"}]})")["Result"][0]["UserID"], "7");
}

TEST(KeyedArchiveTest, ForeignOrDamagedBytesUnarchiveToNull)
{
    auto car = std::make_shared<TestCar>(TestCar { "1", "沪A12345" });
    auto data = KeyedArchive::archivedData(car);
    // The intact bytes must unarchive, so each failure below comes from the damage alone.
    ASSERT_TRUE(KeyedArchive::unarchive<TestCar>(data));

    // Refused in turn: empty and non-JSON bytes, a truncated archive and a list. So are a missing
    // or different format tag, a root that is not an object, and a root value nested far past
    // kMaxJsonDepth.
    const std::string cases[] = {
        "",
        "garbage",
        data.substr(0, data.size() / 2),
        std::string("\x00\xff\x13", 3),
        "[]",
        R"({"class": "TestCar", "root": {"CarID": "1"}})",
        R"({"format": "other", "class": "TestCar", "root": {"CarID": "1"}})",
        R"({"format": "carapp.keyed-archive", "class": "TestCar", "root": [1]})",
        R"({"format": "carapp.keyed-archive", "class": "TestCar", "root": {"CarID": )" + std::string(100'000, '[') + "1"
            + std::string(100'000, ']') + "}}",
    };
    for (auto& bytes : cases)
        EXPECT_EQ(KeyedArchive::unarchive<TestCar>(bytes), nullptr) << bytes;
    // An archive of another record type is not this one.
    EXPECT_EQ(KeyedArchive::unarchive<TestOwner>(data), nullptr);
}

}

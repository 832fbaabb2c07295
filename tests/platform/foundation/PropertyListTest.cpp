/*
 * Checks that PropertyList::parse turns property-list XML into Json. It also checks that
 * unreadable or too deeply nested texts come back discarded, with a reason written to the problem
 * string.
 */
#include "platform/foundation/PropertyList.h"

#include "Repeated.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Wraps a root value in the plist element so each case spells out only its value.
std::string plist(const std::string& root) { return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">" + root + "</plist>"; }

TEST(PropertyListTest, ValuesMapToTheirJsonKinds)
{
    auto value = PropertyList::parse(plist(R"(<array>
        <dict><key>state</key><string>上海</string><key>n</key><integer>7</integer><key>r</key><real>1.5</real>
              <key>yes</key><true/><key>no</key><false/><key>when</key><date>2016-03-01</date><key>dangling</key></dict>
        <array/>
    </array>)"));
    ASSERT_TRUE(value.is_array());
    // Dict entries map to Json by element kind, and a date keeps its text. The key "dangling",
    // which has no value before </dict>, is left out.
    EXPECT_EQ(value[0], (Json { { "state", "上海" }, { "n", 7 }, { "r", 1.5 }, { "yes", true }, { "no", false }, { "when", "2016-03-01" } }));
    EXPECT_EQ(value[1], Json::array());
}

TEST(PropertyListTest, UnreadableTextsSayWhy)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        { "not XML", "area" },
        { "no value under plist", plist("") },
        { "no plist at all", "<array/>" },
        { "lists one past the bound", plist(repeated("<array>", kMaxJsonDepth + 1) + repeated("</array>", kMaxJsonDepth + 1)) },
        { "dicts one past the bound", plist(repeated("<dict><key>a</key>", kMaxJsonDepth + 1) + repeated("</dict>", kMaxJsonDepth + 1)) },
        { "100,000 levels", plist(repeated("<array>", 100'000) + repeated("</array>", 100'000)) },
    };
    for (auto& c : cases) {
        std::string problem;
        EXPECT_TRUE(PropertyList::parse(c.text, &problem).is_discarded()) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
    // Exactly kMaxJsonDepth nested arrays still parse; the cases above show one level more is
    // refused, for arrays and dicts alike.
    auto atBound = PropertyList::parse(plist(repeated("<array>", kMaxJsonDepth) + repeated("</array>", kMaxJsonDepth)));
    EXPECT_TRUE(atBound.is_array());
}

}

/*
 * Checks that RegularExpression matches whole characters rather than UTF-8 bytes. An invalid
 * pattern is reported as invalid, then matches nothing and changes nothing. matches and replace
 * cover every match in order, with group references. A moved expression keeps its compiled
 * pattern.
 */
#include "platform/foundation/RegularExpression.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Anchored: one character from 一 to 龥, one upper-case ASCII letter, then five of A-Z, underscore
// or digit.
constexpr const char* kPlate = "^[一-龥]{1}[A-Z]{1}[A-Z_0-9]{5}$";

TEST(RegularExpressionTest, MatchesCharactersNotBytes)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        { kPlate, "沪A12345", true },
        { kPlate, "京B_9Z8Y", true },
        { kPlate, "AA12345", false },
        { kPlate, "沪a12345", false },
        { kPlate, "沪A1234", false },
        { kPlate, "沪A123456", false },
        { kPlate, "沪沪12345", false },
        { kPlate, "", false },
        { "^.{2}$", "沪A", true },
        { "\\d", "abc5", true },
        { "\\d", "abc", false },
        { "^\\d{11}$", "13812345678", true },
        { "^\\d{11}$", "1381234567a", false },
        { "\\w", "沪", true },
        { "^\\w+$", "a_1", true },
        { "\\w", "-+ ", false },
        { "\\s", "a b", true },
        { "\\s", "a\tb", true },
        { "\\s", "ab", false },
        { "^\\s*$", "", true },
    };
    // Each case runs through both the compiled object and the static one-shot test, which must
    // agree. "^.{2}$" on a two-character text, and \w on a CJK character, pass only if a character
    // is a code point, not a byte.
    for (auto& c : cases) {
        EXPECT_EQ(RegularExpression(c.pattern).hasMatch(c.text), c.matches) << c.pattern << " on '" << c.text << "'";
        EXPECT_EQ(RegularExpression::test(c.pattern, c.text), c.matches) << c.pattern << " on '" << c.text << "'";
    }
}

TEST(RegularExpressionTest, InvalidPatternsNeverMatch)
{
    for (auto* pattern : { "[a-", "(abc", "a{2,1}", "*" }) {
        RegularExpression expression(pattern);
        EXPECT_FALSE(expression.isValid()) << pattern;
        // The text contains the pattern's own characters, so a pattern taken literally would match
        // here.
        EXPECT_FALSE(expression.hasMatch("abc[a-*")) << pattern;
        EXPECT_TRUE(expression.matches("abc").empty()) << pattern;
        // An invalid pattern's replace returns the input unchanged.
        EXPECT_EQ(expression.replace("abc", "x"), "abc") << pattern;
        EXPECT_FALSE(RegularExpression::test(pattern, "abc")) << pattern;
    }
    // An empty pattern is valid, unlike the broken ones above.
    EXPECT_TRUE(RegularExpression("").isValid());
}

TEST(RegularExpressionTest, MatchesListsEveryMatchInOrder)
{
    EXPECT_EQ(RegularExpression("\\d+").matches("a12b345c6"), (std::vector<std::string> { "12", "345", "6" }));
    EXPECT_EQ(RegularExpression("[一-龥]+").matches("沪A 京B 粤港"), (std::vector<std::string> { "沪", "京", "粤港" }));
    EXPECT_TRUE(RegularExpression("\\d").matches("none").empty());
}

TEST(RegularExpressionTest, ReplaceRewritesEveryMatchWithGroups)
{
    // Group 1 keeps the first three digits and group 2 the last four; the four in between become
    // ****.
    EXPECT_EQ(RegularExpression("(\\d{3})\\d{4}(\\d{4})").replace("13812345678", "$1****$2"), "138****5678");
    EXPECT_EQ(RegularExpression("\\s").replace(" 沪 A 1 ", ""), "沪A1");
    EXPECT_EQ(RegularExpression("[一-龥]").replace("沪A京B", "#"), "#A#B");
    // A replacement naming a group that does not exist leaves the text alone.
    EXPECT_EQ(RegularExpression("(a)").replace("abc", "$2"), "abc");
}

TEST(RegularExpressionTest, MovedExpressionKeepsWorking)
{
    RegularExpression source(kPlate);
    // source is not used after the move; only the target is checked.
    RegularExpression moved(std::move(source));
    EXPECT_TRUE(moved.hasMatch("沪A12345"));
    RegularExpression assigned("x");
    assigned = std::move(moved);
    EXPECT_TRUE(assigned.hasMatch("沪A12345"));
    // Move assignment replaces the old "x" pattern entirely.
    EXPECT_FALSE(assigned.hasMatch("x"));
}

}

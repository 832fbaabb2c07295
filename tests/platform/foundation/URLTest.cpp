/*
 * Tests how URL splits text into scheme, host, path and query, and that text without a scheme is
 * invalid. It also tests the percent-encoding helpers and the form-body parsers, including
 * malformed escapes and repeated keys.
 */
#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

using platform::URL;

TEST(URLTest, SplitsTheParts)
{
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        const char* path;
        const char* query;
    };
    const Case cases[] = {
        { "zudozizaraVI://safepay/?resultStatus=9000", "zudozizaraVI", "safepay", "/", "resultStatus=9000" },
        { "http://127.0.0.1:8001/API/Login.ashx", "http", "127.0.0.1", "/API/Login.ashx", "" },
        { "tel:021-12345678", "tel", "", "021-12345678", "" },
        { "wx0123://pay?ret=-2#frag", "wx0123", "pay", "", "ret=-2" },
        { "https://user@example.com/a?b=1", "https", "example.com", "/a", "b=1" },
    };
    // The port, user part and fragment are dropped from host and query. A host with nothing after
    // it gives an empty path, and a scheme without "//" has no host, with the rest as the path.
    for (const auto& c : cases) {
        URL url(c.text);
        EXPECT_TRUE(url.isValid()) << c.text;
        EXPECT_EQ(url.scheme(), c.scheme) << c.text;
        EXPECT_EQ(url.host(), c.host) << c.text;
        EXPECT_EQ(url.path(), c.path) << c.text;
        EXPECT_EQ(url.query(), c.query) << c.text;
    }
}

TEST(URLTest, TextWithoutASchemeIsInvalid)
{
    // Invalid when there is no colon, when the scheme before it is empty, or when it holds a
    // space.
    for (const char* text : { "", "no scheme here", ":x", "a b://host" })
        EXPECT_FALSE(URL(text).isValid()) << text;
}

TEST(URLTest, QueryItemsArePercentDecoded)
{
    // '+' decodes to a space in query values and a key with no '=' is still listed. A bad escape
    // stays as written.
    URL url("app://host/?memo=%E6%94%AF%E4%BB%98+ok&empty=&flag&bad=%zz");
    auto items = url.queryItems();
    EXPECT_EQ(items["memo"], "支付 ok");
    EXPECT_EQ(items["empty"], "");
    EXPECT_TRUE(items.contains("flag"));
    EXPECT_EQ(items["bad"], "%zz");
    EXPECT_EQ(URL::percentDecode(URL::percentEncode("a b/支付&=")), "a b/支付&=");
}

TEST(URLTest, PercentEncodingKeepsOnlyUnreservedCharacters)
{
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        { "AZaz09-._~", "AZaz09-._~" },
        { "a b+c", "a%20b%2Bc" },
        { "k=v&x", "k%3Dv%26x" },
        { "支", "%E6%94%AF" },
        { "/?#%", "%2F%3F%23%25" },
    };
    // Only letters, digits and -._~ pass through. Every other byte becomes %XX in upper-case hex,
    // so a space is %20, never '+'.
    for (const auto& c : cases)
        EXPECT_EQ(URL::percentEncode(c.text), c.encoded) << c.text;
}

TEST(URLTest, EveryByteSurvivesARoundTrip)
{
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    // All 256 byte values, including NUL and bytes that are not UTF-8, must survive an encode
    // followed by a decode.
    EXPECT_EQ(URL::percentDecode(URL::percentEncode(bytes)), bytes);
}

TEST(URLTest, MalformedEscapesStayAsTheyCame)
{
    struct Case {
        const char* text;
        const char* decoded;
    };
    const Case cases[] = {
        { "%", "%" },
        { "100%", "100%" },
        { "%4", "%4" },
        { "a%4", "a%4" },
        { "%4g", "%4g" },
        { "%g4", "%g4" },
        { "%%41", "%A" },
        { "%e6%94%af", "支" },
        { "%2b+%20", "+  " },
    };
    // A '%' not followed by two hex digits stays literal and decoding moves on, so "%%41" keeps
    // the first '%' and decodes %41. Hex may be lower case. A '+' produced by %2b stays '+', while
    // a bare '+' becomes a space.
    for (const auto& c : cases)
        EXPECT_EQ(URL::percentDecode(c.text), c.decoded) << c.text;
}

TEST(URLTest, FormPairsKeepOrderAndDuplicatesThatFormFieldsCollapse)
{
    const std::string body = "b=2&&a%3D=x+y&b=3&flag";
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // formPairs skips the empty piece between "&&" and decodes keys as well as values. It keeps
    // both b entries in order, and a bare key gets an empty value.
    EXPECT_EQ(URL::formPairs(body), (Pairs { { "b", "2" }, { "a=", "x y" }, { "b", "3" }, { "flag", "" } }));
    // formFields keeps the last value of a repeated key, so b is 3.
    EXPECT_EQ(URL::formFields(body), (std::map<std::string, std::string> { { "a=", "x y" }, { "b", "3" }, { "flag", "" } }));
}

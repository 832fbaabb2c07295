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
    for (const char* text : { "", "no scheme here", ":x", "a b://host" })
        EXPECT_FALSE(URL(text).isValid()) << text;
}

TEST(URLTest, QueryItemsArePercentDecoded)
{
    URL url("app://host/?memo=%E6%94%AF%E4%BB%98+ok&empty=&flag&bad=%zz");
    auto items = url.queryItems();
    EXPECT_EQ(items["memo"], "支付 ok");
    EXPECT_EQ(items["empty"], "");
    EXPECT_TRUE(items.contains("flag"));
    EXPECT_EQ(items["bad"], "%zz");
    EXPECT_EQ(URL::percentDecode(URL::percentEncode("a b/支付&=")), "a b/支付&=");
}

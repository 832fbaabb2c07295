/*
 * Checks the HTTP client's pieces that need no server or run loop: percent-encoding form text,
 * joining name/value pairs into a form body, reducing a Content-Type header to its lower-case
 * media type, and building a multipart POST. Each test calls static helpers or fills a response by
 * hand.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(FormEncoding, EncodesEverythingButUnreservedCharacters)
{
    struct Case {
        std::string text;
        std::string encoded;
    };
    // Only letters, digits and -._~ pass through. A space becomes %20, not +. A multibyte
    // character is encoded byte by byte, so 张 becomes the three bytes E5 BC A0. The NUL case is
    // built with an explicit length of 2 so the embedded zero byte is kept.
    for (auto& c : std::vector<Case> {
             { "AZaz09-._~", "AZaz09-._~" },
             { "a b", "a%20b" },
             { "1+1", "1%2B1" },
             { "a&b=c", "a%26b%3Dc" },
             { "%", "%25" },
             { "张", "%E5%BC%A0" },
             { std::string("\0\n", 2), "%00%0A" },
             { "", "" },
         }) {
        EXPECT_EQ(HttpClient::formEncode(c.text), c.encoded) << c.text;
    }
}

TEST(FormEncoding, BodyJoinsEncodedPairs)
{
    EXPECT_EQ(HttpClient::formBody({}), "");
    EXPECT_EQ(HttpClient::formBody({ { "A", "" } }), "A=");
    // B is given first but comes out after A, so the pairs are ordered by name. The & in a value
    // becomes %26, so it cannot split the pair.
    EXPECT_EQ(HttpClient::formBody({ { "B", "x y" }, { "A", "1&2" } }), "A=1%262&B=x%20y");
}

TEST(HttpResponse, MediaTypeDropsParametersAndCase)
{
    struct Case {
        std::string contentType;
        std::string mediaType;
    };
    // The expected value is the text before the first ';', trimmed of spaces and lower-cased.
    // Nothing before the ';' gives an empty media type.
    for (auto& c : std::vector<Case> {
             { "text/html", "text/html" },
             { "text/html; charset=utf-8", "text/html" },
             { " Application/JSON ;charset=UTF-8", "application/json" },
             { "text/plain;", "text/plain" },
             { "", "" },
             { "; charset=utf-8", "" },
         }) {
        HttpResponse response;
        response.contentType = c.contentType;
        EXPECT_EQ(response.mediaType(), c.mediaType) << c.contentType;
    }
}

TEST(Multipart, BoundaryDiffersPerRequestAndClosesTheBody)
{
    auto first = HttpRequest::multipart("http://x/", { { "A", "1", "", "" } });
    auto second = HttpRequest::multipart("http://x/", { { "A", "1", "", "" } });
    EXPECT_NE(first.contentType, second.contentType);
    auto prefix = std::string("multipart/form-data; boundary=");
    // rfind with position 0 returns 0 only when contentType starts with the prefix. ASSERT stops
    // the test before substr can slice a wrong header.
    ASSERT_EQ(first.contentType.rfind(prefix, 0), 0u);
    auto boundary = first.contentType.substr(prefix.size());
    // The body is rebuilt from the boundary read out of the header. A part opens with "--boundary"
    // and CRLF, and the body closes with "--boundary--".
    EXPECT_EQ(first.body,
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"A\"\r\n\r\n1\r\n--" + boundary + "--\r\n");
    EXPECT_EQ(first.method, "POST");
}

}

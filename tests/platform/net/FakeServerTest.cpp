// The fake server is what every other test trusts about the wire, so its own
// scripting and recording get a few checks of their own.

#include "NetTestSupport.h"

#include <chrono>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

class FakeServerTest : public NetTest {
protected:
    HttpResponse post(const std::string& handler, const Params& params = {})
    {
        HttpError error;
        auto response = HttpClient::sendSynchronously(HttpRequest::form(url(handler), params), 5, &error);
        EXPECT_TRUE(response) << error.description;
        return response.value_or(HttpResponse {});
    }
};

TEST_F(FakeServerTest, UnscriptedHandlersAnswerAnUnknownHandlerEnvelope)
{
    // No handler is scripted under this name, so the reply is the server's default for unknown
    // handlers.
    auto response = post("Nothing.ashx");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.mediaType(), "text/html");
    // Code is the number 0 here, unlike the string "1" in the next test's envelope. Both sides are
    // parsed, so JSON values are compared and key order or spacing in the body does not matter.
    EXPECT_EQ(nlohmann::json::parse(response.body), nlohmann::json({ { "Code", 0 }, { "Result", "unknown handler" } }));
}

TEST_F(FakeServerTest, SequenceIsServedInOrderAndItsLastReplyRepeats)
{
    server.replySequence("Login.ashx",
        { Reply::envelope("1", "first"), Reply::json({ { "Result", "no code" } }), Reply::withStatus(500, "down") });

    // Three replies take four posts: the first two posts get replies one and two, and the third
    // and fourth both get the 500.
    EXPECT_EQ(nlohmann::json::parse(post("Login.ashx").body), nlohmann::json({ { "Code", "1" }, { "Result", "first" } }));
    EXPECT_EQ(nlohmann::json::parse(post("Login.ashx").body), nlohmann::json({ { "Result", "no code" } }));
    for (int i = 0; i < 2; ++i) {
        auto response = post("Login.ashx");
        EXPECT_EQ(response.status, 500);
        EXPECT_EQ(response.body, "down");
    }
    // A later script replaces the sequence from its start.
    server.reply("Login.ashx", Reply::raw("plain", "text/plain"));
    EXPECT_EQ(post("Login.ashx").body, "plain");
}

TEST_F(FakeServerTest, PagesAreServedByTheirNumberAndPastTheLastComesTheLast)
{
    server.replyPages("GetWalletList.ashx", { Reply::raw("page 1"), Reply::raw("page 2"), Reply::raw("no more") });
    // Pages are asked for out of order and page 1 twice, so the choice rests on the PageNum field
    // alone and not on a running count.
    EXPECT_EQ(post("GetWalletList.ashx", { { "PageNum", "2" } }).body, "page 2");
    EXPECT_EQ(post("GetWalletList.ashx", { { "PageNum", "1" } }).body, "page 1");
    EXPECT_EQ(post("GetWalletList.ashx", { { "PageNum", "1" } }).body, "page 1");
    // Out-of-range numbers (3, 9, 0), a non-number and an empty value all get the last page; the
    // streamed page names the failing value.
    for (const char* page : { "3", "9", "0", "x", "" })
        EXPECT_EQ(post("GetWalletList.ashx", { { "PageNum", page } }).body, "no more") << page;
    // A request with no PageNum field at all is treated the same way.
    EXPECT_EQ(post("GetWalletList.ashx").body, "no more");
}

TEST_F(FakeServerTest, RecordsRequestsPerHandlerInOrder)
{
    post("A.ashx", { { "N", "1" } });
    post("B.ashx", { { "N", "2" } });
    post("A.ashx", { { "N", "3" } });

    // requests() spans every handler, while count and requestsFor keep only one handler's requests
    // in arrival order.
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.count("A.ashx"), 2u);
    auto forA = server.requestsFor("A.ashx");
    ASSERT_EQ(forA.size(), 2u);
    EXPECT_EQ(forA[0].field("N"), "1");
    EXPECT_EQ(forA[1].field("N"), "3");
    // last is looked up by handler name, while path keeps the full path under /API/.
    EXPECT_EQ(server.last("A.ashx")->path, "/API/A.ashx");
    // A handler never called gives an empty result, which tests as false.
    EXPECT_FALSE(server.last("C.ashx"));
    EXPECT_FALSE(forA[0].hasField("M"));

    // clear drops the record of every handler at once, so per-handler counts go back to zero too.
    server.clear();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(server.count("A.ashx"), 0u);
}

TEST_F(FakeServerTest, DecodesPlusAndPercentTwentyAsSpaces)
{
    HttpRequest request;
    request.url = url("Form.ashx");
    request.contentType = "application/x-www-form-urlencoded";
    // The five fields are as follows: '+' and %20 both become a space, a multi-byte UTF-8 escape
    // decodes to one character, the bare key D gets an empty value, and the invalid escape %zz is
    // kept as written.
    request.body = "A=x+y&B=x%20y&C=%E5%BC%A0&D&E=%zz";
    // The response is ignored; only what the server recorded is checked.
    HttpClient::sendSynchronously(request, 5);

    auto received = server.last("Form.ashx");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->form,
        (std::map<std::string, std::string> { { "A", "x y" }, { "B", "x y" }, { "C", "张" }, { "D", "" }, { "E", "%zz" } }));
}

TEST_F(FakeServerTest, WaitForRequestsSeesAsynchronousArrivals)
{
    // Nothing has been sent yet, so the wait gives up and returns false after its 0.05 second
    // limit.
    EXPECT_FALSE(server.waitForRequests("Later.ashx", 1, 0.05));
    // Two sends with no callbacks; waitForRequests must see both arrive within its 10 second
    // limit.
    HttpClient::send(HttpRequest::form(url("Later.ashx"), {}), nullptr, nullptr);
    HttpClient::send(HttpRequest::form(url("Later.ashx"), {}), nullptr, nullptr);
    EXPECT_TRUE(server.waitForRequests("Later.ashx", 2, 10));
    // Lets both transfers finish before the test ends.
    settle();
}

TEST_F(FakeServerTest, DestroyingTheServerCutsAPendingDelayShort)
{
    // A second server owned by the test, so it can be destroyed while a reply is still held back.
    auto slow = std::make_unique<FakeServer>();
    // The 60 second delay far outlasts the 0.2 second client time-out below.
    slow->reply("Slow.ashx", Reply::envelope(1, "late").delayed(60));
    HttpError error;
    auto response = HttpClient::sendSynchronously(HttpRequest::form(slow->baseURL() + "Slow.ashx", {}), 0.2, &error);
    EXPECT_FALSE(response);
    // The client gives up first, so the server is still sitting in the delay when it is reset.
    EXPECT_EQ(error.kind, HttpError::Kind::TimedOut);

    auto start = std::chrono::steady_clock::now();
    slow.reset();
    // Destruction must not sit out the rest of the 60 seconds: it has to end in under 2.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2);
}

}

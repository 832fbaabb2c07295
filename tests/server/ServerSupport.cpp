/*
 * Test helpers for the local operator server. ScenarioCopy copies the shipped scenario folder into
 * a temporary folder of its own and deletes it on destruction. The HTTP helpers send requests
 * either through httplib or through the platform client, and both fold the reply into an Answer
 * whose envelope holds the parsed JSON, or null. A single RSA key is made per process to sign
 * Alipay notices. Further readers turn a state folder's database into searchable text or into its
 * stored picture paths.
 */
#include "ServerSupport.h"

#include "server/AlipayKeys.h"
#include "server/ScenarioState.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include "BuildPaths.h"

namespace servertest {

const std::string& noticeKey()
{
    // The function-local static is made on the first call only, so every notice in a run is signed
    // with the same key, and noticePublicKey derives from it.
    static const std::string key = server::AlipayKeys::makeKey().privateKey;
    return key;
}

const std::string& noticePublicKey()
{
    // Falls back to an empty string when no public half can be derived from the key.
    static const std::string key = server::AlipayKeys::publicKeyOf(noticeKey()).value_or("");
    return key;
}

std::map<std::string, std::string> alipayNotice(const std::string& orderNo, const std::string& totalFee, const std::string& tradeNo,
    const std::string& key)
{
    // The notice id comes from the trade number: the default trade number 2016030121001004 gives
    // the id n2016030121001004.
    return server::AlipayKeys::signedNotice({ { "notify_type", "trade_status_sync" }, { "notify_id", "n" + tradeNo }, { "out_trade_no", orderNo },
                                                 { "trade_no", tradeNo }, { "trade_status", "TRADE_SUCCESS" }, { "total_fee", totalFee } },
        key);
}

Answer postRaw(int port, const std::string& path, const std::string& body, const std::string& contentType,
    const std::map<std::string, std::string>& headers)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    client.set_write_timeout(10, 0);
    httplib::Headers sent;
    for (const auto& [name, value] : headers)
        sent.emplace(name, value);
    Answer answer;
    auto result = client.Post(path.c_str(), sent, body, contentType.c_str());
    // If no reply came, the answer keeps status 0 and a default envelope.
    if (!result)
        return answer;
    answer.status = result->status;
    answer.contentType = result->get_header_value("Content-Type");
    answer.body = result->body;
    // Parsing without exceptions yields a discarded value for a non-JSON body, and that value is
    // replaced by null as Answer promises.
    answer.envelope = Json::parse(answer.body, nullptr, false);
    if (answer.envelope.is_discarded())
        answer.envelope = nullptr;
    return answer;
}

std::string storedText(const std::filesystem::path& folder)
{
    server::StateDatabase database(folder / "state.db");
    std::string text;
    for (const auto& name : database.collections())
        text += name + ": " + server::Table(database, name, server::keysOf(name)).list().dump() + "\n";
    for (const auto& [name, value] : database.counters())
        text += name + " = " + std::to_string(value) + "\n";
    return text;
}

std::vector<std::string> storedPictures(const std::filesystem::path& folder)
{
    return server::StateDatabase(folder / "state.db").filePaths();
}

std::string jpegBytes(const std::string& rest)
{
    // The four bytes are the JPEG start-of-image and APP0 markers, placed before the caller's
    // text.
    return std::string("\xFF\xD8\xFF\xE0", 4) + rest;
}

ScenarioCopy::ScenarioCopy()
{
    static std::atomic<int> counter { 0 };
    // Combining the process id with a shared atomic counter keeps copies apart across parallel
    // test processes and across threads.
    dir_ = std::filesystem::temp_directory_path()
        / ("carapp-sandbox-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears whatever an earlier run with the same process id left behind, so the copy starts
    // fresh.
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(CARAPP_SOURCE_DIR "/resources/server", dir_, std::filesystem::copy_options::recursive);
}

ScenarioCopy::~ScenarioCopy()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(dir_, ignored);
}

Json ScenarioCopy::read(const std::string& file) const
{
    std::ifstream in(dir_ / file);
    std::stringstream text;
    text << in.rdbuf();
    // Throws when the file is missing or its text is not JSON.
    return Json::parse(text.str());
}

void ScenarioCopy::write(const std::string& file, const std::string& text) const
{
    std::ofstream(dir_ / file, std::ios::binary | std::ios::trunc) << text;
}

void ScenarioCopy::remove(const std::string& file) const
{
    std::filesystem::remove(dir_ / file);
}

namespace {

Answer answerOf(const std::optional<platform::HttpResponse>& response, const platform::HttpError& error)
{
    Answer answer;
    // The check is non-fatal: the test is marked failed, and the caller gets a status-0 answer.
    EXPECT_TRUE(response.has_value()) << "transport failure: " << error.description;
    if (!response)
        return answer;
    answer.status = response->status;
    answer.contentType = response->contentType;
    answer.body = response->body;
    answer.envelope = Json::parse(answer.body, nullptr, false);
    if (answer.envelope.is_discarded())
        answer.envelope = nullptr;
    return answer;
}

}

Answer post(const std::string& url, const platform::Params& form, double timeoutSeconds)
{
    platform::HttpError error;
    auto response = platform::HttpClient::sendSynchronously(platform::HttpRequest::form(url, form), timeoutSeconds, &error);
    return answerOf(response, error);
}

Answer postMultipart(const std::string& url, const std::vector<platform::MultipartPart>& parts)
{
    platform::HttpError error;
    auto response = platform::HttpClient::sendSynchronously(platform::HttpRequest::multipart(url, parts), 5, &error);
    return answerOf(response, error);
}

Answer get(const std::string& url)
{
    auto request = platform::HttpRequest::form(url, {});
    // A form request with no fields is reused, with only its method switched to GET.
    request.method = "GET";
    platform::HttpError error;
    auto response = platform::HttpClient::sendSynchronously(request, 5, &error);
    return answerOf(response, error);
}

}

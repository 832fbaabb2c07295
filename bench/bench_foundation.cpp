// Measures the foundation's costs beside plain baselines, each pair side by
// side in every round, and prints the ratios against their goals:
//   - one request round trip through PKRequestTool vs a raw libcurl POST to
//     the same loopback server on a kept connection, its reply parsed and
//     mapped to records; the server keeps its connections as a production
//     server does, and each run counts the connections its requests came
//     over ("connections": 1 when the connection was kept throughout);
//   - a list reply of 10,000 areas read and mapped as a list request's reply
//     is (checks, parse, the list handler) vs parsing it with nlohmann-json;
//   - the area cache filled with 3,500 new areas, again with the same 3,500,
//     and 3,500 lookups, vs the same statements through the SQLite C API with
//     the same index (the table made outside both timings).

#include "support/server/FakeServer.h"

#include "base/FHMessageTool.h"
#include "base/JTCarHouseModel.h"
#include "base/PKConfig.h"
#include "base/PKRequestTool.h"
#include "platform/foundation/Files.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

#include "PairedRuns.h"
#include "RawAreaCache.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace platform;

namespace {

FakeServer* server = nullptr;

constexpr int kAreaCount = 3'500;

// Plate prefixes of the provinces, so that a lookup finds a handful of rows
// as it does with the real list.
const char* const kPrefixes[] = { "京", "津", "沪", "渝", "冀", "豫", "云", "辽", "黑", "湘", "皖", "鲁", "新", "苏", "浙", "赣",
    "鄂", "桂", "甘", "晋", "蒙", "陕", "吉", "闽", "贵", "粤", "青", "藏", "川", "宁", "琼" };
constexpr int kPrefixCount = sizeof kPrefixes / sizeof kPrefixes[0];

std::string prefixOf(int id) { return kPrefixes[id % kPrefixCount]; }
std::string letterOf(int id) { return std::string(1, static_cast<char>('A' + (id / kPrefixCount) % 26)); }

Json areaJson(int id)
{
    return { { "id", std::to_string(id) }, { "province", "上海" }, { "city", "上海" }, { "lsprefix", prefixOf(id) },
        { "lsnum", letterOf(id) }, { "carorg", "SH" + std::to_string(id) }, { "frameno", "100" }, { "engineno", "6" } };
}

std::string areaListBody(int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(areaJson(i));
    return Json { { "Code", 1 }, { "Result", list } }.dump();
}

RecordList<JTCarHouseModel> areas(int first, int count)
{
    RecordList<JTCarHouseModel> out;
    for (int i = first; i < first + count; ++i)
        out.push_back(recordFromJson<JTCarHouseModel>(areaJson(i)));
    return out;
}

// --- request round trip ---------------------------------------------------

// The connections the server saw the run's requests come over.
void countConnections(benchmark::State& state)
{
    std::set<int> ports;
    for (auto& request : server->requests())
        ports.insert(request.remotePort);
    state.counters["connections"] = static_cast<double>(ports.size());
}

void RequestThroughPKRequestTool(benchmark::State& state)
{
    LogCapture quiet;
    server->clear();
    for (auto _ : state) {
        int code = 0;
        PKRequestTool::requestWithURL("GetPrices.ashx", { { "UserID", "7" } }, ModelClass<JTCarHouseModel>(),
            [&](RecordList<JTCarHouseModel>, int c) { code = c; }, nullptr);
        RunLoop::main().settle();
        benchmark::DoNotOptimize(code);
    }
    countConnections(state);
}

size_t collect(char* data, size_t size, size_t count, void* sink)
{
    static_cast<std::string*>(sink)->append(data, size * count);
    return size * count;
}

// A client that keeps its connection (one handle for every request, as the
// app's client keeps its connections open) and reads the reply as the app
// does: the envelope's code, and the records of its Result list.
void RequestThroughRawCurl(benchmark::State& state)
{
    auto url = server->baseURL() + "GetPrices.ashx";
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "UserID=7");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    server->clear();
    for (auto _ : state) {
        body.clear();
        curl_easy_perform(curl);
        auto reply = Json::parse(body, nullptr, false);
        int code = reply.is_object() ? reply.value("Code", 0) : 0;
        RecordList<JTCarHouseModel> records;
        if (code == 1 && reply.contains("Result"))
            records = recordsFromJson<JTCarHouseModel>(reply["Result"]);
        benchmark::DoNotOptimize(records.size());
    }
    countConnections(state);
    curl_easy_cleanup(curl);
}

// --- mapping --------------------------------------------------------------

const std::string& bigBody()
{
    static const std::string body = areaListBody(10'000);
    return body;
}

// The list request's own path from the reply to the records: the reply's
// checks, then its reading into the envelope's code and records.
void MapAreaListToRecords(benchmark::State& state)
{
    platform::HttpResponse response { 200, "text/html; charset=utf-8", bigBody() };
    for (auto _ : state) {
        platform::HttpError failure;
        auto reply = PKRequestTool::readListReply<JTCarHouseModel>(response, false, failure);
        benchmark::DoNotOptimize(reply->records.size());
    }
}

void ParseAreaListOnly(benchmark::State& state)
{
    for (auto _ : state) {
        auto reply = Json::parse(bigBody());
        benchmark::DoNotOptimize(reply);
    }
}

// --- area cache -----------------------------------------------------------

std::filesystem::path cacheFolder()
{
    static auto dir = std::filesystem::temp_directory_path() / ("carapp-bench-" + std::to_string(::getpid()));
    return dir;
}

void freshCache()
{
    FHMessageTool::closeDatabase();
    std::filesystem::remove(Files::documentsDirectory() / "message.sqlite");
}

void AddNewAreas(benchmark::State& state)
{
    auto list = areas(1, kAreaCount);
    for (auto _ : state) {
        state.PauseTiming();
        freshCache();
        FHMessageTool::allData(); // opens the file outside the timing
        state.ResumeTiming();
        FHMessageTool::addData(list);
    }
}

void AddKnownAreas(benchmark::State& state)
{
    auto list = areas(1, kAreaCount);
    freshCache();
    FHMessageTool::addData(list);
    for (auto _ : state)
        FHMessageTool::addData(list);
}

void LookUpCarorg(benchmark::State& state)
{
    freshCache();
    FHMessageTool::addData(areas(1, kAreaCount));
    for (auto _ : state) {
        std::size_t found = 0;
        for (int id = 1; id <= kAreaCount; ++id)
            found += FHMessageTool::CarorgOrFrameno(prefixOf(id), letterOf(id)).size();
        benchmark::DoNotOptimize(found);
    }
}

void RawAddNewAreas(benchmark::State& state)
{
    auto list = areas(1, kAreaCount);
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<RawAreaCache>(cacheFolder() / "raw.sqlite");
        state.ResumeTiming();
        cache->add(list);
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
}

void RawAddKnownAreas(benchmark::State& state)
{
    auto list = areas(1, kAreaCount);
    RawAreaCache cache(cacheFolder() / "raw.sqlite");
    cache.add(list);
    for (auto _ : state)
        cache.add(list);
}

void RawLookUpCarorg(benchmark::State& state)
{
    RawAreaCache cache(cacheFolder() / "raw.sqlite");
    cache.add(areas(1, kAreaCount));
    for (auto _ : state) {
        std::size_t found = 0;
        for (int id = 1; id <= kAreaCount; ++id)
            found += cache.lookUp(prefixOf(id), letterOf(id)).size();
        benchmark::DoNotOptimize(found);
    }
}

}

BENCHMARK(RequestThroughPKRequestTool)->Unit(benchmark::kMicrosecond);
BENCHMARK(RequestThroughRawCurl)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapAreaListToRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAreaListOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(AddNewAreas)->Unit(benchmark::kMillisecond);
BENCHMARK(RawAddNewAreas)->Unit(benchmark::kMillisecond);
BENCHMARK(AddKnownAreas)->Unit(benchmark::kMillisecond);
BENCHMARK(RawAddKnownAreas)->Unit(benchmark::kMillisecond);
BENCHMARK(LookUpCarorg)->Unit(benchmark::kMillisecond);
BENCHMARK(RawLookUpCarorg)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    FakeServer fake(FakeServer::Connections::Kept);
    server = &fake;
    fake.reply("GetPrices.ashx", FakeServer::Reply::envelope(1, Json::array({ Json::object() })));
    setServerBaseURL(fake.baseURL());
    std::filesystem::create_directories(cacheFolder());
    Files::setDataDirectory(cacheFolder());

    int over = paired::run(argc, argv, {
        { "RequestThroughPKRequestTool", "RequestThroughRawCurl", 1.15 },
        { "MapAreaListToRecords", "ParseAreaListOnly", 1.5 },
        { "AddNewAreas", "RawAddNewAreas", 1.3 },
        { "AddKnownAreas", "RawAddKnownAreas", 1.3 },
        { "LookUpCarorg", "RawLookUpCarorg", 1.3 },
    });
    FHMessageTool::closeDatabase();
    HttpClient::shutdown();
    std::filesystem::remove_all(cacheFolder());
    return over == 0 ? 0 : 1;
}

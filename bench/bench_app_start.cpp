// The app's start inside a process that is already running, beside a bare
// client doing the same work. It leaves out what a launch costs before the
// app's own code runs: starting the process, loading its libraries, opening
// the fonts. Its CPU column is the benchmark's thread alone, so the area
// cache's writer thread is left out too. tools/launch-baseline/measure.sh
// times the whole process against a bare client process.
//
// The app is started as the phone starts it, on a fresh data folder, against
// a loopback server that answers every launch request at once, until the
// first command can run: the home screen settled and read, and the area list
// written to the cache (the shell's first command waits for that write). The
// baseline does the app's work and no more: it sends the very requests the
// app sent (same handlers, same bodies, same order, all at once as the app
// does) with libcurl, reads the area list into records as its text is parsed
// (the app's list reader, with no JSON tree of the list), parses the other,
// small, replies, and stores the areas with the cache's statements through
// the SQLite C API, in one transaction with the table's making: one commit,
// in SQLite's default (journalled) way. (The app's writer makes a first
// cache as a new file without a journal and syncs it once.)
//   - cold: a fresh data folder, a nationwide area list of 3,500 areas;
//   - warm: the same areas already in the area cache.
// A launch that did not show the home screen or cache every area, on either
// side, is an error: its pair fails.

#include "PairedRuns.h"
#include "RawAreaCache.h"

#include "support/app/AppTester.h"

#include "base/FHMessageTool.h"
#include "base/JTCarHouseModel.h"
#include "base/PKListReply.h"
#include "platform/runtime/RunLoop.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

constexpr int kAreaCount = 3'500;

const char* const kPrefixes[] = { "京", "津", "沪", "渝", "冀", "豫", "云", "辽", "黑", "湘", "皖", "鲁", "新", "苏", "浙", "赣",
    "鄂", "桂", "甘", "晋", "蒙", "陕", "吉", "闽", "贵", "粤", "青", "藏", "川", "宁", "琼" };

Json areas()
{
    Json list = Json::array();
    for (int id = 1; id <= kAreaCount; ++id) {
        list.push_back({ { "id", std::to_string(id) }, { "province", "省" + std::to_string(id % 31) }, { "city", "市" + std::to_string(id) },
            { "lsprefix", kPrefixes[id % 31] }, { "lsnum", std::string(1, static_cast<char>('A' + (id / 31) % 26)) },
            { "carorg", "org" + std::to_string(id) }, { "frameno", "6" }, { "engineno", "6" } });
    }
    return list;
}

const Json& areaList()
{
    static const Json list = areas();
    return list;
}

void scriptLaunchReplies(FakeServer& server)
{
    static const Reply areaReply = Reply::envelope(1, areaList());
    server.reply("GetTrafficAdminList.ashx", areaReply);
    server.reply("GetPrices.ashx", Reply::envelope(1, Json::array({ { { "PricesID", "1" }, { "PricesName", "违章代办" }, { "Prices", "15" } } })));
    server.reply("getservicephone.ashx", Reply::envelope(1, Json::array({ { { "Phone", "400-000-0000" } } })));
    server.reply("GetBanners.ashx", Reply::envelope(1, Json::array({ { { "BannerID", "1" }, { "BannerTitle", "banner" } } })));
    server.reply("GetNoticeList.ashx", Reply::envelope(1, Json::array({ { { "NoticeID", "1" }, { "NoticeTitle", "通知" }, { "NoticeAddtime", "2016-02-28 10:00" } } })));
}

class Stage : public AppTester {
public:
    void TestBody() override { }
    void begin()
    {
        SetUp();
        scriptLaunchReplies(server);
    }
    void fillAreaCache()
    {
        FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(areaList()));
        FHMessageTool::closeDatabase();
    }
    void end() { TearDown(); }
    void settleAll() { settle(); }
    void settleScreens() { RunLoop::main().settleForeground(); }
    FakeServer& fake() { return server; }
};

void launchApp(benchmark::State& state, bool warm)
{
    std::size_t shownLength = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_unique<Stage>();
        stage->begin();
        if (warm)
            stage->fillAreaCache();
        state.ResumeTiming();

        stage->launch();
        stage->settleScreens();
        shownLength = stage->screenText().size();
        stage->settleAll();

        state.PauseTiming();
        // A launch that did not show the home screen or fill the cache did
        // not do the work the baseline does.
        auto cached = FHMessageTool::allData().size();
        stage->end();
        stage.reset();
        if (shownLength == 0 || cached != static_cast<std::size_t>(kAreaCount)) {
            state.SkipWithError(("the launch showed " + std::to_string(shownLength) + " characters and cached " + std::to_string(cached) + " areas").c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["shown"] = static_cast<double>(shownLength);
}

void AppStartCold(benchmark::State& state) { launchApp(state, false); }
void AppStartWarm(benchmark::State& state) { launchApp(state, true); }

// What the app sent at launch, recorded from one launch.
struct Sent {
    std::string handler;
    std::string body;
};
std::vector<Sent> launchRequests;

void recordLaunchRequests()
{
    Stage stage;
    stage.begin();
    stage.launch();
    stage.settleAll();
    for (auto& request : stage.fake().requests())
        launchRequests.push_back({ request.handler, request.body });
    stage.end();
}

std::size_t collect(char* data, size_t size, size_t count, void* sink)
{
    static_cast<std::string*>(sink)->append(data, size * count);
    return size * count;
}

void bareClient(benchmark::State& state, bool warm)
{
    FakeServer server;
    scriptLaunchReplies(server);
    std::string base = server.baseURL();
    auto cacheFile = std::filesystem::temp_directory_path() / ("carapp-bench-launch-" + std::to_string(::getpid()) + ".sqlite");
    if (warm)
        RawAreaCache(cacheFile).add(recordsFromJson<JTCarHouseModel>(areaList()));
    for (auto _ : state) {
        CURLM* multi = curl_multi_init();
        std::vector<CURL*> easies;
        std::vector<std::string> bodies(launchRequests.size());
        for (std::size_t i = 0; i < launchRequests.size(); ++i) {
            CURL* easy = curl_easy_init();
            auto url = base + launchRequests[i].handler;
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, launchRequests[i].body.c_str());
            curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[i]);
            curl_multi_add_handle(multi, easy);
            easies.push_back(easy);
        }
        int running = 1;
        while (running) {
            curl_multi_perform(multi, &running);
            if (running)
                curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        std::size_t parsed = 0;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            if (launchRequests[i].handler != "GetTrafficAdminList.ashx") {
                parsed += Json::parse(bodies[i], nullptr, false).size();
                continue;
            }
            auto reply = PKListReplyReader<JTCarHouseModel>::read(bodies[i]);
            parsed += reply.records.size();
            if (reply.resultIsList) {
                RawAreaCache cache(cacheFile, !warm, RawAreaCache::Table::MadeInFirstFill);
                cache.add(reply.records);
            }
        }
        for (auto* easy : easies) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi);
        benchmark::DoNotOptimize(parsed);
    }
    auto stored = RawAreaCache(cacheFile, false).rows();
    std::filesystem::remove(cacheFile);
    if (stored != kAreaCount)
        state.SkipWithError(("the bare client cached " + std::to_string(stored) + " areas").c_str());
}

void BareClientCold(benchmark::State& state) { bareClient(state, false); }
void BareClientWarm(benchmark::State& state) { bareClient(state, true); }

}

BENCHMARK(AppStartCold)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BareClientCold)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(AppStartWarm)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BareClientWarm)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv)
{
    recordLaunchRequests();
    std::printf("launch requests:");
    for (auto& sent : launchRequests)
        std::printf(" %s", sent.handler.c_str());
    std::printf("\n");
    // Without the app's requests the bare client would measure nothing.
    bool askedAreas = std::any_of(launchRequests.begin(), launchRequests.end(), [](const Sent& sent) { return sent.handler == "GetTrafficAdminList.ashx"; });
    if (!askedAreas) {
        std::fprintf(stderr, "cannot measure: the app's launch did not ask for the area list\n");
        return 1;
    }
    return paired::run(argc, argv, {
        { "AppStartCold", "BareClientCold", 1.5 },
        { "AppStartWarm", "BareClientWarm", 1.3 },
    }) == 0 ? 0 : 1;
}

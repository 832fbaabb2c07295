/*
 * Checks the location service and the reverse geocoder, both of which report to their delegates
 * only when the main run loop runs its pending work. Recorder implements both delegate interfaces
 * and keeps every callback in order. The service reports the device position, or a failure when
 * none is set, and a stop before the loop turns silences it. The searcher refuses coordinates off
 * the globe and answers through the built-in city table unless a geocoder is installed. Answers go
 * only to a delegate that is still set when they are delivered.
 */
#include "platform/device/LocationService.h"
#include "platform/device/MapView.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace platform;

namespace {

struct Recorder : LocationServiceDelegate, ReverseGeoCodeSearchDelegate {
    std::vector<MapCoordinate> updates;
    std::vector<int> failures;
    // Each reverse-geocode answer is stored with its error code; the tests read zero as "a result
    // was found".
    std::vector<std::pair<ReverseGeoCodeResult, int>> answers;
    void didUpdateUserLocation(MapCoordinate location) override { updates.push_back(location); }
    void didFailToLocateUser(int error) override { failures.push_back(error); }
    void onGetReverseGeoCodeResult(const ReverseGeoCodeResult& result, int error) override { answers.emplace_back(result, error); }
};

class LocationServiceTest : public testing::Test {
protected:
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

}

TEST_F(LocationServiceTest, StartingReportsThePhonesPositionOnTheNextTurn)
{
    auto service = std::make_shared<LocationService>();
    service->setDelegate(recorder);
    service->startUserLocationService();
    EXPECT_TRUE(recorder->updates.empty()) << "nothing before the loop turns";
    // runPending delivers the queued update, which carries the map's default device location.
    RunLoop::main().runPending();
    ASSERT_EQ(recorder->updates.size(), 1u);
    EXPECT_EQ(recorder->updates[0], MapView::kDefaultDeviceLocation);

    // A phone that cannot be located fails; a stopped service says nothing.
    MapView::setDeviceLocation(std::nullopt);
    service->startUserLocationService();
    RunLoop::main().runPending();
    EXPECT_EQ(recorder->failures.size(), 1u);
    // Starting and then stopping before the loop turns drops the pending failure, so the count
    // stays at one.
    service->startUserLocationService();
    service->stopUserLocationService();
    RunLoop::main().runPending();
    EXPECT_EQ(recorder->failures.size(), 1u);
}

TEST_F(LocationServiceTest, TheTableNamesTheProvinceOfTheNearestCity)
{
    struct Case {
        MapCoordinate at;
        const char* province;
        const char* address; // a province-level city is named once
    };
    const Case cases[] = {
        { { 31.2304, 121.4737 }, "上海市", "上海市" },
        { { 39.9, 116.4 }, "北京市", "北京市" },
        { { 32.05, 118.78 }, "江苏省", "江苏省南京市" },
        { { 40.8, 111.7 }, "内蒙古自治区", "内蒙古自治区呼和浩特市" },
        { { 34.3, 108.9 }, "陕西省", "陕西省西安市" },
    };
    for (const auto& c : cases) {
        // tableGeocoder is called directly, with no delegate or run loop; it returns empty for a
        // point near no listed city.
        auto result = ReverseGeoCodeSearcher::tableGeocoder(c.at);
        ASSERT_TRUE(result) << c.province;
        EXPECT_EQ(result->province, c.province);
        EXPECT_EQ(result->address, c.address);
    }
    EXPECT_FALSE(ReverseGeoCodeSearcher::tableGeocoder({ 0, 0 })) << "far from every listed city";
}

TEST_F(LocationServiceTest, AnswersComeLaterAndOnlyToAStillSetDelegate)
{
    auto searcher = std::make_shared<ReverseGeoCodeSearcher>();
    searcher->setDelegate(recorder);
    // Latitude 91 is refused at once and queues nothing. Only the two later calls queue answers,
    // which arrive in call order after the turn.
    EXPECT_FALSE(searcher->reverseGeoCode({ 91, 0 })) << "not on the globe";
    EXPECT_TRUE(searcher->reverseGeoCode({ 0, 0 }));
    EXPECT_TRUE(searcher->reverseGeoCode(MapView::kDefaultDeviceLocation));
    RunLoop::main().runPending();
    ASSERT_EQ(recorder->answers.size(), 2u);
    EXPECT_NE(recorder->answers[0].second, 0) << "nothing found";
    EXPECT_EQ(recorder->answers[1].second, 0);
    EXPECT_EQ(recorder->answers[1].first.province, "上海市");

    // An installed geocoder answers instead; a cleared delegate hears nothing.
    ReverseGeoCodeSearcher::setGeocoder([](MapCoordinate) { return ReverseGeoCodeResult { "", "北京市", "北京市" }; });
    // This request is queued while the recorder is still the delegate, yet clearing the delegate
    // before the turn drops it along with the next one, so answers stays at two.
    searcher->reverseGeoCode(MapView::kDefaultDeviceLocation);
    searcher->setDelegate({});
    searcher->reverseGeoCode(MapView::kDefaultDeviceLocation);
    RunLoop::main().runPending();
    EXPECT_EQ(recorder->answers.size(), 2u);
    searcher->setDelegate(recorder);
    // With the delegate back, the answer comes from the installed function rather than the table,
    // so the default position is given the function's province.
    searcher->reverseGeoCode(MapView::kDefaultDeviceLocation);
    RunLoop::main().runPending();
    ASSERT_EQ(recorder->answers.size(), 3u);
    EXPECT_EQ(recorder->answers[2].first.province, "北京市");
}

// The WGS-84 to GCJ-02 shift, checked against positions whose shifted
// coordinates are known to six decimals.

#include "base/LocationUtls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Conversion {
    const char* place;
    double latitude;
    double longitude;
    const char* gcjLatitude;
    const char* gcjLongitude;
};

class LocationUtlsConversion : public ::testing::TestWithParam<Conversion> { };

TEST_P(LocationUtlsConversion, GivesSixDecimalTexts)
{
    const Conversion& c = GetParam();
    auto result = LocationUtls::WgsConvertToGcj(c.latitude, c.longitude);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], c.gcjLatitude);
    EXPECT_EQ(result[1], c.gcjLongitude);
}

INSTANTIATE_TEST_SUITE_P(KnownPlaces, LocationUtlsConversion,
    ::testing::Values(
        Conversion { "Shanghai", 31.2304, 121.4737, "31.228458", "121.478223" },
        Conversion { "Beijing", 39.9042, 116.4074, "39.905603", "116.413642" }),
    [](const auto& info) { return std::string(info.param.place); });

TEST(LocationUtls, SeriesAtTheReferencePoint)
{
    // At x = y = 0 every sine vanishes: only the constants remain.
    EXPECT_DOUBLE_EQ(LocationUtls::transformLat(0, 0), -100);
    EXPECT_DOUBLE_EQ(LocationUtls::transformLng(0, 0), 300);
    // Negative offsets take the root of their magnitude, never of a negative.
    EXPECT_FALSE(std::isnan(LocationUtls::transformLat(-16, -4)));
    EXPECT_FALSE(std::isnan(LocationUtls::transformLng(-16, -4)));
}

TEST(LocationUtls, ShiftsPositionsOutsideChinaToo)
{
    auto london = LocationUtls::WgsConvertToGcj(51.5074, -0.1278);
    ASSERT_EQ(london.size(), 2u);
    EXPECT_NE(london[0], "51.507400");
    EXPECT_NE(london[1], "-0.127800");
}

}

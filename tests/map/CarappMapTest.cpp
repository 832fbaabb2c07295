// The built program on this machine: the home screen's road-conditions row
// opens the map, and a keyword typed into its field lists places from the
// sandbox's table of places in Shanghai.

#include "support/app/CarappRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CarappMap, ATypedKeywordListsPlacesAndAChoiceFillsTheField)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built";
    ScratchDirectory dir("carapp-map");
    auto run = runCarappScript(dir.path(),
        "settle\n"
        "tap 路况查询\n"
        "type 请输入地址关键字 = 人民\n"
        "settle\n"
        "tap 人民公园\n"
        "quit\n");
    const std::string& output = run.output;

    auto opened = screenAfter(output, "tap 路况查询");
    EXPECT_NE(opened.find("{请输入地址关键字}"), std::string::npos) << output;

    // Places in Shanghai whose name holds the keyword, in the table's order;
    // none of another city matches.
    auto suggestions = screenAfter(output, "type 请输入地址关键字 = 人民");
    auto square = suggestions.find("- 人民广场\n");
    auto park = suggestions.find("- 人民公园\n");
    EXPECT_NE(suggestions.find("{人民}"), std::string::npos) << output;
    ASSERT_NE(square, std::string::npos) << output;
    ASSERT_NE(park, std::string::npos) << output;
    EXPECT_LT(square, park);

    // The choice closes the list and shows the place's name in the field.
    auto chosen = screenAfter(output, "tap 人民公园");
    EXPECT_NE(chosen.find("{人民公园}"), std::string::npos) << output;
    EXPECT_EQ(chosen.find("- 人民广场"), std::string::npos) << output;
    EXPECT_EQ(chosen.find("HUD: error"), std::string::npos) << output;
}

}

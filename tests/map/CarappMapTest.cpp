// The built program on this machine: the home screen's road-conditions row
// opens the map, and a keyword typed into its field lists places from the
// sandbox's table of places in Shanghai.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    while (auto n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

// What the program printed after the command `command` (the text up to the
// next prompt line).
std::string screenAfter(const std::string& output, const std::string& command)
{
    auto at = output.find("> " + command + "\n");
    if (at == std::string::npos)
        return {};
    auto start = at + command.size() + 3;
    auto end = output.find("\n> ", start);
    return output.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

TEST(CarappMap, ATypedKeywordListsPlacesAndAChoiceFillsTheField)
{
    std::string binary = CARAPP_BINARY_DIR "/carapp";
    if (!std::filesystem::exists(binary))
        GTEST_SKIP() << "carapp is not built";
    auto dir = std::filesystem::temp_directory_path() / ("carapp-map-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    auto script = dir / "script.txt";
    std::ofstream(script) << "settle\n"
                             "tap 路况查询\n"
                             "type 请输入地址关键字 = 人民\n"
                             "settle\n"
                             "tap 人民公园\n"
                             "quit\n";

    auto output = run(binary + " --data " + (dir / "data").string() + " --at \"2016-03-01 09:05:07\" --script " + script.string() + " 2>/dev/null");
    std::filesystem::remove_all(dir);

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

// carapp opens the modules of its own at their first use, beside the
// program: the local operator server, ICU's dates and patterns, the text and
// drawing engine. One that is missing ends the run wherever it is first
// needed, at the start or in the middle of a script: what was printed stays
// printed, one line on standard error names the module, and the status is
// 1; never an abort.

#include "support/app/CarappRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* const kCarappModules[] = { "libcarapp-local-server.so", "libcarapp-icu.so", "libcarapp-text.so" };

// A copy of carapp in `folder` with every module of it beside it but
// `missing`.
std::filesystem::path carappWithout(const std::filesystem::path& folder, const std::string& missing)
{
    std::filesystem::create_directories(folder);
    auto built = carappProgram().parent_path();
    std::filesystem::copy_file(carappProgram(), folder / "carapp");
    for (const char* module : kCarappModules) {
        if (module != missing)
            std::filesystem::create_symlink(built / module, folder / module);
    }
    return folder / "carapp";
}

TEST(CarappModules, AMissingModuleEndsTheRunInOneLineNamingIt)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in this tree";
    struct Case {
        std::string module;
        const char* commands;
        // What the run printed before the module was asked for; nothing when
        // it was asked for at the start.
        const char* printedBefore;
    };
    const Case cases[] = {
        // --at is read as a date.
        { "libcarapp-icu.so", "show\n", nullptr },
        // A run given no --server starts its own.
        { "libcarapp-local-server.so", "show\n", nullptr },
        // The launch lays out no text; the sign-in's message is laid out.
        { "libcarapp-text.so", "show\ntap @home_03\ntap 登    录\nshow\n", "> tap @home_03\n" },
    };
    for (const auto& c : cases) {
        ScratchDirectory directory("carapp-without-module");
        auto program = carappWithout(directory.path() / "bin", c.module);
        auto script = directory.path() / "script.txt";
        std::ofstream(script) << c.commands;
        auto run = runProgram(program, carappOptions(directory.path()) + " --script " + script.string(), Kept::OutputAndErrors);

        EXPECT_EQ(run.status, 1) << c.module << ":\n" << run.output;
        auto lines = linesOf(run.output);
        ASSERT_FALSE(lines.empty()) << c.module;
        EXPECT_TRUE(lines.back().starts_with("carapp: cannot open " + c.module + ": ")) << c.module << ":\n" << run.output;
        if (c.printedBefore) {
            EXPECT_NE(run.output.find(c.printedBefore), std::string::npos) << c.module << ":\n" << run.output;
        } else {
            EXPECT_EQ(lines.size(), 1u) << c.module << ":\n" << run.output;
        }
        std::size_t told = 0;
        for (const auto& line : lines)
            told += line.find(c.module) != std::string::npos;
        EXPECT_EQ(told, 1u) << c.module << ":\n" << run.output;
    }
}

}

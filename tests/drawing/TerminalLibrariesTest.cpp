// A run in the terminal loads no window system: carapp links no SDL2 (nor
// the Wayland, X11 input and sound libraries that come with it), and a
// script run opens none at run time either. Only --window opens SDL2.

#include "support/app/CarappRun.h"

#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// What `command` writes on its standard output and error together.
std::string outputOf(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer {};
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), count);
    ::pclose(pipe);
    return output;
}

// SDL2 and what it brings of the window systems and sound. (The X11 client
// libraries come with Cairo itself, which the terminal draws and measures
// with.)
const char* const kWindowLibraries[] = { "libSDL2", "libwayland", "libxkbcommon", "libdecor", "libXcursor", "libXi.", "libXrandr", "libXss",
    "libpulse", "libasound", "libdrm", "libgbm" };

TEST(TerminalLibraries, CarappLinksNoWindowSystem)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in this tree";
    std::string carapp = std::string(CARAPP_BINARY_DIR) + "/carapp";
    // The dynamic loader lists what the program needs at its start.
    std::string linked = outputOf("LD_TRACE_LOADED_OBJECTS=1 " + carapp);
    ASSERT_NE(linked.find("libc.so"), std::string::npos) << linked;
    for (const char* library : kWindowLibraries)
        EXPECT_EQ(linked.find(library), std::string::npos) << library << " is linked:\n" << linked;
}

TEST(TerminalLibraries, ScriptRunOpensNoWindowSystem)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in this tree";
    ScratchDirectory directory("carapp-terminal-libraries");
    std::string script = (directory.path() / "script.txt").string();
    std::FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs("show\nscreenshot " , file);
    std::fputs((directory.path() / "shot.png").c_str(), file);
    std::fputs("\n", file);
    std::fclose(file);
    // The loader tells every file it opens, at the start or later.
    std::string opened = outputOf("LD_DEBUG=files " + std::string(CARAPP_BINARY_DIR) + "/carapp " + carappOptions(directory.path())
        + " --script " + script);
    ASSERT_NE(opened.find("file=libcurl"), std::string::npos) << "the loader reported what it opened";
    for (const char* library : kWindowLibraries)
        EXPECT_EQ(opened.find(std::string("file=") + library), std::string::npos) << library << " was opened";
}

}

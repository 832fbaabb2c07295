// A run in the terminal loads no window system: carapp links no SDL2 (nor
// the Wayland, X11 input and sound libraries that come with it), and a
// script run opens none at run time either. Only --window opens SDL2. Nor
// does it link Cairo (nor the X11 client libraries Debian's Cairo is linked
// with): text is measured without it, and it is opened the first time
// something is drawn.

#include "support/app/CarappRun.h"

#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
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

// SDL2 and what it brings of the window systems and sound.
const char* const kWindowLibraries[] = { "libSDL2", "libwayland", "libxkbcommon", "libdecor", "libXcursor", "libXi.", "libXrandr", "libXss",
    "libpulse", "libasound", "libdrm", "libgbm" };
// Cairo and what it brings.
const char* const kDrawingLibraries[] = { "libcairo", "libpangocairo", "libX11", "libxcb", "libXrender", "libpixman" };

// Writes `lines` as a script in `directory`; its path.
std::string scriptIn(const ScratchDirectory& directory, const std::string& lines)
{
    std::string script = (directory.path() / "script.txt").string();
    std::FILE* file = std::fopen(script.c_str(), "w");
    if (!file)
        return script;
    std::fputs(lines.c_str(), file);
    std::fclose(file);
    return script;
}

// What the dynamic loader reports of the files it opens while carapp runs
// `lines` on a fresh data folder, at the start or later.
std::string filesOpenedRunning(const std::string& lines)
{
    ScratchDirectory directory("carapp-terminal-libraries");
    return outputOf("LD_DEBUG=files " + std::string(CARAPP_BINARY_DIR) + "/carapp " + carappOptions(directory.path()) + " --script "
        + scriptIn(directory, lines));
}

TEST(TerminalLibraries, CarappLinksNoWindowSystemNorDrawing)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in this tree";
    std::string carapp = std::string(CARAPP_BINARY_DIR) + "/carapp";
    // The dynamic loader lists what the program needs at its start.
    std::string linked = outputOf("LD_TRACE_LOADED_OBJECTS=1 " + carapp);
    ASSERT_NE(linked.find("libc.so"), std::string::npos) << linked;
    for (const char* library : kWindowLibraries)
        EXPECT_EQ(linked.find(library), std::string::npos) << library << " is linked:\n" << linked;
    for (const char* library : kDrawingLibraries)
        EXPECT_EQ(linked.find(library), std::string::npos) << library << " is linked:\n" << linked;
}

TEST(TerminalLibraries, ScriptRunOpensDrawingOnlyToDraw)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in this tree";
    // Screens laid out, text measured, nothing drawn.
    std::string reading = filesOpenedRunning("show\ntap 个人中心\nshow\n");
    ASSERT_NE(reading.find("file=libcurl"), std::string::npos) << "the loader reported what it opened";
    for (const char* library : kDrawingLibraries)
        EXPECT_EQ(reading.find(std::string("file=") + library), std::string::npos) << library << " was opened";

    ScratchDirectory directory("carapp-terminal-libraries-shot");
    std::string drawing = filesOpenedRunning("show\nscreenshot " + (directory.path() / "shot.png").string() + "\n");
    EXPECT_NE(drawing.find("file=libcairo.so"), std::string::npos) << "a screenshot draws with Cairo";
    for (const char* library : kWindowLibraries)
        EXPECT_EQ(drawing.find(std::string("file=") + library), std::string::npos) << library << " was opened";
    EXPECT_TRUE(std::filesystem::exists(directory.path() / "shot.png"));
}

}

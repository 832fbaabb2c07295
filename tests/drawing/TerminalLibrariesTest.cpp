// A run in the terminal loads no window system: carapp links no SDL2 (nor
// the Wayland, X11 input and sound libraries that come with it), and a
// script run opens none at run time either. Only --window opens SDL2. Nor
// does it link Cairo (nor the X11 client libraries Debian's Cairo is linked
// with): text is measured without it, and it is opened the first time
// something is drawn. Nor the text engine, opened the first time a text must
// be laid out that was not laid out before.

#include "support/app/CarappRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// SDL2 and what it brings of the window systems and sound.
const char* const kWindowLibraries[] = { "libSDL2", "libwayland", "libxkbcommon", "libdecor", "libXcursor", "libXi.", "libXrandr", "libXss",
    "libpulse", "libasound", "libdrm", "libgbm" };
// Cairo and what it brings.
const char* const kDrawingLibraries[] = { "libcairo", "libpangocairo", "libX11", "libxcb", "libXrender", "libpixman" };
// The text engine (our module and Pango with what it brings).
const char* const kTextLibraries[] = { "libcarapp-text", "libpango", "libharfbuzz", "libfontconfig", "libfreetype", "libgio", "libglib" };

// What the dynamic loader reports of the files it opens while carapp runs
// `lines` on a fresh data folder, at the start or later.
std::string filesOpenedRunning(const std::string& lines)
{
    ScratchDirectory directory("carapp-terminal-libraries");
    return runCarappScript(directory.path(), lines, {}, Kept::OutputAndErrors, "LD_DEBUG=files").output;
}

TEST(TerminalLibraries, CarappLinksNoWindowSystemNorDrawing)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in this tree";
    // The dynamic loader lists what the program needs at its start.
    std::string linked = runCarapp({}, Kept::OutputAndErrors, "LD_TRACE_LOADED_OBJECTS=1").output;
    ASSERT_NE(linked.find("libc.so"), std::string::npos) << linked;
    for (const char* library : kWindowLibraries)
        EXPECT_EQ(linked.find(library), std::string::npos) << library << " is linked:\n" << linked;
    for (const char* library : kDrawingLibraries)
        EXPECT_EQ(linked.find(library), std::string::npos) << library << " is linked:\n" << linked;
    for (const char* library : kTextLibraries)
        EXPECT_EQ(linked.find(library), std::string::npos) << library << " is linked:\n" << linked;
}

// The text engine is opened the first time a text must be laid out. A
// launch lays out its labels by the face's line height, which the build
// keeps beside the program, so a launch on a fresh data folder opens none of
// it; what a run measures (a message's size) is kept in the data folder, so
// the next run that shows the same opens none of it either, and shows the
// same.
TEST(TerminalLibraries, TextMeasuredBeforeOpensNoTextEngine)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in this tree";
    std::string launch = filesOpenedRunning("show\n");
    ASSERT_NE(launch.find("file=libcurl"), std::string::npos) << "the loader reported what it opened";
    for (const char* library : kTextLibraries)
        EXPECT_EQ(launch.find(std::string("file=") + library), std::string::npos) << library << " was opened at launch";

    // The sign-in's message is measured to be shown.
    const std::string lines = "show\ntap @home_03\ntap 登    录\nshow\n";
    EXPECT_NE(filesOpenedRunning(lines).find("file=libpango"), std::string::npos) << "a message not measured before is laid out";
    ScratchDirectory directory("carapp-terminal-text");
    auto first = runCarappScript(directory.path(), lines);
    ASSERT_NE(first.output.find("HUD: error 请输入手机号"), std::string::npos) << first.output;
    std::string opened = runCarappScript(directory.path(), lines, {}, Kept::OutputAndErrors, "LD_DEBUG=files").output;
    ASSERT_NE(opened.find("file=libcurl"), std::string::npos) << "the loader reported what it opened";
    for (const char* library : kTextLibraries)
        EXPECT_EQ(opened.find(std::string("file=") + library), std::string::npos) << library << " was opened";
    EXPECT_EQ(runCarappScript(directory.path(), lines).output, first.output);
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

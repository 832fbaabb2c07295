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
#include <span>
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

// None of `libraries` in `report`: as what the loader reports opening
// ("file=libcairo..."), or, with no prefix, as what it lists linked.
void expectNoneOf(std::span<const char* const> libraries, const std::string& report, const std::string& prefix, const char* what)
{
    for (const char* library : libraries)
        EXPECT_EQ(report.find(prefix + library), std::string::npos) << library << " " << what << ":\n" << report;
}

// What the loader reports opening, checked to be a report, holds none of
// `libraries`.
void expectNoneOpened(std::span<const char* const> libraries, const std::string& report, const char* what = "was opened")
{
    ASSERT_NE(report.find("file=libcurl"), std::string::npos) << "the loader reported what it opened";
    expectNoneOf(libraries, report, "file=", what);
}

TEST(TerminalLibraries, CarappLinksNoWindowSystemNorDrawing)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in this tree";
    // The dynamic loader lists what the program needs at its start.
    std::string linked = runCarapp({}, Kept::OutputAndErrors, "LD_TRACE_LOADED_OBJECTS=1").output;
    ASSERT_NE(linked.find("libc.so"), std::string::npos) << linked;
    for (auto libraries : { std::span<const char* const>(kWindowLibraries), std::span<const char* const>(kDrawingLibraries),
             std::span<const char* const>(kTextLibraries) })
        expectNoneOf(libraries, linked, "", "is linked");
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
    expectNoneOpened(kTextLibraries, filesOpenedRunning("show\n"), "was opened at launch");

    // The sign-in's message is measured to be shown.
    const std::string lines = "show\ntap @home_03\ntap 登    录\nshow\n";
    EXPECT_NE(filesOpenedRunning(lines).find("file=libpango"), std::string::npos) << "a message not measured before is laid out";
    ScratchDirectory directory("carapp-terminal-text");
    auto first = runCarappScript(directory.path(), lines);
    ASSERT_NE(first.output.find("HUD: error 请输入手机号"), std::string::npos) << first.output;
    expectNoneOpened(kTextLibraries, runCarappScript(directory.path(), lines, {}, Kept::OutputAndErrors, "LD_DEBUG=files").output);
    EXPECT_EQ(runCarappScript(directory.path(), lines).output, first.output);
}

TEST(TerminalLibraries, ScriptRunOpensDrawingOnlyToDraw)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in this tree";
    // Screens laid out, text measured, nothing drawn.
    expectNoneOpened(kDrawingLibraries, filesOpenedRunning("show\ntap 个人中心\nshow\n"));

    ScratchDirectory directory("carapp-terminal-libraries-shot");
    std::string drawing = filesOpenedRunning("show\nscreenshot " + (directory.path() / "shot.png").string() + "\n");
    EXPECT_NE(drawing.find("file=libcairo.so"), std::string::npos) << "a screenshot draws with Cairo";
    expectNoneOf(kWindowLibraries, drawing, "file=", "was opened");
    EXPECT_TRUE(std::filesystem::exists(directory.path() / "shot.png"));
}

}

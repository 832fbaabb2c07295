// A run in the terminal loads no window system: carapp links no SDL2 (nor
// the Wayland, X11 input and sound libraries that come with it), and a
// script run opens none at run time either. Only --window opens SDL2. Nor
// does it link Cairo (nor the X11 client libraries Debian's Cairo is linked
// with) or the text engine: they are one module, opened the first time a
// text must be laid out or something is drawn.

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
// launch lays out its labels by the face's line height, which the app knows
// without it, so a launch opens none of it; a message shown (whose size is
// measured) opens it in the run that shows it.
TEST(TerminalLibraries, LaunchOpensNoTextEngine)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in this tree";
    expectNoneOpened(kTextLibraries, filesOpenedRunning("show\n"), "was opened at launch");

    // The sign-in's message is measured to be shown.
    auto shown = filesOpenedRunning("show\ntap @home_03\ntap 登    录\nshow\n");
    EXPECT_NE(shown.find("HUD: error 请输入手机号"), std::string::npos) << shown;
    EXPECT_NE(shown.find("file=libpango"), std::string::npos) << "a message is laid out by the engine";
}

// Cairo comes with the text engine: a run that lays no text out and draws
// nothing opens none of it; a screenshot opens it, and no window system.
TEST(TerminalLibraries, ScriptRunOpensDrawingOnlyToDrawOrLayTextOut)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in this tree";
    // Screens laid out by the face's line height, nothing drawn.
    expectNoneOpened(kDrawingLibraries, filesOpenedRunning("show\ntap 个人中心\nshow\n"));

    ScratchDirectory directory("carapp-terminal-libraries-shot");
    std::string drawing = filesOpenedRunning("show\nscreenshot " + (directory.path() / "shot.png").string() + "\n");
    EXPECT_NE(drawing.find("file=libcairo.so"), std::string::npos) << "a screenshot draws with Cairo";
    expectNoneOf(kWindowLibraries, drawing, "file=", "was opened");
    EXPECT_TRUE(std::filesystem::exists(directory.path() / "shot.png"));
}

}

#pragma once
// The terminal front end: reads commands, acts through the Driver and prints
// the screen (ScreenReader's rendering) after every command. A command that
// cannot be carried out (unknown, or its target is not on screen) prints one
// line "error: ..." and changes nothing.
//
// The screen is read once per command: the screen printed after a command is
// where the next command finds its target, unless something ran between
// the two (code that changes views directly between commands calls show()
// before the next one). Read from a file descriptor (the terminal, a pipe),
// the shell waits for its next line in the main loop: replies arrive,
// timers fire and transfers move while the user types, and the next command
// then finds its target in the screen as it stands. Lines that came
// together (pasted, or a script) run one after the other, in order.
//
// Commands:
//   show                     print the screen again
//   show all                 print it with the whole content of its lists
//                            and forms, each element where it lies
//   tap TEXT | tap @image    tap what shows TEXT (or the image); "TEXT #N"
//                            picks the N-th match in reading order
//   longpress TEXT
//   type TEXT = VALUE        replace the text of the field showing TEXT
//                            (placeholder or text); a VALUE wholly in
//                            double quotes is typed as it stands inside
//                            them ("   " types three blanks, ""x"" types
//                            "x")
//   return                   the return key of the field being edited
//                            (refused while an overlay covers the field)
//   back
//   pull down | pull up      drag the screen's list beyond its top or end
//   scroll down | scroll up  move the list or form under the screen's middle
//                            by a screen's worth less a little
//   scroll to TEXT           scroll until TEXT shows, in the middle of its
//                            list or form
//   swipe TEXT               show the delete button of a row
//   pick COLUMN ROW          turn a wheel of the picker (0-based)
//   photo FILE | photo - | photo cancel
//                            answer the photo picker with a picture file,
//                            a generated picture, or cancel it
//   wait SECONDS             let time pass (at once on a manual clock)
//                            (at the terminal, a HUD also goes away once it
//                            has been printed for its duration: the user's
//                            time passes even when the app's clock stands)
//   settle                   run until nothing is queued or in flight
//   screenshot FILE.png      write the screen as a picture
//   help, quit
// The app adds its own (answers of the payment apps) with addCommand; a
// command name may have several words ("pay wechat").

#include "platform/shell/Driver.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Shell {
public:
    // Returns "" when the command was carried out, else what went wrong
    // (printed as "error: <text>").
    using CommandHandler = std::function<std::string(const std::string& arguments)>;

    explicit Shell(std::ostream& out);

    // Adds or replaces a command. `usage` shows in help ("pay wechat CODE").
    void addCommand(const std::string& name, CommandHandler handler, std::string usage = {});

    // Runs one command line and prints the outcome: the screen, or an error
    // line. Blank lines and lines starting with '#' are skipped. Returns
    // false once quit was asked.
    bool execute(const std::string& line);
    // Reads commands until the input ends or quit. Interactive: a prompt
    // "> " before each command. Otherwise each command is echoed as
    // "> command" so that a transcript reads on its own. A stream is read
    // with the loop standing still between its lines.
    void run(std::istream& in, bool interactive);
    // The same from the file descriptor `fd`, read by the shell itself:
    // while no whole line has come, the main loop runs (see above). A last
    // line without its line end runs too.
    void run(int fd, bool interactive);
    // Prints the screen; the next command acts on what it printed.
    void show();

    // After every command, the screen goes as a picture into `folder`,
    // numbered in order (001.png, 002.png...).
    void saveScreenshotsTo(std::string folder);

    bool hasQuit() const { return quit_; }
    Driver& driver() { return driver_; }
    // Something changed the screen since it was printed (a click in the
    // window, a reply): the next command reads it afresh.
    void forgetPrintedScreen() { printed_.reset(); }

private:
    std::string reported(const DriverResult& result);
    // Runs each line that `next` gives (false at the end of the input).
    void runLines(const std::function<bool(std::string& line)>& next, bool interactive);
    struct Command {
        CommandHandler handler;
        std::string usage;
    };

    void addBuiltins();
    std::string photo(const std::string& arguments);
    std::string help() const;
    void takeNumberedScreenshot(bool settle);
    // At the terminal on a manual clock: true when the HUD last printed has
    // been before the user for its duration and is now taken away.
    bool expirePrintedHUD();

    std::ostream& out_;
    Driver driver_;
    std::map<std::string, Command> commands_;
    bool quit_ = false;
    // The next print shows every row of the lists.
    bool showAll_ = false;
    std::string screenshotFolder_;
    int screenshotsTaken_ = 0;
    // The HUD last printed: where it stands in the HUD's history, how long it
    // shows, and when it was printed (on this machine's clock).
    struct PrintedHUD {
        std::size_t position = 0;
        double duration = 0;
        std::chrono::steady_clock::time_point at;
    };
    std::optional<PrintedHUD> printedHUD_;
    // The screen as last printed, while nothing has run since: the next
    // command takes it over as the reading it acts on (and so leaves none).
    Driver::Shown printed_;
    Driver::Shown takePrinted() { return std::exchange(printed_, std::nullopt); }
};

}

#pragma once
// The built carapp program, run as a person would run it from a terminal:
// with a script of shell commands, on a fixed start time, with its data in a
// folder of the test's own. Its standard output is what the tests read: the
// screen printed after the echo of each command ("> tap 登    录").

#include <filesystem>
#include <string>
#include <vector>

struct CarappRun {
    // The exit status, or -1 when the program did not exit by itself.
    int status = -1;
    std::string output;
};

// False when carapp is not built in this build tree (the tests then skip).
bool carappIsBuilt();
// What a run keeps of carapp's output: its standard output, or that and its
// standard error together (what the dynamic loader reports goes there).
enum class Kept { Output, OutputAndErrors };
// Runs carapp with `arguments` (shell words), with the assignments of
// `environment` ("NAME=value ...") before it.
CarappRun runCarapp(const std::string& arguments, Kept kept = Kept::Output, const std::string& environment = {});
// The same for the program at `program` (a copy of carapp).
CarappRun runProgram(const std::filesystem::path& program, const std::string& arguments, Kept kept = Kept::Output,
    const std::string& environment = {});
// Where the built carapp is.
std::filesystem::path carappProgram();
// The start time and data folder (`directory`/app) of every scripted run.
std::string carappOptions(const std::filesystem::path& directory);
// Writes `commands` to `directory`/script.txt and runs carapp on it with
// `arguments` before carappOptions(directory).
CarappRun runCarappScript(const std::filesystem::path& directory, const std::string& commands, const std::string& arguments = {},
    Kept kept = Kept::Output, const std::string& environment = {});

// The same, on no options of its own, for a run that must not hang: ended
// (status -1) when it has not exited within `seconds`.
CarappRun runCarappScriptWithin(int seconds, const std::filesystem::path& directory, const std::string& commands);

// `text` split at its line ends, without them.
std::vector<std::string> linesOf(const std::string& text);

// The commands that sign the seeded account in from the home screen and wait
// for the sign-in screen to close, ending on the home screen.
inline constexpr const char* kSeededSignIn = "settle\n"
                                             "tap @home_03\n"
                                             "type 请输入您的手机号 = 13800000000\n"
                                             "type 请输入密码 = 123456\n"
                                             "tap 登    录\n"
                                             "settle\n"
                                             "wait 1\n";

enum class Occurrence { First, Last };
// The screen printed after the echo of `command`: the text up to the next
// echo, its last line end included. "" when `command` was not echoed.
std::string screenAfter(const std::string& output, const std::string& command, Occurrence occurrence = Occurrence::First);

// A fresh folder in the system's temporary folder, removed with this object.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& name);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

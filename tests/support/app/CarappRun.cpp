/*
 * Runs the built carapp through popen as one shell command line, collecting its output and exit
 * status into a CarappRun. Scripted runs write the commands to script.txt in the test's folder and
 * add the fixed start time and the data folder from carappOptions; runCarappScriptWithin puts
 * timeout(1) in front of the program instead. screenAfter then cuts one command's screen out of
 * the collected output by the "> command" echoes. ScratchDirectory gives each test process its own
 * folder for these files.
 */
#include "support/app/CarappRun.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include "BuildPaths.h"

std::filesystem::path carappProgram() { return std::filesystem::path(CARAPP_BINARY_DIR) / "carapp"; }

bool carappIsBuilt()
{
    return std::filesystem::exists(carappProgram());
}

namespace {

// `launcher` goes between the environment and the program (a time limit).
CarappRun runLaunched(const std::filesystem::path& program, const std::string& arguments, Kept kept, const std::string& environment,
    const std::string& launcher)
{
    CarappRun run;
    // The words are joined unquoted into one shell line, so arguments holding spaces must bring
    // their own quotes, as carappOptions does for the time. With Kept::Output standard error goes
    // to /dev/null; otherwise it is merged into the pipe.
    std::string command = (environment.empty() ? std::string() : environment + " ") + launcher + program.string() + " " + arguments
        + (kept == Kept::Output ? " 2>/dev/null" : " 2>&1");
    FILE* pipe = ::popen(command.c_str(), "r");
    // When popen fails, the run keeps status -1 and empty output.
    if (!pipe)
        return run;
    std::array<char, 4096> buffer {};
    std::size_t count = 0;
    // Reads to end of file before pclose, so everything the child wrote is kept.
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), count);
    int status = ::pclose(pipe);
    // A child killed by a signal gives -1; an exit with code 3 gives 3.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string writeScript(const std::filesystem::path& directory, const std::string& commands)
{
    auto script = directory / "script.txt";
    // Replaces any earlier script in the folder. The temporary stream is flushed and closed at the
    // end of this statement, before carapp starts.
    std::ofstream(script) << commands;
    return script.string();
}

}

CarappRun runProgram(const std::filesystem::path& program, const std::string& arguments, Kept kept, const std::string& environment)
{
    // An empty launcher, so the command begins with the environment, then the program path.
    return runLaunched(program, arguments, kept, environment, {});
}

CarappRun runCarapp(const std::string& arguments, Kept kept, const std::string& environment)
{
    return runProgram(carappProgram(), arguments, kept, environment);
}

std::string carappOptions(const std::filesystem::path& directory)
{
    return "--at \"2016-03-01 09:05:07\" --data " + (directory / "app").string();
}

CarappRun runCarappScript(const std::filesystem::path& directory, const std::string& commands, const std::string& arguments, Kept kept,
    const std::string& environment)
{
    // With arguments "--x" the line becomes "--x --at … --data directory/app --script
    // directory/script.txt".
    std::string prefix = arguments.empty() ? std::string() : arguments + " ";
    return runCarapp(prefix + carappOptions(directory) + " --script " + writeScript(directory, commands), kept, environment);
}

CarappRun runCarappScriptWithin(int seconds, const std::filesystem::path& directory, const std::string& commands)
{
    // timeout(1) ends the run: it exits 124 then, or 137 when the program
    // had to be killed.
    auto ended = runLaunched(carappProgram(), carappOptions(directory) + " --script " + writeScript(directory, commands), Kept::Output,
        {}, "timeout -k 5 " + std::to_string(seconds) + " ");
    // Mapped to -1 so a run that was ended reads like one that did not exit by itself. A program
    // that itself exits with 124 reads the same way.
    if (ended.status == 124 || ended.status == 137)
        ended.status = -1;
    return ended;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\n\nb" gives "a", "", "b"; a final "\n" adds no empty line; an empty text gives no lines.
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string screenAfter(const std::string& output, const std::string& command, Occurrence occurrence)
{
    auto echo = "> " + command + "\n";
    // Last suits a command that the script gives more than once.
    auto start = occurrence == Occurrence::First ? output.find(echo) : output.rfind(echo);
    if (start == std::string::npos)
        return {};
    start += echo.size();
    // From the echo's own line end, so a screen that printed nothing is "".
    auto end = output.find("\n> ", start - 1);
    return output.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

ScratchDirectory::ScratchDirectory(const std::string& name)
    : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
{
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory()
{
    // The error_code overload keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

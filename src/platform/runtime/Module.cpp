#include "platform/runtime/Module.h"

#include "BuildPaths.h"

#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

std::string programDirectory()
{
    char path[PATH_MAX];
    auto length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string program(path, static_cast<std::size_t>(length));
    auto slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

bool isInBuildTree(const std::string& directory)
{
    const std::string tree = CARAPP_BINARY_DIR;
    return directory.size() > tree.size() && directory.starts_with(tree) && directory[tree.size()] == '/';
}

// Where our module `fileName` is, or why it is nowhere.
std::string locate(const std::string& fileName, std::string& why)
{
    auto directory = programDirectory();
    auto beside = directory + "/" + fileName;
    if (access(beside.c_str(), R_OK) == 0)
        return beside;
    if (isInBuildTree(directory)) {
        auto top = std::string(CARAPP_BINARY_DIR) + "/" + fileName;
        if (access(top.c_str(), R_OK) == 0)
            return top;
    }
    why = "it is not beside the program, in " + directory;
    return {};
}

void* open(const std::string& path, const std::string& name)
{
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        Module::cannotOpen(name, error ? error : path + " cannot be loaded");
    }
    return library;
}

}

void* Module::openLibrary(const std::string& soname) { return open(soname, soname); }

void* Module::symbol(void* library, const std::string& file, const char* name)
{
    void* found = dlsym(library, name);
    if (!found)
        cannotOpen(file, "it has no " + std::string(name));
    return found;
}

void* Module::entry(const std::string& fileName, const char* name)
{
    std::string why;
    auto path = locate(fileName, why);
    if (path.empty())
        cannotOpen(fileName, why);
    // Never closed: what it made (a server, compiled patterns, fonts) lives
    // as long as the run. Dlopen hands back the same handle on a second call.
    return symbol(open(path, fileName), fileName, name);
}

void Module::cannotOpen(const std::string& library, const std::string& why)
{
    std::string line = std::string(program_invocation_short_name) + ": cannot open " + library + ": " + why;
    for (auto& c : line) {
        if (c == '\n')
            c = ' ';
    }
    line += '\n';
    // The screens printed so far (std::cout writes through stdio) go out
    // first; stdio locks each stream, so this is safe from any thread.
    std::fflush(nullptr);
    std::size_t written = 0;
    while (written < line.size()) {
        auto n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // Not exit(): the other threads go on running while static objects
    // would be destroyed under them, and the task that asked is half done.
    std::_Exit(1);
}

}

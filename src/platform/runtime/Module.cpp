#include "platform/runtime/Module.h"

#include "BuildPaths.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>
#include <vector>

// AddressSanitizer and ThreadSanitizer stop a process that opens a library
// with its own symbols first.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CARAPP_MODULE_FIRST_REFUSED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define CARAPP_MODULE_FIRST_REFUSED 1
#endif
#endif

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

}

void* Module::openLibrary(const std::string& file, std::string& why, Lookup lookup)
{
    int mode = RTLD_NOW | RTLD_LOCAL;
#ifndef CARAPP_MODULE_FIRST_REFUSED
    if (lookup == Lookup::ModuleFirst)
        mode |= RTLD_DEEPBIND;
#else
    (void)lookup;
#endif
    void* library = dlopen(file.c_str(), mode);
    if (!library) {
        const char* error = dlerror();
        why = error ? error : file + " cannot be loaded";
    }
    return library;
}

std::string Module::locate(const std::string& fileName)
{
    std::vector<std::string> candidates;
    if (auto directory = programDirectory(); !directory.empty())
        candidates.push_back(directory + "/" + fileName);
    candidates.push_back(std::string(CARAPP_BINARY_DIR) + "/" + fileName);
    for (const auto& path : candidates) {
        if (access(path.c_str(), R_OK) == 0)
            return path;
    }
    return {};
}

void* Module::entry(const std::string& fileName, const char* symbol, Lookup lookup)
{
    auto path = locate(fileName);
    if (path.empty())
        throw std::runtime_error("cannot open " + fileName + ": it is neither beside the program nor in " CARAPP_BINARY_DIR);
    // Never closed: what it made (a server, compiled patterns) lives as long
    // as the run. Dlopen hands back the same handle on a second call.
    std::string why;
    void* library = openLibrary(path, why, lookup);
    if (!library)
        throw std::runtime_error("cannot open " + fileName + ": " + why);
    void* found = dlsym(library, symbol);
    if (!found)
        throw std::runtime_error("cannot open " + fileName + ": " + path + " has no " + symbol);
    return found;
}

}

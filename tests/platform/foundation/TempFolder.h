/*
 * Names each folder by process id and an atomic per-process counter, so objects in one process, or
 * in test processes running side by side, do not share a folder.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace testing_support {

class TempFolder {
public:
    TempFolder()
    {
        static std::atomic<int> counter { 0 };
        path_ = std::filesystem::temp_directory_path()
            / ("carapp-foundation-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears anything left by an earlier process with the same id, so the folder starts empty.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code error;
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::filesystem::remove_all(path_, error);
    }
    // Copying is barred so two objects never delete the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    static void write(const std::filesystem::path& file, const std::string& bytes)
    {
        // Binary mode writes the bytes unchanged, and an existing file is overwritten.
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

private:
    std::filesystem::path path_;
};

}

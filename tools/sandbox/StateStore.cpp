/*
 * Keeps a ScenarioState in a folder across restarts. load puts state.json over the seed and
 * registers each regular file under pictures/ as an uploaded StoredFile. save writes uploaded
 * pictures not yet on disk, then writes state.json only when its text differs from lastWritten_.
 * Because lastWritten_ holds what load last read or save last wrote, a save with no change since
 * writes nothing.
 */
#include "sandbox/StateStore.h"

#include "platform/foundation/Files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace sandbox {

namespace {

constexpr const char* kStateFile = "state.json";
constexpr const char* kPictures = "pictures";

// Anything but ".png" is served as JPEG.
std::string contentTypeOf(const std::filesystem::path& path)
{
    return path.extension() == ".png" ? "image/png" : "image/jpeg";
}

void writeOrThrow(const std::filesystem::path& path, const std::string& bytes)
{
    if (!platform::Files::writeFileAtomically(path, bytes))
        throw std::runtime_error("cannot write " + path.string());
}

}

StateStore::StateStore(std::filesystem::path folder)
    : folder_(std::move(folder))
{
}

void StateStore::load(ScenarioState& state)
{
    auto path = folder_ / kStateFile;
    auto text = platform::Files::readFile(path);
    // No readable state file: the seed stays as it is and no pictures are read.
    if (!text)
        return;
    // Parsed without exceptions; invalid JSON comes back discarded and is reported below like a
    // bad saved state.
    auto saved = Json::parse(*text, nullptr, false);
    try {
        if (saved.is_discarded())
            throw std::runtime_error("is not valid JSON");
        state.restore(saved);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("the local operator server's state " + path.string() + ": " + error.what()
            + " (move it away to start afresh)");
    }
    lastWritten_ = *text;
    std::error_code error;
    // The error_code form makes a missing pictures folder give no entries instead of throwing;
    // unreadable files are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / kPictures, error)) {
        if (!entry.is_regular_file())
            continue;
        auto bytes = platform::Files::readFile(entry.path());
        if (bytes)
            state.files[std::string(kPictures) + "/" + entry.path().filename().string()]
                = StoredFile { *bytes, contentTypeOf(entry.path()), {}, true };
    }
}

void StateStore::save(const ScenarioState& state)
{
    std::error_code error;
    std::filesystem::create_directories(folder_ / kPictures, error);
    if (error)
        throw std::runtime_error("cannot make " + (folder_ / kPictures).string() + ": " + error.message());
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    // Pictures first: the state that names a picture is never on disk
    // before the picture.
    for (const auto& [path, file] : state.files) {
        // Only uploaded files under "pictures/" are written; pictures the seed draws are made
        // again at each start.
        if (!file.uploaded || path.rfind(std::string(kPictures) + "/", 0) != 0)
            continue;
        auto target = folder_ / path;
        // A picture already on disk is not written again.
        if (!std::filesystem::exists(target))
            writeOrThrow(target, file.bytes);
    }
    // Tab-indented for reading; invalid UTF-8 is replaced rather than throwing.
    auto text = state.saved().dump(1, '\t', false, Json::error_handler_t::replace);
    if (text == lastWritten_)
        return;
    writeOrThrow(folder_ / kStateFile, text);
    lastWritten_ = std::move(text);
}

}

#include "server/StateStore.h"

#include "platform/foundation/Files.h"
#include "server/HandlerChecks.h"

#include <stdexcept>
#include <system_error>

namespace server {

namespace {

constexpr const char* kDatabaseFile = "state.db";
constexpr const char* kOlderStateFile = "state.json";
constexpr const char* kPictures = "pictures";
// The older server held all its state in memory and wrote it whole: a file
// past this was never one of its.
constexpr std::uintmax_t kMostOlderStateBytes = 512 * 1024 * 1024;

std::string contentTypeOf(const std::filesystem::path& path)
{
    return path.extension() == ".png" ? "image/png" : "image/jpeg";
}

}

StateStore::StateStore(std::filesystem::path folder)
    : folder_(std::move(folder))
{
}

void StateStore::removeLeftovers()
{
    // An older server wrote state.json through a temporary file beside it;
    // one killed during a write left it behind.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        auto name = entry.path().filename().string();
        if (name.rfind(std::string(".") + kOlderStateFile + ".", 0) == 0 && entry.is_regular_file())
            std::filesystem::remove(entry.path(), error);
    }
}

void StateStore::open(ScenarioState& state)
{
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error)
        throw std::runtime_error("cannot make " + folder_.string() + ": " + error.message());
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    removeLeftovers();
    auto path = folder_ / kDatabaseFile;
    std::unique_ptr<StateDatabase> database;
    try {
        database = std::make_unique<StateDatabase>(path);
    } catch (const StorageError& failure) {
        throw std::runtime_error("the local operator server's state " + path.string() + ": " + failure.what() + " (move it away to start afresh)");
    }
    state.database = std::move(database);
    if (!state.database->isNew()) {
        // Records written before their collection kept a reference get it.
        for (const auto& collection : state.database->collections()) {
            if (auto reference = keysOf(collection).reference; !reference.empty())
                state.database->addReferences(collection, reference);
        }
        return;
    }
    // Only a regular file is the older state: a link or a pipe at its name
    // is none of ours and is left as it is.
    auto older = folder_ / kOlderStateFile;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(older, error)))
        importOlderState(state, older);
    else
        state.seedDatabase();
}

void StateStore::importOlderState(ScenarioState& state, const std::filesystem::path& path)
{
    auto text = platform::Files::readFile(path, kMostOlderStateBytes);
    auto saved = text ? Json::parse(*text, nullptr, false) : Json();
    auto& database = *state.database;
    // A failure below leaves nothing of the older state in the database.
    Transaction transaction(database);
    try {
        if (!text)
            throw std::runtime_error("cannot be read");
        if (saved.is_discarded())
            throw std::runtime_error("is not valid JSON");
        state.importSaved(saved);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / kPictures, error)) {
            if (!entry.is_regular_file())
                continue;
            if (auto bytes = platform::Files::readFile(entry.path(), HandlerChecks::kMostPictureBytes))
                database.putFile(std::string(kPictures) + "/" + entry.path().filename().string(), *bytes, contentTypeOf(entry.path()));
        }
        database.markSeeded();
        transaction.commit();
    } catch (const std::exception& failure) {
        throw std::runtime_error("the local operator server's state " + path.string() + ": " + failure.what() + " (move it away to start afresh)");
    }
    // Taken over: a later start reads the database only. The file stays
    // beside it, renamed, for whoever wants it.
    std::error_code error;
    std::filesystem::rename(path, folder_ / (std::string(kOlderStateFile) + ".imported"), error);
}

}

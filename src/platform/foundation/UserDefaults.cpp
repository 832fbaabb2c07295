/*
 * Keeps the standard user defaults as one JSON object in memory, loaded from the store file on
 * first use of standard() and written back whole. Each setter goes through store(), which ignores
 * unchanged values and calls changed(); changed() posts at most one write per burst to the main
 * loop. That write runs only if the store's generation is unchanged since it was posted, and it is
 * durable only if requireDurableWrite() was called. reload(), setStorageDirectory() and the
 * process-state reset bump the generation, so a write queued before them is dropped. Byte values
 * are stored as base64 inside a {"$data": ...} object.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Record.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ProcessState.h"
#include "platform/runtime/RunLoop.h"

#include <array>

namespace platform {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Data values are kept as {"$data": "<base64>"} so that a JSON file can hold
// arbitrary bytes and they never read back as a string.
constexpr const char* kDataKey = "$data";
// Each character's index is the 6-bit value it encodes; the decode table is built as the inverse
// of this string.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each 3 bytes become 4 characters; a 1- or 2-byte tail is padded with "=" to 4. For 5 bytes there
// is one full group plus a 2-byte tail, giving 8 characters, which matches the reserve of (5 + 2)
// / 3 * 4.
std::string base64Encode(const std::string& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        auto n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        out += { kAlphabet[n >> 18 & 63], kAlphabet[n >> 12 & 63], kAlphabet[n >> 6 & 63], kAlphabet[n & 63] };
    }
    // A 1-byte tail carries 8 bits, so only 2 characters are meaningful; a 2-byte tail carries 16
    // bits, so 3 are.
    if (i + 1 == bytes.size()) {
        auto n = static_cast<unsigned char>(bytes[i]) << 16;
        out += { kAlphabet[n >> 18 & 63], kAlphabet[n >> 12 & 63], '=', '=' };
    } else if (i + 2 == bytes.size()) {
        auto n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += { kAlphabet[n >> 18 & 63], kAlphabet[n >> 12 & 63], kAlphabet[n >> 6 & 63], '=' };
    }
    return out;
}

// Null for anything we did not write: wrong length, stray characters or
// padding in the middle.
std::optional<std::string> base64Decode(const std::string& text)
{
    // Built once; every byte outside the alphabet, "=" included, maps to -1.
    static const auto table = [] {
        std::array<int, 256> t;
        t.fill(-1);
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(kAlphabet[i])] = i;
        return t;
    }();
    // An empty text passes this check, skips the loop and decodes to an empty string.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Padding is counted only in the final group, so an "=" in any earlier group hits -1 in
        // the table and fails.
        int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (padding == 1 && text[i + 2] == '=')
            return std::nullopt;
        unsigned n = 0;
        for (int k = 0; k < 4; ++k) {
            // Padded positions add zero bits. The group then yields 3 minus padding bytes, so an
            // 8-character text ending in "==" gives 3 + 1 = 4 bytes.
            int value = k >= 4 - padding ? 0 : table[static_cast<unsigned char>(text[i + k])];
            if (value < 0)
                return std::nullopt;
            n = n << 6 | static_cast<unsigned>(value);
        }
        out += static_cast<char>(n >> 16 & 0xFF);
        if (padding < 2)
            out += static_cast<char>(n >> 8 & 0xFF);
        if (padding < 1)
            out += static_cast<char>(n & 0xFF);
    }
    return out;
}

// While this slot is unset, storageFile() uses Files::dataDirectory().
std::optional<fs::path>& storageDirectorySlot()
{
    static std::optional<fs::path> directory;
    return directory;
}

// Anything that is not a JSON object becomes an empty store.
Json parseStore(std::string_view bytes)
{
    auto parsed = platform::parseJson(bytes);
    return parsed.is_object() ? parsed : Json::object();
}

// Reads at most kMostFileBytes. A file that is missing, set aside or not a regular file loads as
// an empty store.
Json loadStore()
{
    auto file = UserDefaults::storageFile();
    auto reading = Files::read(file, UserDefaults::kMostFileBytes);
    if (reading.found == Files::Found::TooLarge || reading.found == Files::Found::Unreadable) {
        if (auto aside = Files::setAside(file))
            Log::write("user defaults set aside as " + aside->filename().string());
    }
    if (reading.found != Files::Found::File)
        return Json::object();
    return parseStore(reading.bytes);
}

}

// The first call loads the file. If setStorageDirectory() ran first, that load already reads from
// the folder it set.
UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults = [] {
        UserDefaults d;
        d.values_ = loadStore();
        return d;
    }();
    // A write queued in a case's loop is dropped with that loop; the next
    // case starts with nothing queued.
    static const bool registered = ProcessState::add("user defaults", [] {
        // The bumped generation makes a write posted before the reset return without writing.
        defaults.dirty_ = defaults.durable_ = defaults.writeQueued_ = false;
        ++defaults.generation_;
    });
    (void)registered;
    return defaults;
}

void UserDefaults::setStorageDirectory(const fs::path& directory)
{
    // The slot is set before standard() runs, so a first-time initialization reads from the new
    // folder, and the reload that follows also clears any queued state.
    storageDirectorySlot() = directory;
    standard().reload();
}

fs::path UserDefaults::storageFile()
{
    auto& slot = storageDirectorySlot();
    return (slot ? *slot : Files::dataDirectory()) / "userdefaults.json";
}

// Only a {"$data": string} object yields data. A plain string stored with setString() gives null,
// and so does base64 that fails to decode.
std::optional<std::string> UserDefaults::dataForKey(const std::string& key) const
{
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_object())
        return std::nullopt;
    auto data = it->find(kDataKey);
    if (data == it->end() || !data->is_string())
        return std::nullopt;
    return base64Decode(data->get<std::string>());
}

void UserDefaults::setData(const std::string& key, const std::string& bytes)
{
    store(key, Json { { kDataKey, base64Encode(bytes) } });
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

void UserDefaults::setString(const std::string& key, const std::string& value)
{
    store(key, value);
}

// A missing key or a value that is not a boolean reads as false.
bool UserDefaults::boolForKey(const std::string& key) const
{
    auto it = values_.find(key);
    return it != values_.end() && it->is_boolean() && it->get<bool>();
}

void UserDefaults::setBool(const std::string& key, bool value)
{
    store(key, value);
}

// A missing key or a value that is not an integer reads as 0, floating-point values included.
long long UserDefaults::integerForKey(const std::string& key) const
{
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer())
        return 0;
    return it->get<long long>();
}

void UserDefaults::setInteger(const std::string& key, long long value)
{
    store(key, value);
}

bool UserDefaults::hasKey(const std::string& key) const
{
    return values_.contains(key);
}

void UserDefaults::removeObject(const std::string& key)
{
    // Removing a missing key changes nothing and queues no write.
    if (values_.erase(key) > 0)
        changed();
}

void UserDefaults::store(const std::string& key, Json value)
{
    // The same value again (a user record refreshed unchanged) is no change
    // and queues no write.
    auto it = values_.find(key);
    if (it != values_.end() && *it == value)
        return;
    values_[key] = std::move(value);
    changed();
}

// dirty_ records that there is something to write. writeQueued_ keeps a burst of changes to one
// posted write.
void UserDefaults::changed()
{
    dirty_ = true;
    if (writeQueued_)
        return;
    writeQueued_ = true;
    // The task captures the current generation. If reload() or a reset runs before it, the
    // generation no longer matches and the task does nothing.
    RunLoop::main().post([generation = generation_] {
        auto& defaults = standard();
        if (defaults.generation_ != generation)
            return;
        // Cleared before writing, so a write that fails leaves dirty_ set and the next change
        // queues a fresh write.
        defaults.writeQueued_ = false;
        defaults.writePendingChanges();
    });
}

void UserDefaults::requireDurableWrite()
{
    // Nothing queued, nothing to keep: the next routine change is not made
    // durable by a request that changed nothing.
    if (dirty_)
        durable_ = true;
}

// With nothing changed, it reports success without touching the file.
bool UserDefaults::writePendingChanges()
{
    if (!dirty_)
        return true;
    return write(durable_);
}

bool UserDefaults::synchronize()
{
    return write(true);
}

// synchronize() reaches this even when nothing changed. The file is always written in full from
// serialized().
bool UserDefaults::write(bool durable)
{
    auto file = storageFile();
    std::error_code error;
    // A failure here is not checked separately; it surfaces as the write below failing.
    fs::create_directories(file.parent_path(), error);
    auto bytes = serialized();
    bool written = durable ? Files::writeFileAtomically(file, bytes) : Files::writeCacheFile(file, bytes);
    if (!written)
        return false;
    ++writes_;
    // Only a successful write clears the flags. After a failure, the changes and any durability
    // request stay pending.
    dirty_ = durable_ = false;
    return true;
}

// The output is indented by two spaces and non-ASCII text is written as is; invalid UTF-8 becomes
// U+FFFD.
std::string UserDefaults::serialized() const
{
    // Broken UTF-8 from outside must not make the store unwritable.
    return values_.dump(2, ' ', false, Json::error_handler_t::replace);
}

// Replaces the values only. The dirty, durable and queued flags and the generation are left as
// they are.
void UserDefaults::load(std::string_view bytes)
{
    values_ = parseStore(bytes);
}

void UserDefaults::reload()
{
    // The generation bump is what stops a write already posted from writing the reloaded values
    // back as a change.
    values_ = loadStore();
    dirty_ = durable_ = writeQueued_ = false;
    ++generation_;
}

}

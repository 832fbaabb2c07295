/*
 * Keeps measured sizes in one file: a text header (the magic line, the line height as its exact
 * bit pattern, one line per dependency file, then "end") followed by fixed-size binary entries.
 * read rebuilds each dependency line from the file as it is now, and refuses the whole file on any
 * difference, on a bad number or on an implausible size. append adds only the new entries when the
 * caller's State still matches the header, the entry limit and the file's size on disk; otherwise
 * startOver rewrites header and entries in one write. The State each call returns is what the
 * caller passes to the next append.
 */
#include "platform/ui/TextMemory.h"

#include "platform/foundation/Files.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

namespace platform {

namespace {

// read refuses any file whose bytes do not begin with exactly this line.
constexpr std::string_view kMagic = "carapp text measures 1\n";
constexpr std::string_view kEndOfHeader = "end\n";
// An entry is the 16 digest bytes and then the raw bits of the width and the height, 32 bytes in
// all, in the machine's own byte order; the byte cap below is therefore 65536 + 8192 * 32 =
// 327680.
constexpr std::size_t kEntryBytes = sizeof(TextMemory::Digest) + 2 * sizeof(std::uint64_t);
// A file of ours is its header and at most kLimit entries: anything larger
// is not read (nor held in memory to find that out).
constexpr std::uintmax_t kMostBytes = 64 * 1024 + TextMemory::kLimit * kEntryBytes;

// What a measure or a line height can be: a size that lays something out.
bool plausible(double value) { return std::isfinite(value) && value >= 0 && value < 1e7; }

// Size and modification time to the nanosecond, then the path, as in "12 34.5 /a/b\n", or "missing
// /a/b\n" when stat fails. read compares these lines as exact strings, so any change of size or
// time gives a different line.
std::string fileLine(const std::string& path)
{
    struct stat status {};
    std::ostringstream line;
    if (::stat(path.c_str(), &status) != 0)
        line << "missing";
    else
        line << status.st_size << ' ' << status.st_mtim.tv_sec << '.' << status.st_mtim.tv_nsec;
    line << ' ' << path << '\n';
    return line.str();
}

std::string headerText(const TextMemory::Header& header)
{
    std::string text(kMagic);
    // The double is written as the decimal of its 64-bit pattern, so read gets back the exact
    // value rather than a rounded print of it.
    text += "line-height " + std::to_string(std::bit_cast<std::uint64_t>(header.lineHeightPerPoint)) + "\n";
    text += header.files;
    text += kEndOfHeader;
    return text;
}

void appendEntry(std::string& bytes, const TextMemory::Entry& entry)
{
    bytes.append(reinterpret_cast<const char*>(entry.digest.data()), entry.digest.size());
    for (double value : { entry.size.width, entry.size.height }) {
        auto bits = std::bit_cast<std::uint64_t>(value);
        bytes.append(reinterpret_cast<const char*>(&bits), sizeof bits);
    }
}

// Loops because write may take fewer bytes than asked. An interrupted call is retried; any other
// error, including EAGAIN from the non-blocking descriptor, or a write of zero bytes gives up.
bool writeAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<TextMemory::State> startOver(const std::filesystem::path& file, const TextMemory::Header& header,
    const std::vector<TextMemory::Entry>& entries)
{
    // Only the newest kLimit entries are written: given 9000, first is 808 and 8192 entries follow
    // the header.
    std::size_t first = entries.size() > TextMemory::kLimit ? entries.size() - TextMemory::kLimit : 0;
    std::string bytes = headerText(header);
    for (std::size_t i = first; i < entries.size(); ++i)
        appendEntry(bytes, entries[i]);
    std::error_code error;
    // Its error is not checked; only the result of the write below decides success.
    std::filesystem::create_directories(file.parent_path(), error);
    if (!Files::writeCacheFile(file, bytes))
        return std::nullopt;
    // bytes is the exact file length, which append later compares against stat to notice another
    // writer or a torn tail.
    return TextMemory::State { header, entries.size() - first, bytes.size() };
}

}

TextMemory::Digest TextMemory::digestOf(const std::string& key)
{
    // Fetched once, and a context kept: making them for each digest costs
    // twice the digest, and a list of 100,000 rows takes one a row.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    // One context per thread, so concurrent digests on different threads never share an
    // EVP_MD_CTX.
    thread_local std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char full[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestInit_ex(context.get(), sha256, nullptr);
    EVP_DigestUpdate(context.get(), key.data(), key.size());
    EVP_DigestFinal_ex(context.get(), full, &length);
    // SHA-256 yields 32 bytes; only the first 16 are kept as the digest.
    Digest digest {};
    std::memcpy(digest.data(), full, digest.size());
    return digest;
}

TextMemory::Header TextMemory::headerFor(double lineHeightPerPoint, const std::vector<std::string>& paths)
{
    Header header;
    header.lineHeightPerPoint = lineHeightPerPoint;
    for (auto& path : paths) {
        // A name with a line break in it could not be read back.
        if (path.find('\n') == std::string::npos)
            header.files += fileLine(path);
    }
    return header;
}

std::optional<TextMemory::Contents> TextMemory::read(const std::filesystem::path& file)
{
    auto bytes = Files::readFile(file, kMostBytes);
    if (!bytes || !bytes->starts_with(kMagic))
        return std::nullopt;
    Contents contents;
    std::size_t at = kMagic.size();
    // Each line is returned with its '\n', so it compares directly with fileLine's output and
    // kEndOfHeader; a header cut off before a newline makes read fail.
    auto nextLine = [&]() -> std::optional<std::string_view> {
        auto end = bytes->find('\n', at);
        if (end == std::string::npos)
            return std::nullopt;
        std::string_view line(bytes->data() + at, end + 1 - at);
        at = end + 1;
        return line;
    };
    auto first = nextLine();
    constexpr std::string_view kLineHeight = "line-height ";
    if (!first || !first->starts_with(kLineHeight))
        return std::nullopt;
    try {
        // stoull throws on text that is not a number or one too large, and the catch turns either
        // into no contents.
        std::uint64_t bits = std::stoull(std::string(first->substr(kLineHeight.size())));
        contents.state.header.lineHeightPerPoint = std::bit_cast<double>(bits);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    for (;;) {
        auto line = nextLine();
        if (!line)
            return std::nullopt;
        if (*line == kEndOfHeader)
            break;
        // "<size> <time> <path>\n" or "missing <path>\n": the same line
        // again for the file as it is now.
        auto space = line->find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        // For "missing <path>" the path follows the first space; otherwise it follows the second,
        // so a path containing spaces, such as "12 34.5 /a b\n", still comes out whole.
        auto path = line->starts_with("missing ") ? line->substr(space + 1) : line->substr(line->find(' ', space + 1) + 1);
        path.remove_suffix(1);
        // Stats the file again now: a changed size or time, or a file that appeared or vanished,
        // gives a different line and the whole file is refused.
        if (fileLine(std::string(path)) != *line)
            return std::nullopt;
        contents.state.header.files += *line;
    }
    // Checked only once the header has been read; !(x > 0) also rejects NaN and zero.
    if (!(contents.state.header.lineHeightPerPoint > 0) || !plausible(contents.state.header.lineHeightPerPoint))
        return std::nullopt;
    // Integer division drops a torn tail: 70 bytes after the header make two entries, and
    // state.bytes stops at the end of the second, so the next append sees the size differ and
    // starts over.
    std::size_t count = (bytes->size() - at) / kEntryBytes;
    contents.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i, at += kEntryBytes) {
        Entry entry;
        std::memcpy(entry.digest.data(), bytes->data() + at, entry.digest.size());
        std::uint64_t width, height;
        std::memcpy(&width, bytes->data() + at + entry.digest.size(), sizeof width);
        std::memcpy(&height, bytes->data() + at + entry.digest.size() + sizeof width, sizeof height);
        entry.size = { std::bit_cast<double>(width), std::bit_cast<double>(height) };
        // Not what a run of ours wrote.
        if (!plausible(entry.size.width) || !plausible(entry.size.height))
            return std::nullopt;
        contents.entries.push_back(entry);
    }
    contents.state.entries = count;
    contents.state.bytes = at;
    return contents;
}

std::optional<TextMemory::State> TextMemory::append(const std::filesystem::path& file, const Header& header, const std::vector<Entry>& entries,
    const std::optional<State>& known)
{
    // With no earlier read, a different header, or too many entries in all (8000 known plus 300
    // new is more than 8192), the file is rewritten with just `header` and `entries`.
    if (!known || !(known->header == header) || known->entries + entries.size() > kLimit)
        return startOver(file, header, entries);
    if (entries.empty())
        return known;
    // Another writer, or a torn entry at the end: what follows would not
    // line up.
    struct stat status {};
    // The size must equal where the last whole entry ended, or the new entries would not line up.
    if (::stat(file.c_str(), &status) != 0 || static_cast<std::uintmax_t>(status.st_size) != known->bytes)
        return startOver(file, header, entries);
    std::string bytes;
    for (auto& entry : entries)
        appendEntry(bytes, entry);
    // O_APPEND puts each write at the end, O_NOFOLLOW makes open fail on a symbolic link, and
    // O_NONBLOCK makes open fail rather than wait when the path is a FIFO with no reader.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return startOver(file, header, entries);
    bool written = writeAll(fd, bytes);
    // The result of close is checked as well as that of write; either failure sends the call to a
    // full rewrite.
    bool closed = ::close(fd) == 0;
    if (!written || !closed)
        return startOver(file, header, entries);
    return State { header, known->entries + entries.size(), known->bytes + bytes.size() };
}

}

#include "platform/ui/TextEngine.h"

#include "platform/foundation/Files.h"
#include "platform/runtime/Module.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/DrawingLibrary.h"
#include "platform/ui/TextKey.h"
#include "platform/ui/TextMemory.h"
#include "platform/ui/TextServices.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform {

namespace {

// Measured sizes kept; more than a few screens' worth of texts.
constexpr std::size_t kMeasureCacheLimit = TextMemory::kLimit;

// The text module, opened at the first text that must be laid out.
const TextServices& engine()
{
    static const TextServices* services = [] {
        using Entry = const TextServices* (*)(DrawingFunctionsGetter);
        return reinterpret_cast<Entry>(Module::entry("libcarapp-text.so", "carapp_text_services", Module::Lookup::ModuleFirst))(
            &drawing::functions);
    }();
    return *services;
}

struct DigestHash {
    std::size_t operator()(const TextMemory::Digest& digest) const
    {
        std::size_t value;
        std::memcpy(&value, digest.data(), sizeof value);
        return value;
    }
};

// What this run measured (by the text and its options), and what the data
// folder's memory holds from runs before (by digest).
class Measures {
public:
    static Measures& shared()
    {
        static Measures& measures = *new Measures;
        return measures;
    }

    Size measure(const AttributedString& text, const TextLayoutOptions& options)
    {
        auto key = textMeasureKey(text, options);
        if (auto found = measured_.find(key); found != measured_.end())
            return found->second;
        recall();
        auto digest = TextMemory::digestOf(key);
        Size size;
        if (auto found = remembered_.find(digest); found != remembered_.end()) {
            size = found->second;
        } else {
            size = engine().measure(text, options);
            keep(digest, size);
        }
        if (measured_.size() >= kMeasureCacheLimit)
            measured_.clear();
        measured_.emplace(std::move(key), size);
        return size;
    }

    double lineHeightPerPoint()
    {
        if (!lineHeightPerPoint_) {
            recall();
            if (file_) {
                lineHeightPerPoint_ = file_->header.lineHeightPerPoint;
            } else if (auto built = lineHeightOfTheBuild()) {
                lineHeightPerPoint_ = *built;
            } else {
                lineHeightPerPoint_ = engine().lineHeightPerPoint();
                queueWrite();
            }
        }
        return *lineHeightPerPoint_;
    }

private:
    std::filesystem::path memoryFile() const { return Files::dataDirectory() / "Caches" / "text-measures"; }

    // The face's line height as the build found it (written beside the
    // programs by tools/text-seed), while the module, its libraries and the
    // faces are as they were then: what a launch needs of the engine before
    // the data folder has a memory of its own. Nothing is learnt by it, so
    // nothing is written.
    static std::optional<double> lineHeightOfTheBuild()
    {
        auto path = Module::locate("libcarapp-text.memory");
        if (path.empty())
            return std::nullopt;
        auto contents = TextMemory::read(path);
        if (!contents)
            return std::nullopt;
        return contents->state.header.lineHeightPerPoint;
    }

    // Reads the data folder's memory, once for each folder the app is
    // pointed at.
    void recall()
    {
        auto generation = Files::dataDirectoryGeneration();
        if (recalledGeneration_ == generation)
            return;
        recalledGeneration_ = generation;
        auto file = memoryFile();
        if (file == recalledFrom_)
            return;
        recalledFrom_ = file;
        file_.reset();
        auto contents = TextMemory::read(file);
        if (!contents)
            return;
        // Measures from another engine or faces than this run's would mix
        // with its own.
        if (lineHeightPerPoint_ && *lineHeightPerPoint_ != contents->state.header.lineHeightPerPoint)
            return;
        file_ = contents->state;
        if (remembered_.size() + contents->entries.size() > kMeasureCacheLimit)
            remembered_.clear();
        for (auto& entry : contents->entries)
            remembered_.emplace(entry.digest, entry.size);
    }

    // Kept in the memory at the end of the loop's turn, with whatever else
    // the turn measured: one write for a screen's texts. (This run finds
    // them in measured_.)
    void keep(const TextMemory::Digest& digest, Size size)
    {
        pending_.push_back({ digest, size });
        queueWrite();
    }

    void queueWrite()
    {
        if (writeQueued_)
            return;
        writeQueued_ = true;
        // A write the loop drops unrun (a reset of it) is queued again by
        // the next text measured.
        struct Queued {
            ~Queued() { shared().writeQueued_ = false; }
        };
        RunLoop::main().post([queued = std::make_shared<Queued>()] { shared().write(); });
    }

    // Writes what this run learnt: the measures of the turn, or only the
    // line height (a launch may lay out its first screen with no more).
    void write()
    {
        writeQueued_ = false;
        if (!header_) {
            auto files = engine().dependencies();
            std::error_code error;
            auto program = std::filesystem::read_symlink("/proc/self/exe", error);
            if (!error)
                files.push_back(program.string());
            header_ = TextMemory::headerFor(engine().lineHeightPerPoint(), files);
        }
        // The memory of the folder the app is pointed at now, read first if
        // it is another, so that what it holds is added to.
        recall();
        file_ = TextMemory::append(recalledFrom_, *header_, pending_, file_);
        pending_.clear();
    }

    std::unordered_map<std::string, Size> measured_;
    std::unordered_map<TextMemory::Digest, Size, DigestHash> remembered_;
    std::optional<double> lineHeightPerPoint_;
    std::filesystem::path recalledFrom_;
    std::optional<std::uint64_t> recalledGeneration_;
    std::optional<TextMemory::State> file_;
    std::optional<TextMemory::Header> header_;
    std::vector<TextMemory::Entry> pending_;
    bool writeQueued_ = false;
};

std::uint64_t textsMeasured = 0;

}

namespace TextEngine {

std::shared_ptr<const ShapedText> shape(const AttributedString& text, const TextLayoutOptions& options, cairo_t* target)
{
    return engine().shape(text, options, target);
}

std::uint64_t measureCount() { return textsMeasured; }

Size measure(const AttributedString& text, const TextLayoutOptions& options)
{
    ++textsMeasured;
    if (text.isEmpty())
        return {};
    return Measures::shared().measure(text, options);
}

std::vector<std::string> lines(const AttributedString& text, const TextLayoutOptions& options)
{
    if (text.isEmpty())
        return {};
    return engine().lines(text, options);
}

double lineHeightPerPoint() { return Measures::shared().lineHeightPerPoint(); }

}

double Font::lineHeight() const { return size * TextEngine::lineHeightPerPoint(); }

}

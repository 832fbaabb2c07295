/*
 * Routes shaping, measuring and line breaking to the text module, which is opened at the first
 * call that needs it. Measured sizes are cached for the whole run, keyed by the text and its
 * options.
 */
#include "platform/ui/TextEngine.h"

#include "platform/runtime/Module.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/TextKey.h"
#include "platform/ui/TextServices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

namespace {

// Measured sizes kept; more than a few screens' worth of texts.
constexpr std::size_t kMeasureCacheLimit = 8192;

// The text module, opened at the first text that must be laid out.
const TextServices& engine()
{
    // Initialised once, on the first call: the module's entry point is cast to the entry
    // function's type and called, and the services it returns are kept for later calls.
    static const TextServices* services
        = reinterpret_cast<decltype(&carapp_text_services)>(Module::entry("libcarapp-text.so", "carapp_text_services"))();
    return *services;
}

// What this run measured, by the text and its options.
std::unordered_map<std::string, Size>& measuredSizes()
{
    // Allocated and never destroyed, so the cache outlives the program's other statics.
    static auto& sizes = *new std::unordered_map<std::string, Size>;
    return sizes;
}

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
    // Counted before the empty check and the cache lookup, so empty texts and cache hits count
    // too.
    ++textsMeasured;
    if (text.isEmpty())
        return {};
    auto key = textMeasureKey(text, options);
    auto& sizes = measuredSizes();
    if (auto found = sizes.find(key); found != sizes.end())
        return found->second;
    Size size = engine().measure(text, options);
    // A full cache is emptied whole rather than trimmed: the 8193rd distinct text leaves it
    // holding only that one entry.
    if (sizes.size() >= kMeasureCacheLimit)
        sizes.clear();
    sizes.emplace(std::move(key), size);
    return size;
}

std::vector<std::string> lines(const AttributedString& text, const TextLayoutOptions& options)
{
    if (text.isEmpty())
        return {};
    return engine().lines(text, options);
}

double faceLineHeightPerPoint() { return engine().faceLineHeightPerPoint(); }

}

// Uses the constant rather than faceLineHeightPerPoint, so a line height never opens the module.
double Font::lineHeight() const { return size * TextEngine::kLineHeightPerPoint; }

}

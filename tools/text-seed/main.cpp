// Writes, beside the programs of a build, what a launch needs of the text
// engine and would otherwise open it for: the face's line height (which
// lays out every label), with the files it depends on (the text module, its
// libraries, the faces), as a text memory with no texts in it. carapp reads
// it when its data folder has no memory of its own yet, and only while every
// one of those files is as it was here; else it opens the engine.
//
//   text_seed FILE

#include "platform/runtime/Module.h"
#include "platform/ui/TextMemory.h"
#include "platform/ui/TextServices.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>

namespace {

const platform::drawing::Functions& nothingDrawn() { throw std::logic_error("text_seed draws nothing"); }

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: text_seed FILE\n");
        return 2;
    }
    try {
        using Entry = const platform::TextServices* (*)(platform::DrawingFunctionsGetter);
        auto* services = reinterpret_cast<Entry>(platform::Module::entry("libcarapp-text.so", "carapp_text_services"))(
            &nothingDrawn);
        auto header = platform::TextMemory::headerFor(services->lineHeightPerPoint(), services->dependencies());
        std::error_code ignored;
        std::filesystem::remove(argv[1], ignored);
        if (!platform::TextMemory::append(argv[1], header, {}, std::nullopt)) {
            std::fprintf(stderr, "text_seed: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "text_seed: %s\n", error.what());
        return 1;
    }
    return 0;
}

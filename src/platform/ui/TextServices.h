#pragma once
// What the app asks of the text engine: Pango (with HarfBuzz) over FreeType
// and fontconfig, and the libraries they bring (GLib, GIO, ...), some twenty
// in all. They are a module of their own (libcarapp-text.so, built from
// src/platform/text/), opened the first time a text must be laid out: a
// launch whose texts were all measured before (TextMemory.h) maps and binds
// none of them. TextEngine.h is the app's side of it.

#include "platform/ui/TextEngine.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace drawing {
struct Functions;
}

// The program's drawing functions (DrawingLibrary.h), opened when first
// asked for: the module draws with the program's Cairo, and a run that
// draws nothing opens none.
using DrawingFunctionsGetter = const drawing::Functions& (*)();

struct TextServices {
    // Never cached by the module: the program keeps what it measured. Not
    // for an empty text.
    Size (*measure)(const AttributedString& text, const TextLayoutOptions& options);
    std::vector<std::string> (*lines)(const AttributedString& text, const TextLayoutOptions& options);
    std::shared_ptr<const ShapedText> (*shape)(const AttributedString& text, const TextLayoutOptions& options, cairo_t* target);
    double (*lineHeightPerPoint)();
    // The files a text's measure depends on: the module, the text libraries
    // it runs with, the faces and the folders that hold them.
    std::vector<std::string> (*dependencies)();
};

}

// The module's one entry point.
extern "C" const platform::TextServices* carapp_text_services(platform::DrawingFunctionsGetter drawing);

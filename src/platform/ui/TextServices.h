#pragma once
// What the app asks of the text engine: Pango (with HarfBuzz) over FreeType
// and fontconfig, Cairo, and the libraries they bring (GLib, GIO, X11's
// client libraries, ...), some thirty in all. They are a module of their own
// (libcarapp-text.so, built from src/platform/text/), opened the first time
// a text must be laid out or something is drawn: a launch lays its labels
// out by the face's line height (TextEngine::kLineHeightPerPoint) and maps
// and binds none of them. TextEngine.h is the app's side of it; the drawing
// code reaches the module's Cairo through DrawingLibrary.h.

#include "platform/ui/TextEngine.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct TextServices {
    // Never cached by the module: the program keeps what it measured. Not
    // for an empty text.
    Size (*measure)(const AttributedString& text, const TextLayoutOptions& options);
    std::vector<std::string> (*lines)(const AttributedString& text, const TextLayoutOptions& options);
    std::shared_ptr<const ShapedText> (*shape)(const AttributedString& text, const TextLayoutOptions& options, cairo_t* target);
    // The pinned face's own line height per point of size, as the engine
    // reads it from the face.
    double (*faceLineHeightPerPoint)();
};

}

// The module's entry point for them.
extern "C" const platform::TextServices* carapp_text_services();

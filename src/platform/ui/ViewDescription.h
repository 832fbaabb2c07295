#pragma once
// How a view reads to a user, for the screen reader that prints screens and
// finds what a command names. Each kind of view describes itself (View::
// describe), so that a new control is taught to the reader in its own file.

#include "platform/foundation/Geometry.h"

#include <string>
#include <vector>

namespace platform {

class View;

enum class ElementKind {
    BackButton, // the navigation bar's back button
    BarItem, // a left or right item of the navigation bar
    Text, // a label, a read-only text view
    Button,
    Field, // a text field
    TextArea, // an editable text view
    Image, // an image view
    Segments, // a segmented control
    Picker, // picker wheels
    Web, // a web view
    Map, // a map view
    Control, // any other control with a text
    Row, // a table row (its elements in children)
    Item, // a collection item (its elements in children)
    OverlayButton, // a button of an alert or a sheet
};

struct ViewDescription {
    // Given by the reader: whether pictures that take no touch are read
    // (in overlays and the bar, where they are all there is).
    bool imagesAlwaysRead = false;

    ElementKind kind = ElementKind::Text;
    // What it shows ("" for an image only).
    std::string text;
    // Every text a finder matches it by.
    std::vector<std::string> texts;
    std::string placeholder;
    std::string imageName;
    // The words the picture carries ("返回" for the back arrow).
    std::string caption;
    // How it reads in the text rendering; "" reads nothing (a picture that
    // only decorates).
    std::string line;
    // The places within the view that a finger picks by their text (a
    // segment of a segmented control), in the view's own coordinates: a
    // finder that names one touches the view there, and the view's own tap
    // at that point does the rest.
    struct Part {
        std::string text;
        Rect frame;
    };
    std::vector<Part> parts;
};

// A view shown over the whole window that reads as one whole (a dialog)
// says what it is and its words; its buttons and fields are read and
// touched as any other view's are.
enum class DialogKind { Alert, Sheet, PhotoPicker };

struct DialogDescription {
    DialogKind kind = DialogKind::Alert;
    std::string title;
    std::string message;
};

// An image as it reads: "@name", and beside it the words it carries.
std::string describeImage(const std::string& imageName);
// A button as it reads: "[title]", "[@image caption]", with " (disabled)"
// inside the brackets when it takes no tap; "" for neither title nor image.
std::string describeButton(const std::string& title, const std::string& imageName, bool enabled = true);
// The words of a picture that stands for a button without a title.
std::string captionForButton(const std::string& title, const std::string& imageName);
// Whether taps reach the view: it and every view above it take touches.
bool takesTouches(const View& view);

}

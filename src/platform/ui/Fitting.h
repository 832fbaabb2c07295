#pragma once
// How text and pictures are fitted into a box: what views are told (a
// label's alignment, an image view's content mode) and what the canvas
// draws by, kept apart from both so that drawing needs no view.

namespace platform {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncatingHead, TruncatingTail, TruncatingMiddle };

enum class ContentMode {
    ScaleToFill,
    AspectFit,
    AspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

}

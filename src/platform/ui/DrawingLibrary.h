#pragma once
// Cairo, as the drawing code (Canvas) reaches it. The program does not link
// Cairo: the text engine's module (libcarapp-text.so, see TextServices.h)
// does, with Pango's Cairo bridge, and hands over the functions below. The
// module is opened the first time a text is laid out or something is drawn,
// so a terminal run that does neither loads no Cairo, nor the X11 client
// libraries Debian's Cairo is linked with.
//
// The drawing code calls Cairo through the table: drawing::cairo().fill(cr)
// for cairo_fill(cr), never by Cairo's own names (which the program does not
// link). A function of Cairo the drawing starts to use is added to the one
// list below, which makes both the table and the module's filling of it; a
// call through the table of one that is not in it does not compile.

#include <cairo.h>

#define CARAPP_CAIRO_FUNCTIONS(F)                                                                                      \
    F(create)                                                                                                         \
    F(destroy)                                                                                                        \
    F(save)                                                                                                           \
    F(restore)                                                                                                        \
    F(scale)                                                                                                          \
    F(translate)                                                                                                      \
    F(identity_matrix)                                                                                                \
    F(get_matrix)                                                                                                     \
    F(reset_clip)                                                                                                     \
    F(set_operator)                                                                                                   \
    F(paint)                                                                                                          \
    F(paint_with_alpha)                                                                                               \
    F(clip)                                                                                                           \
    F(clip_extents)                                                                                                   \
    F(push_group)                                                                                                     \
    F(pop_group_to_source)                                                                                            \
    F(fill)                                                                                                           \
    F(stroke)                                                                                                         \
    F(set_line_width)                                                                                                 \
    F(set_line_cap)                                                                                                   \
    F(set_line_join)                                                                                                  \
    F(new_sub_path)                                                                                                   \
    F(arc)                                                                                                            \
    F(close_path)                                                                                                     \
    F(rectangle)                                                                                                      \
    F(move_to)                                                                                                        \
    F(line_to)                                                                                                        \
    F(set_source_rgba)                                                                                                \
    F(set_source_surface)                                                                                             \
    F(get_source)                                                                                                     \
    F(pattern_set_filter)                                                                                             \
    F(pattern_set_extend)                                                                                             \
    F(surface_destroy)                                                                                                \
    F(surface_flush)                                                                                                  \
    F(surface_mark_dirty)                                                                                             \
    F(image_surface_create)                                                                                           \
    F(image_surface_get_data)                                                                                         \
    F(image_surface_get_stride)                                                                                       \
    F(image_surface_get_width)                                                                                        \
    F(image_surface_get_height)

namespace platform::drawing {

// cairo_<name> as the member <name>.
struct CairoFunctions {
#define CARAPP_CAIRO_POINTER(name) decltype(&::cairo_##name) name;
    CARAPP_CAIRO_FUNCTIONS(CARAPP_CAIRO_POINTER)
#undef CARAPP_CAIRO_POINTER
};

// The module's Cairo, the module opened on the first call (a module that
// cannot be opened ends the program, see Module.h).
const CairoFunctions& cairo();

}

// The module's entry point for them.
extern "C" const platform::drawing::CairoFunctions* carapp_cairo_functions();

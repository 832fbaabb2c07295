#pragma once
// Cairo and Pango's Cairo bridge, opened at run time the first time
// something is drawn (a screenshot, the window, a test that probes pixels),
// so that a terminal run never loads them, nor the X11 client libraries
// Debian's Cairo is linked with. Text is measured without them (see
// TextEngine.h). The drawing code calls Cairo by its usual names; they stand
// for the functions found in the libraries once they are opened.
//
// A function of Cairo the drawing starts to use is added to the lists below.

#include <cairo.h>
#include <pango/pangocairo.h>

// Cairo's own functions (libcairo), then Pango's (libpangocairo).
#define CARAPP_CAIRO_FUNCTIONS(C)                                                                                      \
    C(cairo_create)                                                                                                   \
    C(cairo_destroy)                                                                                                  \
    C(cairo_save)                                                                                                     \
    C(cairo_restore)                                                                                                  \
    C(cairo_scale)                                                                                                    \
    C(cairo_translate)                                                                                                \
    C(cairo_identity_matrix)                                                                                          \
    C(cairo_get_matrix)                                                                                               \
    C(cairo_reset_clip)                                                                                               \
    C(cairo_set_operator)                                                                                             \
    C(cairo_paint)                                                                                                    \
    C(cairo_paint_with_alpha)                                                                                         \
    C(cairo_clip)                                                                                                     \
    C(cairo_clip_extents)                                                                                             \
    C(cairo_push_group)                                                                                               \
    C(cairo_pop_group_to_source)                                                                                      \
    C(cairo_fill)                                                                                                     \
    C(cairo_stroke)                                                                                                   \
    C(cairo_set_line_width)                                                                                           \
    C(cairo_set_line_cap)                                                                                             \
    C(cairo_set_line_join)                                                                                            \
    C(cairo_new_sub_path)                                                                                             \
    C(cairo_arc)                                                                                                      \
    C(cairo_close_path)                                                                                               \
    C(cairo_rectangle)                                                                                                \
    C(cairo_move_to)                                                                                                  \
    C(cairo_line_to)                                                                                                  \
    C(cairo_set_source_rgba)                                                                                          \
    C(cairo_set_source_surface)                                                                                       \
    C(cairo_get_source)                                                                                               \
    C(cairo_pattern_set_filter)                                                                                       \
    C(cairo_pattern_set_extend)                                                                                       \
    C(cairo_surface_destroy)                                                                                          \
    C(cairo_surface_flush)                                                                                            \
    C(cairo_surface_mark_dirty)                                                                                       \
    C(cairo_image_surface_create)                                                                                     \
    C(cairo_image_surface_get_data)                                                                                   \
    C(cairo_image_surface_get_stride)                                                                                 \
    C(cairo_image_surface_get_width)                                                                                  \
    C(cairo_image_surface_get_height)                                                                                 \
    C(cairo_font_options_create)                                                                                      \
    C(cairo_font_options_destroy)                                                                                     \
    C(cairo_font_options_set_antialias)                                                                               \
    C(cairo_font_options_set_hint_style)                                                                              \
    C(cairo_font_options_set_hint_metrics)
#define CARAPP_PANGO_CAIRO_FUNCTIONS(P)                                                                                \
    P(pango_cairo_font_map_new)                                                                                       \
    P(pango_cairo_font_map_new_for_font_type)                                                                         \
    P(pango_cairo_context_set_font_options)                                                                           \
    P(pango_cairo_update_context)                                                                                     \
    P(pango_cairo_show_layout)

namespace platform::drawing {

struct Functions {
#define CARAPP_DRAWING_POINTER(name) decltype(&::name) name = nullptr;
    CARAPP_CAIRO_FUNCTIONS(CARAPP_DRAWING_POINTER)
    CARAPP_PANGO_CAIRO_FUNCTIONS(CARAPP_DRAWING_POINTER)
#undef CARAPP_DRAWING_POINTER
};

// The libraries' functions, opened on the first call. When they cannot be
// opened (a broken installation: the set-up installs them) it throws
// std::runtime_error saying why, and nothing is drawn.
const Functions& functions();

}

// The library's own file loads the functions by these names.
#ifndef CARAPP_DRAWING_LIBRARY_ITSELF
#define cairo_create platform::drawing::functions().cairo_create
#define cairo_destroy platform::drawing::functions().cairo_destroy
#define cairo_save platform::drawing::functions().cairo_save
#define cairo_restore platform::drawing::functions().cairo_restore
#define cairo_scale platform::drawing::functions().cairo_scale
#define cairo_translate platform::drawing::functions().cairo_translate
#define cairo_identity_matrix platform::drawing::functions().cairo_identity_matrix
#define cairo_get_matrix platform::drawing::functions().cairo_get_matrix
#define cairo_reset_clip platform::drawing::functions().cairo_reset_clip
#define cairo_set_operator platform::drawing::functions().cairo_set_operator
#define cairo_paint platform::drawing::functions().cairo_paint
#define cairo_paint_with_alpha platform::drawing::functions().cairo_paint_with_alpha
#define cairo_clip platform::drawing::functions().cairo_clip
#define cairo_clip_extents platform::drawing::functions().cairo_clip_extents
#define cairo_push_group platform::drawing::functions().cairo_push_group
#define cairo_pop_group_to_source platform::drawing::functions().cairo_pop_group_to_source
#define cairo_fill platform::drawing::functions().cairo_fill
#define cairo_stroke platform::drawing::functions().cairo_stroke
#define cairo_set_line_width platform::drawing::functions().cairo_set_line_width
#define cairo_set_line_cap platform::drawing::functions().cairo_set_line_cap
#define cairo_set_line_join platform::drawing::functions().cairo_set_line_join
#define cairo_new_sub_path platform::drawing::functions().cairo_new_sub_path
#define cairo_arc platform::drawing::functions().cairo_arc
#define cairo_close_path platform::drawing::functions().cairo_close_path
#define cairo_rectangle platform::drawing::functions().cairo_rectangle
#define cairo_move_to platform::drawing::functions().cairo_move_to
#define cairo_line_to platform::drawing::functions().cairo_line_to
#define cairo_set_source_rgba platform::drawing::functions().cairo_set_source_rgba
#define cairo_set_source_surface platform::drawing::functions().cairo_set_source_surface
#define cairo_get_source platform::drawing::functions().cairo_get_source
#define cairo_pattern_set_filter platform::drawing::functions().cairo_pattern_set_filter
#define cairo_pattern_set_extend platform::drawing::functions().cairo_pattern_set_extend
#define cairo_surface_destroy platform::drawing::functions().cairo_surface_destroy
#define cairo_surface_flush platform::drawing::functions().cairo_surface_flush
#define cairo_surface_mark_dirty platform::drawing::functions().cairo_surface_mark_dirty
#define cairo_image_surface_create platform::drawing::functions().cairo_image_surface_create
#define cairo_image_surface_get_data platform::drawing::functions().cairo_image_surface_get_data
#define cairo_image_surface_get_stride platform::drawing::functions().cairo_image_surface_get_stride
#define cairo_image_surface_get_width platform::drawing::functions().cairo_image_surface_get_width
#define cairo_image_surface_get_height platform::drawing::functions().cairo_image_surface_get_height
#define cairo_font_options_create platform::drawing::functions().cairo_font_options_create
#define cairo_font_options_destroy platform::drawing::functions().cairo_font_options_destroy
#define cairo_font_options_set_antialias platform::drawing::functions().cairo_font_options_set_antialias
#define cairo_font_options_set_hint_style platform::drawing::functions().cairo_font_options_set_hint_style
#define cairo_font_options_set_hint_metrics platform::drawing::functions().cairo_font_options_set_hint_metrics
#define pango_cairo_font_map_new platform::drawing::functions().pango_cairo_font_map_new
#define pango_cairo_font_map_new_for_font_type platform::drawing::functions().pango_cairo_font_map_new_for_font_type
#define pango_cairo_context_set_font_options platform::drawing::functions().pango_cairo_context_set_font_options
#define pango_cairo_update_context platform::drawing::functions().pango_cairo_update_context
#define pango_cairo_show_layout platform::drawing::functions().pango_cairo_show_layout
#endif

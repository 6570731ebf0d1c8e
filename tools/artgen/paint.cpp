// The painter: cairo surfaces, DejaVu through FreeType, PNG bytes through cairo's writer.
#include "paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace bs::artgen {
namespace {

// Draws through one cairo context per canvas: shape calls add to the current path, and the next
// fill or stroke paints that path and clears it, except `fillPreserve`. A shape that needs both a
// fill and an outline is therefore built twice or filled with `fillPreserve`. The two font faces
// are shared by all canvases and loaded on first use.
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// An empty `error` means both faces are ready. The constructor stops at the first failure and
// leaves the cairo faces null, which `text` tests for.
struct Fonts {
    FT_Library library = nullptr;
    FT_Face regular = nullptr, bold = nullptr;
    cairo_font_face_t* regularFace = nullptr;
    cairo_font_face_t* boldFace = nullptr;
    std::string error;

    Fonts() {
        if (FT_Init_FreeType(&library) != 0) {
            error = "FreeType does not start";
            return;
        }
        if (FT_New_Face(library, kRegularFont, 0, &regular) != 0 || FT_New_Face(library, kBoldFont, 0, &bold) != 0) {
            error = std::string("cannot read ") + kRegularFont + " or " + kBoldFont + " (install fonts-dejavu-core)";
            return;
        }
        // The faces live as long as the program: the FreeType faces are never freed either.
        regularFace = cairo_ft_font_face_create_for_ft_face(regular, 0);
        boldFace = cairo_ft_font_face_create_for_ft_face(bold, 0);
    }
};

// Built on the first call and kept, so a failed load is not tried again.
Fonts& fonts() {
    static Fonts f;
    return f;
}

// Cairo calls this repeatedly with pieces of the file; `closure` is the string that `png` passes
// in.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Cairo extends the end colours past both stops, so a shape larger than its gradient has no
// unpainted part.
void addStops(cairo_pattern_t* p, Rgb a, Rgb b) {
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a);
}

}  // namespace

bool fontsAvailable(std::string& error) {
    error = fonts().error;
    return error.empty();
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
}

Canvas::~Canvas() {
    // The context holds its own reference to the surface, so the pixels are freed by the second
    // call.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::colour(Rgb c) const { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a); }

void Canvas::roundedRect(double x, double y, double w, double h, double radius) const {
    // Limits the radius to half the shorter side so that the corner arcs cannot overlap: a 10 by 4
    // box asked for radius 3 gets 2.
    const double r = std::min({radius, w / 2, h / 2});
    // Starts a separate piece of path, so no line is drawn from the previous point. Each arc then
    // joins the next with a straight line, which forms the sides.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Canvas::circle(double cx, double cy, double radius) const {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr_);
}

void Canvas::fill(Rgb c) const {
    colour(c);
    cairo_fill(cr_);
}

void Canvas::fillPreserve(Rgb c) const {
    colour(c);
    cairo_fill_preserve(cr_);
}

void Canvas::stroke(Rgb c, double width) const {
    colour(c);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

void Canvas::fillVertical(Rgb top, Rgb bottom, double y0, double y1) const {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    // Gradient coordinates follow the transform in force when the source is set, so callers that
    // scale a circle into an ellipse restore the transform before filling.
    addStops(p, top, bottom);
    cairo_set_source(cr_, p);
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void Canvas::fillRadial(Rgb inner, Rgb outer, double cx, double cy, double radius) const {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    addStops(p, inner, outer);
    cairo_set_source(cr_, p);
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void Canvas::text(const std::string& utf8, double cx, double cy, double size, Face face, Rgb c, double maxWidth) const {
    cairo_font_face_t* f = face == Face::Bold ? fonts().boldFace : fonts().regularFace;
    if (!f) return;
    cairo_set_font_face(cr_, f);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, utf8.c_str(), &ext);
    // A width of 120 with `maxWidth` 90 turns size 40 into 30. The text is measured again because
    // the centring below needs the new extents.
    if (maxWidth > 0 && ext.width > maxWidth) {
        cairo_set_font_size(cr_, size * maxWidth / ext.width);
        cairo_text_extents(cr_, utf8.c_str(), &ext);
    }
    colour(c);
    // Cairo places text by its baseline origin, and the bearings lead from there to the ink. With
    // `cy` 50, `y_bearing` -30 and height 30, the baseline is at 65 and the ink runs from 35 to
    // 65.
    cairo_move_to(cr_, cx - ext.x_bearing - ext.width / 2, cy - ext.y_bearing - ext.height / 2);
    cairo_show_text(cr_, utf8.c_str());
    // Showing text leaves a current point behind, which a later arc would join with a line.
    cairo_new_path(cr_);
}

std::string Canvas::png() const {
    cairo_surface_flush(surface_);
    std::string bytes;
    cairo_surface_write_to_png_stream(surface_, appendBytes, &bytes);
    return bytes;
}

}  // namespace bs::artgen

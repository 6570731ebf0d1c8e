// A small painter over cairo for the game's generated pictures: one RGBA surface, colours,
// shapes and text in DejaVu, and the PNG bytes of the result.
//
// Everything a picture shows comes from the drawing code and the two DejaVu files, with
// hinting off, so the same program writes the same bytes on every run.
#pragma once

#include <cairo.h>

#include <string>

namespace bs::artgen {

struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
    static Rgb hex(unsigned v, double alpha = 1) {
        return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, alpha};
    }
    Rgb scaled(double k) const { return {r * k, g * k, b * k, a}; }
    Rgb mixed(Rgb o, double t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t}; }
    Rgb withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

enum class Face { Regular, Bold };

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void colour(Rgb c) const;
    // Paths; fill or stroke them with the calls below.
    void roundedRect(double x, double y, double w, double h, double radius) const;
    void circle(double cx, double cy, double radius) const;
    void fill(Rgb c) const;
    void fillPreserve(Rgb c) const;
    void stroke(Rgb c, double width) const;
    // A vertical gradient over the current path, from `top` at y0 to `bottom` at y1.
    void fillVertical(Rgb top, Rgb bottom, double y0, double y1) const;
    // A radial gradient over the current path, from `inner` at the centre to `outer` at `radius`.
    void fillRadial(Rgb inner, Rgb outer, double cx, double cy, double radius) const;

    // Text centred on (cx, cy) by its ink, shrunk to fit `maxWidth` when given.
    void text(const std::string& utf8, double cx, double cy, double size, Face face, Rgb c, double maxWidth = 0) const;

    // The picture as a PNG file's bytes (straight alpha, 8 bits a channel).
    std::string png() const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The DejaVu faces, loaded once from Debian's fonts-dejavu-core; false (with the reason) when
// a file is missing.
bool fontsAvailable(std::string& error);

}  // namespace bs::artgen

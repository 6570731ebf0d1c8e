// brightstake-shotcheck: measures screenshots so that a script can check what a player saw.
//
//   brightstake-shotcheck felt FILE [X Y W H]    share of felt-green pixels (0..1), of a region
//   brightstake-shotcheck diff A B X Y W H       mean absolute difference (0..255) of a region,
//                                                 in fractions of the picture (0..1), y from the top
//   brightstake-shotcheck colour FILE X Y W H    mean colour of a region as "r g b"
//   brightstake-shotcheck light FILE X Y W H     share of light pixels (printed text, lines) of a region
//   brightstake-shotcheck ratio A B X Y W H      mean brightness of B's region over A's
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

struct Picture {
    int w = 0, h = 0;
    unsigned char* data = nullptr;
    explicit Picture(const char* path) {
        int channels = 0;
        data = stbi_load(path, &w, &h, &channels, 3);
    }
    ~Picture() { stbi_image_free(data); }
    const unsigned char* at(int x, int y) const { return data + (static_cast<long>(y) * w + x) * 3; }
};

struct Region {
    int x0, y0, x1, y1;
};

Region region(const Picture& p, char** args) {
    const double x = std::atof(args[0]), y = std::atof(args[1]), w = std::atof(args[2]), h = std::atof(args[3]);
    Region r{static_cast<int>(x * p.w), static_cast<int>(y * p.h), static_cast<int>((x + w) * p.w),
             static_cast<int>((y + h) * p.h)};
    if (r.x1 > p.w) r.x1 = p.w;
    if (r.y1 > p.h) r.y1 = p.h;
    return r;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "brightstake-shotcheck: %s\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return fail("usage: felt FILE | diff A B X Y W H | colour FILE X Y W H | light FILE X Y W H | ratio A B X Y W H");
    const std::string what = argv[1];
    if (what == "felt") {
        Picture p(argv[2]);
        if (!p.data) return fail(std::string("cannot read ") + argv[2]);
        const Region r = argc == 7 ? region(p, argv + 3) : Region{0, 0, p.w, p.h};
        long green = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                const unsigned char* c = p.at(x, y);
                // Felt green: green clearly leads red and blue.
                if (c[1] > 60 && c[1] > c[0] + 25 && c[1] > c[2] + 10) ++green;
            }
        const double area = static_cast<double>(r.x1 - r.x0) * (r.y1 - r.y0);
        std::printf("%.4f\n", area > 0 ? static_cast<double>(green) / area : 0.0);
        return 0;
    }
    if (what == "diff" && argc == 8) {
        Picture a(argv[2]), b(argv[3]);
        if (!a.data || !b.data) return fail("cannot read both pictures");
        if (a.w != b.w || a.h != b.h) return fail("the pictures differ in size");
        const Region r = region(a, argv + 4);
        double sum = 0;
        long n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x, ++n)
                for (int k = 0; k < 3; ++k) sum += std::abs(a.at(x, y)[k] - b.at(x, y)[k]);
        std::printf("%.3f\n", n ? sum / (3.0 * static_cast<double>(n)) : 0.0);
        return 0;
    }
    if (what == "colour" && argc == 7) {
        Picture p(argv[2]);
        if (!p.data) return fail(std::string("cannot read ") + argv[2]);
        const Region r = region(p, argv + 3);
        double s[3] = {0, 0, 0};
        long n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x, ++n)
                for (int k = 0; k < 3; ++k) s[k] += p.at(x, y)[k];
        if (!n) return fail("empty region");
        std::printf("%.0f %.0f %.0f\n", s[0] / n, s[1] / n, s[2] / n);
        return 0;
    }
    if (what == "light" && argc == 7) {
        Picture p(argv[2]);
        if (!p.data) return fail(std::string("cannot read ") + argv[2]);
        const Region r = region(p, argv + 3);
        long light = 0, n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x, ++n) {
                const unsigned char* c = p.at(x, y);
                // The felt's ivory and yellow print: bright in red and green alike.
                if (c[0] > 170 && c[1] > 150) ++light;
            }
        std::printf("%.4f\n", n ? static_cast<double>(light) / static_cast<double>(n) : 0.0);
        return 0;
    }
    if (what == "ratio" && argc == 8) {
        Picture a(argv[2]), b(argv[3]);
        if (!a.data || !b.data) return fail("cannot read both pictures");
        if (a.w != b.w || a.h != b.h) return fail("the pictures differ in size");
        const Region r = region(a, argv + 4);
        double sa = 0, sb = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                for (int k = 0; k < 3; ++k) {
                    sa += a.at(x, y)[k];
                    sb += b.at(x, y)[k];
                }
        std::printf("%.3f\n", sa > 0 ? sb / sa : 0.0);
        return 0;
    }
    return fail("unknown check " + what);
}

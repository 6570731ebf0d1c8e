// The generated pictures: every name the scenes ask the renderer for is drawn, each file is a
// PNG of its stated size, and the files in assets/sprites are exactly what the tool draws now.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "pictures.h"

namespace bs::artgen {
namespace {

// Checks the picture catalogue against the scenes' names, against the PNG format and against the
// files on disk. Pictures are rendered in memory by renderPicture; coverage decodes those bytes
// again through cairo, to show that something visible was drawn. The comparison with the disk goes
// both ways: each recipe needs an identical file, and each file needs a recipe.
// BRIGHTSTAKE_SOURCE_DIR, when set, takes precedence over the source path compiled in.
std::filesystem::path spritesDir() {
    const char* dir = std::getenv("BRIGHTSTAKE_SOURCE_DIR");
    return std::filesystem::path(dir ? dir : BS_ARTGEN_TEST_SOURCE_DIR) / "assets" / "sprites";
}

// A file that can't be opened reads as an empty string, so callers that care check for its
// existence first.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes 00 00 01 90 give 256 + 144 = 400. Without the cast, 0x90 could be sign-extended where
// char is signed and spoil the upper bits. The caller must make sure that four bytes follow `at`.
unsigned bigEndian(const std::string& bytes, std::size_t at) {
    unsigned v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Both values stay zero when the picture can't be decoded, which fails the minimums the test sets.
struct Coverage {
    double coveredShare = 0;
    std::size_t colours = 0;
};

// Cairo calls this repeatedly for the next `length` bytes. The closure is a view of what is still
// unread, and shortening it moves the read position on; a request beyond the end is reported as a
// read error, as a truncated PNG would cause.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* rest = static_cast<std::string_view*>(closure);
    if (rest->size() < length) return CAIRO_STATUS_READ_ERROR;
    std::copy(rest->begin(), rest->begin() + length, data);
    rest->remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
}

// How much of the decoded picture is more than faintly opaque, and how many colours it has.
Coverage coverage(const std::string& png) {
    std::string_view rest = png;
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &rest);
    Coverage c;
    // On failure cairo returns a surface in an error state, not a null pointer, so the status
    // tells and the destroy below is right in either case.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        // Rows can be padded, so each one is found by the stride and not by w * 4.
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        std::set<std::uint32_t> colours;
        long covered = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t px;
                std::memcpy(&px, data + y * stride + x * 4, 4);
                // In cairo's ARGB32 format alpha is the top byte of the native 32-bit value; more
                // than 32 of 255 means over about an eighth opaque.
                if ((px >> 24) > 32) ++covered;
                // The set stops growing at 64 entries, which keeps photo-like pictures cheap, and
                // the test needs only a handful. Alpha is part of the value, so one hue at two
                // opacities counts as two colours.
                if (colours.size() < 64) colours.insert(px);
            }
        c.coveredShare = static_cast<double>(covered) / (static_cast<double>(w) * h);
        c.colours = colours.size();
    }
    cairo_surface_destroy(s);
    return c;
}

// Two recipes of one name would claim the same file. The check doesn't abort, so every duplicate
// is reported in the calling test.
std::set<std::string> catalogueNames() {
    std::set<std::string> names;
    for (const PictureRecipe& r : pictureRecipes()) EXPECT_TRUE(names.insert(r.name).second) << r.name << " twice";
    return names;
}

TEST(Artgen, EveryPictureTheScenesNameIsDrawn) {
    std::set<std::string> wanted = {
        "chip", "facebook_login", "facebook_linked", "facebook_picture", "bonus_ready", "bonus_wait",
        "gift_logged_in", "gift_logged_out", "emoji_on", "emoji_off", "icons/settings", "lobby/lock",
        "medals/gold", "medals/silver", "medals/bronze", "table/chip_ring", "table/clear_off", "table/clear_on",
        "table/puck_on", "table/puck_off", "table/chip_rack", "table/rail", "table/button_roll",
        "table/button_done", "table/button_history", "table/button_rules", "table/button_payouts", "table/button_back",
        "mode_singleplayer", "free_chips",
    };
    for (const char* button : {"mode_multiplayer", "mode_tournament", "watch_video", "ranking_button", "gifts_button"})
        for (const char* state : {"_on", "_off"}) wanted.insert(std::string(button) + state);
    // Rooms 0 to 10 in two states make 22 names, from lobby_room_0_on to lobby_room_10_off.
    for (int i = 0; i < 11; ++i)
        for (const char* state : {"_on", "_off"}) wanted.insert("lobby_room_" + std::to_string(i) + state);
    for (const char* set : {"white", "red", "yellow"})
        for (int face = 1; face <= 6; ++face) wanted.insert(std::string("dice/") + set + "_" + std::to_string(face));
    for (int i = 0; i < 8; ++i) wanted.insert("avatars/avatar" + std::to_string(i));
    for (const char* bot : {"Emma", "Liam", "Olivia", "Noah", "Ava", "Lucas"}) wanted.insert(std::string("bots/") + bot);
    for (int i = 0; i < 6; ++i) wanted.insert("table/floor" + std::to_string(i));
    for (const char* colour : {"white", "red", "green", "black", "purple"}) wanted.insert(std::string("chips/") + colour);

    const std::set<std::string> drawn = catalogueNames();
    // Only missing names fail here; a recipe that isn't in the wanted list passes.
    for (const std::string& name : wanted) EXPECT_TRUE(drawn.contains(name)) << name << " is not drawn";
}

TEST(Artgen, PicturesArePngsOfTheirSizeWithSomethingOnThem) {
    for (const PictureRecipe& r : pictureRecipes()) {
        SCOPED_TRACE(r.name);
        const std::string png = renderPicture(r);
        // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 of length, 4 of type, 13
        // of data and 4 of checksum. The fixed offsets read below therefore lie inside the string.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        // The IHDR data starts at byte 16 with the width, followed by the height at byte 20.
        EXPECT_EQ(bigEndian(png, 16), static_cast<unsigned>(r.width));
        EXPECT_EQ(bigEndian(png, 20), static_cast<unsigned>(r.height));
        // Sizes fit for the screen: nothing larger than the largest place it is shown (the
        // house ads' slides fill much of the screen).
        const bool slide = r.name.starts_with("ads/");
        EXPECT_LE(r.width, slide ? 760 : 400);
        EXPECT_LE(r.height, slide ? 300 : 256);
        // Something is drawn: a fair share of the picture is covered, in more than one colour.
        const Coverage c = coverage(png);
        // At least a tenth must be covered, so a blank or almost empty picture fails.
        EXPECT_GT(c.coveredShare, 0.1);
        EXPECT_GT(c.colours, 3u);
    }
}

TEST(Artgen, TheFilesInTheAssetsAreTheToolsOwn) {
    std::string error;
    // Checked first, so that a missing font is reported as such and not as a row of outdated
    // pictures.
    ASSERT_TRUE(fontsAvailable(error)) << error;
    std::uintmax_t total = 0;
    for (const PictureRecipe& r : pictureRecipes()) {
        const std::filesystem::path file = spritesDir() / (r.name + ".png");
        ASSERT_TRUE(std::filesystem::exists(file)) << file << " is missing: run brightstake-artgen";
        const std::string stored = readFile(file);
        total += stored.size();
        // Compared inside EXPECT_TRUE so that a mismatch prints the message and not two binary
        // strings. The match is byte for byte, so the rendering has to be repeatable.
        EXPECT_TRUE(stored == renderPicture(r)) << file << " is out of date: run brightstake-artgen";
    }
    EXPECT_LT(total, 1024u * 1024u);
    // And nothing else lies in the folder: a picture the tool no longer draws is stale.
    const std::set<std::string> drawn = catalogueNames();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(spritesDir())) {
        if (!entry.is_regular_file()) continue;
        // generic_string uses forward slashes on every platform, as the recipe names do.
        std::string name = std::filesystem::relative(entry.path(), spritesDir()).generic_string();
        ASSERT_TRUE(name.ends_with(".png")) << name;
        // Cuts the four characters of ".png", which the line above has made sure of:
        // "dice/red_1.png" becomes "dice/red_1".
        name.resize(name.size() - 4);
        EXPECT_TRUE(drawn.contains(name)) << name << " is not drawn by brightstake-artgen";
    }
}

}  // namespace
}  // namespace bs::artgen

// The printed felt: the game's own asset, and descriptions that are wrong in one place.
#include <gtest/gtest.h>

#include "table/felt_art.h"
#include "render_fixtures.h"

namespace bs::table {
namespace {

TEST(FeltLayout, TheGamesFeltLoadsWithItsAreasAndLabels) {
    const FeltArtLoad load = loadFeltArt(platform::testing::sourceDir() / "assets" / "table" / "felt.json");
    // Everything below dereferences art, so a failed load has to end the test here, with the
    // loader's message.
    ASSERT_TRUE(load.art) << load.error;
    const FeltArt& art = *load.art;
    EXPECT_FLOAT_EQ(art.width, 6);
    EXPECT_FLOAT_EQ(art.depth, 3);
    EXPECT_GT(art.areas.size(), 30u);
    bool pass = false;
    for (const FeltAreaArt& a : art.areas) {
        EXPECT_LT(a.left, a.right);
        EXPECT_LT(a.top, a.bottom);
        // The origin is at the middle of the felt: with a width of 6, areas lie between -3 and 3.
        // The small margin allows for float rounding.
        EXPECT_GE(a.left, -art.width / 2 - 1e-4f);
        EXPECT_LE(a.right, art.width / 2 + 1e-4f);
        for (const FeltLabelArt& l : a.labels)
            if (l.text == "PASS LINE") pass = true;
    }
    EXPECT_TRUE(pass);
}

TEST(FeltLayout, MistakesAreReportedWithTheirPlace) {
    // The head leaves its object open; a case that uses it appends the faulty part and the closing
    // brace.
    const std::string head = R"({"format": "brightstake-felt", "version": 1, )";
    struct Case {
        std::string json;
        std::string mentions;
    };
    // The second text must occur in the error. Places count from zero, so areas[1].labels[0].text
    // is the first label of the second area, which has no text.
    const std::vector<Case> cases{
        {"not json", "not JSON"},
        {R"({"format": "something-else", "version": 1})", "format"},
        {R"({"format": "brightstake-felt", "version": 2})", "version"},
        {head + R"("size": [6, 0]})", "size"},
        {head + R"("cloth": "green"})", "felt.cloth"},
        {head + R"("areas": [{"rect": [1, 0, 0, 1]}]})", "areas[0].rect"},
        {head + R"("areas": [{"rect": [0, 0, 1, 1], "fill": "#12345"}]})", "areas[0].fill"},
        {head + R"("areas": [{"rect": [0, 0, 1, 1]}, {"rect": [0, 0, 1, 1], "labels": [{"at": [0, 0]}]}]})",
         "areas[1].labels[0].text"},
        {head + R"("areas": [{"rect": [0, 0, 1, 1], "labels": [{"text": "A", "at": [0]}]}]})", "areas[0].labels[0].at"},
    };
    for (const Case& c : cases) {
        const FeltArtLoad load = parseFeltArt(c.json);
        EXPECT_FALSE(load.art) << c.json;
        EXPECT_NE(load.error.find(c.mentions), std::string::npos) << c.json << " -> " << load.error;
    }
}

TEST(FeltLayout, LabelsTakeTheTextColourUnlessTheyHaveTheirOwn) {
    const FeltArtLoad load = parseFeltArt(R"({"format": "brightstake-felt", "version": 1, "textColor": "#FF0000",
        "areas": [{"rect": [0, 0, 1, 1], "outline": false, "labels": [
            {"text": "A", "at": [0.5, 0.5]}, {"text": "B", "at": [0.5, 0.5], "color": "#00FF0080", "rotation": 90}]}]})");
    ASSERT_TRUE(load.art) << load.error;
    const auto& labels = load.art->areas[0].labels;
    // Label A names no colour and takes the textColor. The extra parentheses keep the commas
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(labels[0].color, (engine::Color{1, 0, 0, 1}));
    // The last of four pairs is alpha: 80 in hex is 128, so about 0.5.
    EXPECT_NEAR(labels[1].color.a, 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(labels[1].rotation, 90);
    EXPECT_FALSE(load.art->areas[0].outline);
}

TEST(FeltLayout, HexColours) {
    EXPECT_EQ(parseHexColor("#0B6A3A"), (engine::Color{11 / 255.0f, 106 / 255.0f, 58 / 255.0f, 1}));
    EXPECT_EQ(parseHexColor("#ffffff00"), (engine::Color{1, 1, 1, 0}));
    // A colour needs the leading #, exactly six or eight digits, and hex digits only; #0B6A3A0
    // fails because it has seven.
    for (const char* bad : {"", "0B6A3A", "#0B6A3", "#0B6A3AZ", "#GG0000", "#0B6A3A0"}) EXPECT_FALSE(parseHexColor(bad)) << bad;
}

}  // namespace
}  // namespace bs::table

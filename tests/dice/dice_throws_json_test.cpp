// The JSON asset: round trip, rounding, and clear errors for broken files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "dice/dice_fixtures.h"
#include "table/roll/dice_throws_json.h"

namespace bs {
namespace {
using nlohmann::json;

// Each test writes a small fixture library to JSON text, reads that text back with parseDiceThrows
// and checks the DiceThrowLoad it returns. A load has three outcomes: a complete library, a
// library with entries in problems, or no library and an error. Damage is done on the parsed JSON
// tree, which is dumped to text again, so the reader meets it just as it would in a file. The last
// test goes through loadDiceThrows to cover a path that cannot be opened.
TEST(DiceThrowsJson, RoundTripKeepsEveryRecordToFourPlaces) {
    DiceThrowSO library = testing_dice::makeLibrary(2);
    library.tableColliderDict["feltSize"] = {6, 0, 3};
    DiceRB& rb = library._RBValuesList["35"].DiceRbs[1];
    // Both fractional values need more than four places: 1.23456 rounds up to 1.2346, while
    // -0.00004 is less than half of the last place and comes back as zero.
    rb.Force = {1.23456f, -0.00004f, 2};
    rb.animationClip.dice[1].faceMapping = dice::Quat::fromEuler(getFaceAngles(6));
    rb.animationClip.dice[1].positions[1] = {0.123456f, 0.05f, -1.5f};

    const DiceThrowLoad load = parseDiceThrows(writeDiceThrows(library));
    ASSERT_TRUE(load.complete()) << load.error;
    // This refers into load, so load has to outlive it; the assertion above keeps an empty
    // optional from being dereferenced.
    const DiceThrowSO& back = *load.library;
    // Six doubles and fifteen mixed pairs, with the smaller face first, make 21 keys.
    EXPECT_EQ(back._RBValuesList.size(), 21u);
    EXPECT_EQ(back.tableColliderDict.at("feltSize"), (dice::Vec3{6, 0, 3}));
    EXPECT_EQ(back.DiceRotationList[0], (dice::Vec3{90, 0, 0}));
    const DiceRB& r = back._RBValuesList.at("35").DiceRbs.at(1);
    EXPECT_EQ(r.animationClip.name, "35_1");
    EXPECT_FLOAT_EQ(r.Force.x, 1.2346f);
    EXPECT_EQ(r.Force.y, 0.0f);
    EXPECT_FLOAT_EQ(r.animationClip.dice[1].positions[1].x, 0.1235f);
    // Rounding the four components moves the quaternion a little, so the two rotations are
    // compared by the angle between them and not for equality.
    EXPECT_LT(dice::Quat::angleBetween(r.animationClip.dice[1].faceMapping, rb.animationClip.dice[1].faceMapping), 0.05f);
    EXPECT_EQ(r.animationClip.dice[0].rotations.size(), 3u);
}

TEST(DiceThrowsJson, MissingAndEmptyPairsLoadButAreReported) {
    json doc = json::parse(writeDiceThrows(testing_dice::makeLibrary(1)));
    // Two different gaps: pair 45 loses its key altogether, while 66 keeps its key with an empty
    // list. Each has its own problem text.
    doc["_RBValuesList"].erase("45");
    doc["_RBValuesList"]["66"]["DiceRbs"] = json::array();
    const DiceThrowLoad load = parseDiceThrows(doc.dump());
    ASSERT_TRUE(load.library.has_value()) << load.error;
    EXPECT_FALSE(load.complete());
    // The vector is compared in order, so the problems must arrive with 45 ahead of 66.
    EXPECT_EQ(load.problems, (std::vector<std::string>{"missing pair key \"45\"", "pair key \"66\" holds no recordings"}));
    // The faces are given larger first and still stand for key 45; the erased pair yields null,
    // while its neighbour 55 is unaffected.
    EXPECT_EQ(GetDiceRbByDiceNumber(*load.library, 5, 4), nullptr);
    EXPECT_NE(GetDiceRbByDiceNumber(*load.library, 5, 5), nullptr);
}

TEST(DiceThrowsJson, BrokenFilesGiveAnErrorNamingTheMember) {
    const json good = json::parse(writeDiceThrows(testing_dice::makeLibrary(1)));
    // Path of the only recording of pair 12, shared by the expected errors below. An error starts
    // with the path to the faulty member, with pair keys in quotes and list positions in brackets.
    const std::string clip = "_RBValuesList.\"12\".DiceRbs[0].animationClip";
    // One kind of damage: breakIt edits a copy of the good document, and error is the whole
    // message expected, not just a part of it.
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        std::string error;
    };
    // In the list edits, erase(5) drops the last of six rotations, and erase(0) leaves one
    // rotation fewer than there are positions. Braced numbers such as {1, 2} become JSON arrays,
    // since the library makes an object only from pairs that start with a string.
    const Case cases[] = {
        {"no pairs", [](json& d) { d.erase("_RBValuesList"); }, "document: missing member \"_RBValuesList\""},
        {"other asset", [](json& d) { d["format"] = "chips"; }, "format: not a dice throw library: \"chips\""},
        {"newer version", [](json& d) { d["version"] = 2; }, "version: unsupported version 2"},
        {"five rotations", [](json& d) { d["DiceRotationList"].erase(5); }, "DiceRotationList: expected six rotations"},
        {"list not a list", [](json& d) { d["_RBValuesList"]["12"]["DiceRbs"] = 3; },
         "_RBValuesList.\"12\".DiceRbs: expected a list"},
        {"text force", [](json& d) { d["_RBValuesList"]["12"]["DiceRbs"][0]["Force"][1] = "x"; },
         "_RBValuesList.\"12\".DiceRbs[0].Force[1]: expected a number"},
        {"no clip", [](json& d) { d["_RBValuesList"]["12"]["DiceRbs"][0].erase("animationClip"); },
         "_RBValuesList.\"12\".DiceRbs[0]: missing member \"animationClip\""},
        {"empty name", [&](json& d) { d["_RBValuesList"]["12"]["DiceRbs"][0]["animationClip"]["name"] = ""; },
         clip + ".name: expected a non-empty text"},
        {"zero rate", [&](json& d) { d["_RBValuesList"]["12"]["DiceRbs"][0]["animationClip"]["sampleRate"] = 0; },
         clip + ".sampleRate: must be above 0"},
        {"one die", [&](json& d) { d["_RBValuesList"]["12"]["DiceRbs"][0]["animationClip"]["dice"].erase(1); },
         clip + ".dice: expected two dice"},
        {"short rotations", [&](json& d) { d["_RBValuesList"]["12"]["DiceRbs"][0]["animationClip"]["dice"][1]["rotation"].erase(0); },
         clip + ".dice[1].rotation: expected as many keyframes as \"position\""},
        {"zero quaternion",
         [&](json& d) { d["_RBValuesList"]["12"]["DiceRbs"][0]["animationClip"]["dice"][0]["rotation"][2] = {0, 0, 0, 0}; },
         clip + ".dice[0].rotation[2]: not a unit quaternion"},
        {"2D position",
         [&](json& d) { d["_RBValuesList"]["12"]["DiceRbs"][0]["animationClip"]["dice"][0]["position"][0] = {1, 2}; },
         clip + ".dice[0].position[0]: expected 3 numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one case's damage cannot hide the error of the next.
        json doc = good;
        c.breakIt(doc);
        const DiceThrowLoad load = parseDiceThrows(doc.dump());
        EXPECT_FALSE(load.library.has_value());
        EXPECT_EQ(load.error, c.error);
    }
    // Three of these are not valid JSON; [1, 2] is valid, but its top level is a list and not an
    // object. Only the presence of a message is checked, not its wording.
    for (const char* text : {"", "{", "[1, 2]", "{\"_RBValuesList\": {\"11\": {\"DiceRbs\": [}}}"}) {
        SCOPED_TRACE(text);
        const DiceThrowLoad load = parseDiceThrows(text);
        EXPECT_FALSE(load.library.has_value());
        EXPECT_FALSE(load.error.empty());
    }
}

TEST(DiceThrowsJson, UnreadableFileIsAnError) {
    // Nothing here creates this file, and the test depends on its absence from the temporary
    // directory.
    const auto missing = std::filesystem::temp_directory_path() / "brightstake-no-such-throws.json";
    const DiceThrowLoad load = loadDiceThrows(missing);
    EXPECT_FALSE(load.library.has_value());
    EXPECT_EQ(load.error, "cannot open " + missing.string());
}

}  // namespace
}  // namespace bs

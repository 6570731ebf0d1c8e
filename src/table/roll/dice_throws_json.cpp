// JSON reader and writer of the throw library, with errors that name the faulty member.
#include "table/roll/dice_throws_json.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "table/roll/dice_faces.h"

namespace bs {
namespace {
using nlohmann::json;

// Walks the document and keeps the first fault with the path where it was found.
class Reader {
public:
    // Empty until the first fault. Every method below that returns false has left a message here,
    // which parseDiceThrows passes on.
    std::string error;

    // Returns false so that a check can report and leave in one statement. Later faults are
    // dropped: when a die lacks both "faceMapping" and "position", track looks up both before it
    // gives up, and the message names "faceMapping".
    bool fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = path + ": " + what;
        return false;
    }

    // The pointer aims into the parsed document and is valid only as long as that is. A member
    // present with the value null counts as found, so "Force": null is refused by vec3 and not
    // taken as left out.
    const json* member(const json& object, const char* key, const std::string& path, bool required) {
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required) fail(path, std::string("missing member \"") + key + "\"");
            return nullptr;
        }
        return &*it;
    }

    bool number(const json& j, const std::string& path, float& out) {
        if (!j.is_number()) return fail(path, "expected a number");
        const double v = j.get<double>();
        // The range is checked on the double, because converting a value too large for a float is
        // undefined; 1e39 stops here.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return fail(path, "number out of range");
        out = static_cast<float>(v);
        return true;
    }

    // Needs room for count floats at out. On a fault the numbers before it are already written;
    // vec3 and quat read into a local array, so their own out changes only on success.
    bool numbers(const json& j, const std::string& path, float* out, std::size_t count) {
        if (!j.is_array() || j.size() != count) return fail(path, "expected " + std::to_string(count) + " numbers");
        for (std::size_t i = 0; i < count; ++i)
            if (!number(j[i], path + "[" + std::to_string(i) + "]", out[i])) return false;
        return true;
    }

    bool vec3(const json& j, const std::string& path, dice::Vec3& out) {
        float v[3];
        if (!numbers(j, path, v, 3)) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }

    bool quat(const json& j, const std::string& path, dice::Quat& out) {
        float v[4];
        if (!numbers(j, path, v, 4)) return false;
        const dice::Quat q{v[0], v[1], v[2], v[3]};
        // Rounding in the file leaves quaternions slightly off unit length; anything far off
        // is not a rotation at all.
        if (q.norm() < 0.5f || q.norm() > 1.5f) return fail(path, "not a unit quaternion");
        // The length is at least 0.5 here, so there is a direction to scale: [0, 0, 0, 0.98]
        // becomes w = 1, while [0, 0, 0, 0] was refused above.
        out = q.normalized();
        return true;
    }

    // A member left out is a success and leaves out as it was, which for a freshly created record
    // is the default vector. One that is present must be well formed.
    bool optionalVec3(const json& object, const char* key, const std::string& path, dice::Vec3& out) {
        const json* j = member(object, key, path, false);
        return !j || vec3(*j, path + "." + key, out);
    }

    // Fills one die's track. Both lists end up equally long and not empty, so sampleDie and
    // finalPose find a keyframe in every track read here.
    bool track(const json& j, const std::string& path, DiceTrack& out) {
        if (!j.is_object()) return fail(path, "expected an object");
        const json* mapping = member(j, "faceMapping", path, true);
        const json* positions = member(j, "position", path, true);
        const json* rotations = member(j, "rotation", path, true);
        if (!mapping || !positions || !rotations) return false;
        if (!quat(*mapping, path + ".faceMapping", out.faceMapping)) return false;
        if (!positions->is_array() || positions->empty()) return fail(path + ".position", "expected a non-empty list of keyframes");
        if (!rotations->is_array() || rotations->size() != positions->size())
            return fail(path + ".rotation", "expected as many keyframes as \"position\"");
        out.positions.resize(positions->size());
        out.rotations.resize(rotations->size());
        for (std::size_t i = 0; i < positions->size(); ++i) {
            const std::string at = "[" + std::to_string(i) + "]";
            if (!vec3((*positions)[i], path + ".position" + at, out.positions[i])) return false;
            if (!quat((*rotations)[i], path + ".rotation" + at, out.rotations[i])) return false;
        }
        return true;
    }

    // Checks each field by itself. The duration is not compared with the keyframe count and
    // sampleRate, so a clip may end before or after its last keyframe, which sampleDie allows for.
    // Whether the name is unique is left to findLibraryProblems.
    bool clip(const json& j, const std::string& path, DiceAnimationClip& out) {
        if (!j.is_object()) return fail(path, "expected an object");
        const json* name = member(j, "name", path, true);
        const json* duration = member(j, "duration", path, true);
        const json* rate = member(j, "sampleRate", path, true);
        const json* dice = member(j, "dice", path, true);
        if (!name || !duration || !rate || !dice) return false;
        if (!name->is_string() || name->get_ref<const std::string&>().empty()) return fail(path + ".name", "expected a non-empty text");
        out.name = name->get<std::string>();
        if (!number(*duration, path + ".duration", out.duration)) return false;
        // Tested after the conversion to float, so a positive number too small for one, such as
        // 1e-60, has become 0 and is refused too.
        if (out.duration <= 0) return fail(path + ".duration", "must be above 0");
        if (!number(*rate, path + ".sampleRate", out.sampleRate)) return false;
        if (out.sampleRate <= 0) return fail(path + ".sampleRate", "must be above 0");
        if (!dice->is_array() || dice->size() != 2) return fail(path + ".dice", "expected two dice");
        for (std::size_t i = 0; i < 2; ++i)
            if (!track((*dice)[i], path + ".dice[" + std::to_string(i) + "]", out.dice[i])) return false;
        return true;
    }

    bool record(const json& j, const std::string& path, DiceRB& out) {
        if (!j.is_object()) return fail(path, "expected an object");
        if (!optionalVec3(j, "Force", path, out.Force) || !optionalVec3(j, "Force2", path, out.Force2) ||
            !optionalVec3(j, "Torque", path, out.Torque) || !optionalVec3(j, "Torque2", path, out.Torque2) ||
            !optionalVec3(j, "Startposition", path, out.Startposition) ||
            !optionalVec3(j, "Startposition2", path, out.Startposition2))
            return false;
        const json* c = member(j, "animationClip", path, true);
        return c && clip(*c, path + ".animationClip", out.animationClip);
    }

    // Fills out as it goes, so after a fault it is left half read, and parseDiceThrows then
    // discards it. "format" and "version" may be absent, but when present they must match.
    bool library(const json& root, DiceThrowSO& out) {
        if (!root.is_object()) return fail("document", "expected an object");
        if (const json* format = member(root, "format", "document", false)) {
            if (!format->is_string() || format->get_ref<const std::string&>() != kDiceThrowsFormat)
                return fail("format", "not a dice throw library: " + format->dump());
        }
        if (const json* version = member(root, "version", "document", false)) {
            if (!version->is_number_integer() || version->get<long long>() != kDiceThrowsVersion)
                return fail("version", "unsupported version " + version->dump());
        }
        // The defaults go in first and stand when the asset has no list; a list that is present
        // must give all six.
        for (int face = 1; face <= 6; ++face) out.DiceRotationList[face - 1] = getFaceAngles(face);
        if (const json* list = member(root, "DiceRotationList", "document", false)) {
            if (!list->is_array() || list->size() != 6) return fail("DiceRotationList", "expected six rotations");
            for (std::size_t i = 0; i < 6; ++i)
                if (!vec3((*list)[i], "DiceRotationList[" + std::to_string(i) + "]", out.DiceRotationList[i])) return false;
        }
        if (const json* dict = member(root, "tableColliderDict", "document", false)) {
            if (!dict->is_object()) return fail("tableColliderDict", "expected an object");
            for (const auto& [name, value] : dict->items())
                if (!vec3(value, "tableColliderDict." + name, out.tableColliderDict[name])) return false;
        }
        const json* pairs = member(root, "_RBValuesList", "document", true);
        if (!pairs) return false;
        if (!pairs->is_object()) return fail("_RBValuesList", "expected an object");
        // Keys and list lengths are not judged here: a key such as "77" or an empty list loads and
        // is then reported by findLibraryProblems.
        for (const auto& [key, value] : pairs->items()) {
            const std::string path = "_RBValuesList.\"" + key + "\"";
            if (!value.is_object()) return fail(path, "expected an object");
            const json* list = member(value, "DiceRbs", path, true);
            if (!list) return false;
            if (!list->is_array()) return fail(path + ".DiceRbs", "expected a list");
            auto& records = out._RBValuesList[key].DiceRbs;
            records.resize(list->size());
            for (std::size_t i = 0; i < list->size(); ++i)
                if (!record((*list)[i], path + ".DiceRbs[" + std::to_string(i) + "]", records[i])) return false;
        }
        return true;
    }
};

// Writer side: numbers rounded to a fixed number of places, whole values without a point.
class Writer {
public:
    explicit Writer(int decimals) : scale_(std::pow(10.0, std::clamp(decimals, 0, 9))) {}

    // With 4 places 0.123456 becomes 1234.56, rounds to 1235 and is written as 0.1235, while
    // 2.00001 is written as 2. The result stays a double, because its shortest text is then the
    // rounded decimal and not the longer digits of a float widened to double.
    json number(float v) const {
        double r = std::round(static_cast<double>(v) * scale_) / scale_;
        if (r == 0) r = 0;  // no "-0"
        // The bound keeps the cast within the range of long long; larger values are written as
        // floating-point numbers.
        if (std::fabs(r) < 1e9 && r == std::floor(r)) return json(static_cast<long long>(r));
        return json(r);
    }
    json vec3(dice::Vec3 v) const { return json::array({number(v.x), number(v.y), number(v.z)}); }
    json quat(dice::Quat q) const {
        // One sign for every stored quaternion keeps the file stable; both mean the same turn.
        if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
        return json::array({number(q.x), number(q.y), number(q.z), number(q.w)});
    }

    // Builds the JSON value of one record, which writeDiceThrows dumps on a line of its own. json
    // objects sort their keys, so the order of the assignments does not show in the file: "Force"
    // comes first and "animationClip" last, as capitals sort before small letters.
    json record(const DiceRB& rb) const {
        json clip = json::object();
        clip["name"] = rb.animationClip.name;
        clip["duration"] = number(rb.animationClip.duration);
        clip["sampleRate"] = number(rb.animationClip.sampleRate);
        json dice = json::array();
        for (const DiceTrack& track : rb.animationClip.dice) {
            json positions = json::array();
            json rotations = json::array();
            for (dice::Vec3 p : track.positions) positions.push_back(vec3(p));
            for (dice::Quat q : track.rotations) rotations.push_back(quat(q));
            // A braced list whose elements are all pairs starting with a string becomes a JSON
            // object, not an array.
            dice.push_back({{"faceMapping", quat(track.faceMapping)}, {"position", positions}, {"rotation", rotations}});
        }
        clip["dice"] = std::move(dice);
        json out = json::object();
        out["Force"] = vec3(rb.Force);
        out["Force2"] = vec3(rb.Force2);
        out["Torque"] = vec3(rb.Torque);
        out["Torque2"] = vec3(rb.Torque2);
        out["Startposition"] = vec3(rb.Startposition);
        out["Startposition2"] = vec3(rb.Startposition2);
        out["animationClip"] = std::move(clip);
        return out;
    }

private:
    double scale_;
};
}  // namespace

// An asset either loads whole or gives only an error. Gaps in a library that loaded go to problems
// and do not hold it back.
DiceThrowLoad parseDiceThrows(std::string_view jsonText) {
    DiceThrowLoad result;
    // The last argument turns exceptions off, so malformed or empty text gives a discarded value,
    // tested next.
    const json root = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (root.is_discarded()) {
        result.error = "not valid JSON";
        return result;
    }
    Reader reader;
    DiceThrowSO library;
    if (!reader.library(root, library)) {
        result.error = reader.error;
        return result;
    }
    // Must come before the move, after which library can no longer be relied on to hold its
    // records.
    result.problems = findLibraryProblems(library);
    result.library = std::move(library);
    return result;
}

DiceThrowLoad loadDiceThrows(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        DiceThrowLoad result;
        result.error = "cannot open " + file.string();
        return result;
    }
    std::ostringstream text;
    // An empty file sets the fail bit of text here, but its content stays empty and the parser
    // then reports it as not valid JSON.
    text << in.rdbuf();
    DiceThrowLoad result = parseDiceThrows(text.str());
    // Puts the file in front of the path inside it, as in "throws.json: version: unsupported
    // version 2".
    if (!result.error.empty()) result.error = file.string() + ": " + result.error;
    return result;
}

// The outer levels are put together by hand because dump without an indent writes a value on one
// line: each record gets its own, and the header members keep a fixed order. Maps are walked in
// key order, so the same library gives the same text. Names must be valid UTF-8, or dump throws.
std::string writeDiceThrows(const DiceThrowSO& library, int decimals) {
    const Writer w(decimals);
    json rotations = json::array();
    for (dice::Vec3 r : library.DiceRotationList) rotations.push_back(w.vec3(r));
    json colliders = json::object();
    for (const auto& [name, value] : library.tableColliderDict) colliders[name] = w.vec3(value);

    std::string out = "{\n";
    out += "\"format\": " + json(kDiceThrowsFormat).dump() + ",\n";
    out += "\"version\": " + std::to_string(kDiceThrowsVersion) + ",\n";
    out += "\"DiceRotationList\": " + rotations.dump() + ",\n";
    out += "\"tableColliderDict\": " + colliders.dump() + ",\n";
    out += "\"_RBValuesList\": {";
    bool firstPair = true;
    for (const auto& [key, values] : library._RBValuesList) {
        // The comma goes before each pair but the first, since JSON allows none after the last;
        // the records below are joined the same way.
        out += firstPair ? "\n" : ",\n";
        firstPair = false;
        out += json(key).dump() + ": {\"DiceRbs\": [";
        for (std::size_t i = 0; i < values.DiceRbs.size(); ++i) {
            out += i == 0 ? "\n" : ",\n";
            out += w.record(values.DiceRbs[i]).dump();
        }
        out += values.DiceRbs.empty() ? "]}" : "\n]}";
    }
    out += "\n}\n}\n";
    return out;
}

}  // namespace bs

// What the 3D pass draws, as components on scene objects: shapes, meshes the game registers,
// and text in the world.
//
// The object's world matrix places every shape; the shapes are unit-sized so that the scale
// gives their size (a disc of diameter 0.04 and thickness 0.006 is a Cylinder with local
// scale (0.04, 0.006, 0.04)). World axes are right-handed: x right, y up, z forward; the
// felt is the XZ plane and the player looks at it from the +z side.
//
//   Box       cube of side 1, centred on the object.
//   Cylinder  diameter 1 and height 1 along local y, centred.
//   Quad      square of side 1 in the local XY plane facing +z, seen from both sides; a
//             rotation of (-90, 0, 0) lays it flat on the felt, face up.
//   Mesh      the mesh the game registered under `mesh` (engine/mesh.h), in its own units,
//             with its accent parts in `accentColor`; nothing is drawn for a name not registered.
//
// Text in the world is a TextMesh: it lies in the local XY plane, reads along +x with its top
// towards +y and faces +z, like a Quad, so the same (-90, 0, 0) lays a label on the felt.
// Both components draw only while enabled on an object that is active in the hierarchy.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"

namespace bs::engine {

class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    enum class Shape { Box, Cylinder, Quad, Mesh };

    MeshRenderer() = default;
    explicit MeshRenderer(Shape s, Color c = Color::white()) : shape(s), color(c) {}

    Shape shape = Shape::Box;
    // Body colour; an alpha below 1 draws the shape see-through, after the solid ones.
    Color color = Color::white();
    // Mesh: the registered mesh's name, and the colour of its accent parts (alpha 0: the body
    // colour throughout).
    std::string mesh;
    Color accentColor = Color::clear();
    // Quad: a picture from assets/sprites/<name>.png (a Quad whose picture cannot be found is
    // drawn in `color` alone).
    std::string texture;
    // Whether the shape throws a shadow onto the felt and the other shapes.
    bool castShadows = true;
};

class TextMesh : public Behaviour<TextMesh> {
public:
    TextMesh() = default;
    explicit TextMesh(std::string t, float size = 0.1f) : text(std::move(t)), characterSize(size) {}

    std::string text;  // UTF-8; "\n" starts a new line
    Color color = Color::white();
    bool bold = false;
    // Height of one line of text in the object's local units (before its scale).
    float characterSize = 0.1f;
    // Where the object's origin sits on the text: lines are centred vertically on it and
    // aligned left, centred or right on it horizontally.
    Text::Align align = Text::Align::Center;
};

// The camera's ray through a screen point (pixels, origin at the bottom-left corner).
struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 at(float t) const { return origin + direction * t; }
};

Ray screenPointToRay(const Camera& camera, Vec2 screenPoint, Vec2 screenSize);
// Where the ray meets the horizontal plane y = planeY; false if it runs parallel to it or
// the plane lies behind the ray's origin.
bool rayHitsPlaneY(const Ray& ray, float planeY, Vec3& hit);
// The screen point (pixels, bottom-left origin) at which a world point is seen; false when
// the point lies behind the camera.
bool worldToScreenPoint(const Camera& camera, Vec3 world, Vec2 screenSize, Vec2& screenPoint);

}  // namespace bs::engine

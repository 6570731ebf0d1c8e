// Draws a die face on an interface picture whose sprite names a face of a dice set, as pips
// over a body in the set's colour, so the faces read without picture files.
#pragma once

#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"

namespace bs {

// The pictures of a dice set are named "dice/<set>_<face>" ("dice/red_3"); a name that names no
// face shows no pips. The look follows the picture's sprite and opacity every frame, so code
// that only sets Image.sprite and Image.color (the face panel, the last-rolls strip, the
// history rows) shows the face.
class DieFaceView : public engine::Behaviour<DieFaceView> {
public:
    void awake() override;
    void update() override;

    // The face a picture name shows, 0 for none.
    static int faceOf(std::string_view sprite);
    static std::string spriteName(std::string_view set, int face);

private:
    void build();
    std::string shownSprite_;
    float shownAlpha_ = -1;
    bool built_ = false;
};

// Adds the view to a picture object.
void addDieFaceView(engine::GameObject* picture);

}  // namespace bs

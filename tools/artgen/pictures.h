// The catalogue of the game's pictures: every name the scenes ask the renderer for, with
// its size and the drawing that makes it.
//
// Two kinds of picture: full-colour ones (chips, dice, avatars, the puck, the room) that the
// scenes show untinted, and light-grey plates and icons that the scenes tint with their own
// colour (buttons, cards, the coin, the gift), so one drawing serves every colour.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "paint.h"

namespace bs::artgen {

struct PictureRecipe {
    std::string name;  // as the scenes ask for it; "dice/red_1" is assets/sprites/dice/red_1.png
    std::string description;
    int width = 0, height = 0;
    std::function<void(Canvas&)> draw;
};

const std::vector<PictureRecipe>& pictureRecipes();

// The recipe's picture as PNG bytes.
std::string renderPicture(const PictureRecipe& recipe);

// Every picture at its own size on a grey ground, in rows, as PNG bytes.
std::string contactSheet(const std::vector<PictureRecipe>& recipes);

// The groups of the catalogue, one file each.
void addChipPictures(std::vector<PictureRecipe>& out);
void addDicePictures(std::vector<PictureRecipe>& out);
void addPeoplePictures(std::vector<PictureRecipe>& out);
void addInterfacePictures(std::vector<PictureRecipe>& out);
void addTablePictures(std::vector<PictureRecipe>& out);
void addRewardPictures(std::vector<PictureRecipe>& out);

}  // namespace bs::artgen

// The whole catalogue, in a fixed order.
#include "pictures.h"

#include <algorithm>

namespace bs::artgen {

// Gathers the recipes of all groups into one list and turns recipes into PNG bytes, singly or
// together on one sheet. The list is built on the first call and kept for the rest of the run, so
// callers share one constant catalogue in the order of the add calls.
const std::vector<PictureRecipe>& pictureRecipes() {
    static const std::vector<PictureRecipe> all = [] {
        std::vector<PictureRecipe> out;
        addChipPictures(out);
        addDicePictures(out);
        addPeoplePictures(out);
        addInterfacePictures(out);
        addTablePictures(out);
        addRewardPictures(out);
        return out;
    }();
    return all;
}

std::string renderPicture(const PictureRecipe& recipe) {
    Canvas canvas(recipe.width, recipe.height);
    recipe.draw(canvas);
    return canvas.png();
}

std::string contactSheet(const std::vector<PictureRecipe>& recipes) {
    constexpr int kWidth = 1400, kGap = 8;
    // Rows are laid out first, so the sheet is as tall as it needs to be.
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const PictureRecipe& r : recipes) {
        // With pictures 230 wide, the sixth would start at 1198 and need 1198 + 230 + 8 = 1436,
        // more than 1400, so it opens a new row.
        if (x + r.width + kGap > kWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += r.width + kGap;
        rowHeight = std::max(rowHeight, r.height);
    }
    Canvas sheet(kWidth, y + rowHeight + kGap);
    cairo_rectangle(sheet.cr(), 0, 0, sheet.width(), sheet.height());
    sheet.fill(Rgb{0.35, 0.4, 0.38, 1});
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        Canvas one(recipes[i].width, recipes[i].height);
        recipes[i].draw(one);
        cairo_surface_t* target = cairo_get_target(one.cr());
        cairo_surface_flush(target);
        // The first loop stored one place per recipe in the same order, so the index i matches
        // both lists.
        cairo_set_source_surface(sheet.cr(), target, places[i].x, places[i].y);
        cairo_paint(sheet.cr());
    }
    return sheet.png();
}

}  // namespace bs::artgen

// Interface pictures: the plates behind buttons and cards, in light greys that the scenes
// tint with the button's own colour, and the icons (coin, gift, settings, lock, medals,
// rating faces).
#include <cmath>

#include "pictures.h"

namespace bs::artgen {
namespace {

enum class PlateLook { Raised, Flat, Lit, Card, LockedCard };

// A button plate filling the picture: a rounded body lit from above, a highlight along the top
// and a darker lip below. `Flat` is the look of a button that cannot be used now, `Lit` the
// look of a mode that is on (a bright rim), `Card` a large card with an inner rule.
void drawPlate(const Canvas& c, PlateLook look) {
    const double w = c.width(), h = c.height();
    const double r = std::min(w, h) * 0.16;
    const bool flat = look == PlateLook::Flat || look == PlateLook::LockedCard;
    c.roundedRect(1, 2, w - 2, h - 3, r);
    c.fill(Rgb{0.55, 0.55, 0.55, 1});
    c.roundedRect(1, 1, w - 2, h - 5, r);
    c.fillVertical(Rgb{flat ? 0.86 : 1.0, flat ? 0.86 : 1.0, flat ? 0.86 : 1.0, 1}, Rgb{0.8, 0.8, 0.8, 1}, 0, h);
    if (!flat) {
        c.roundedRect(4, 3, w - 8, h * 0.42, r * 0.8);
        c.fillVertical(Rgb{1, 1, 1, 0.45}, Rgb{1, 1, 1, 0}, 3, h * 0.45);
    }
    if (look == PlateLook::Card || look == PlateLook::LockedCard) {
        const double inset = std::min(w, h) * 0.05;
        c.roundedRect(inset, inset, w - 2 * inset, h - 2 * inset - 3, r * 0.7);
        c.stroke(Rgb{1, 1, 1, 0.55}, std::max(1.5, inset * 0.25));
    }
    if (look == PlateLook::LockedCard) {
        // Fine diagonal hatching: a table that cannot be picked yet.
        cairo_t* cr = c.cr();
        cairo_save(cr);
        c.roundedRect(1, 1, w - 2, h - 5, r);
        cairo_clip(cr);
        for (double x = -h; x < w; x += 14) {
            cairo_move_to(cr, x, h);
            cairo_line_to(cr, x + h, 0);
        }
        c.stroke(Rgb{0, 0, 0, 0.08}, 5);
        cairo_restore(cr);
    }
    if (look == PlateLook::Lit) {
        c.roundedRect(3, 3, w - 6, h - 8, r);
        c.stroke(Rgb{1, 1, 1, 1}, std::max(3.0, h * 0.07));
    }
}

// A coin in greys with a "$" stamped in the middle; tinted gold by the scenes.
void drawCoin(const Canvas& c) {
    const double s = c.width(), m = s / 2;
    c.circle(m, m + s * 0.02, s * 0.47);
    c.fill(Rgb{0.45, 0.45, 0.45, 1});
    c.circle(m, m, s * 0.46);
    c.fillRadial(Rgb{1, 1, 1, 1}, Rgb{0.72, 0.72, 0.72, 1}, m * 0.75, m * 0.7, s * 0.6);
    c.circle(m, m, s * 0.36);
    c.stroke(Rgb{0.62, 0.62, 0.62, 1}, s * 0.03);
    c.text("$", m + s * 0.01, m + s * 0.015, s * 0.5, Face::Bold, Rgb{0.5, 0.5, 0.5, 1});
    c.text("$", m, m, s * 0.5, Face::Bold, Rgb{0.98, 0.98, 0.98, 1});
}

// A wrapped present: greys, tinted by the scenes.
void drawGift(const Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    c.roundedRect(s * 0.14, s * 0.42, s * 0.72, s * 0.5, s * 0.05);
    c.fillVertical(Rgb{0.95, 0.95, 0.95, 1}, Rgb{0.75, 0.75, 0.75, 1}, s * 0.42, s * 0.92);
    c.roundedRect(s * 0.08, s * 0.3, s * 0.84, s * 0.16, s * 0.04);
    c.fill(Rgb{1, 1, 1, 1});
    c.roundedRect(s * 0.43, s * 0.3, s * 0.14, s * 0.62, 0);
    c.fill(Rgb{0.55, 0.55, 0.55, 1});
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, s / 2 + side * s * 0.14, s * 0.22);
        cairo_scale(cr, s * 0.14, s * 0.08);
        c.circle(0, 0, 1);
        cairo_restore(cr);
        c.stroke(Rgb{0.55, 0.55, 0.55, 1}, s * 0.06);
    }
}

// The settings gear, white.
void drawGear(const Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width(), m = s / 2;
    constexpr int kTeeth = 8;
    cairo_new_path(cr);
    for (int i = 0; i < kTeeth * 4; ++i) {
        const double a = i * M_PI * 2 / (kTeeth * 4);
        const double rr = (i % 4 == 0 || i % 4 == 1) ? s * 0.46 : s * 0.36;
        const double x = m + std::cos(a) * rr, y = m + std::sin(a) * rr;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, m, m, s * 0.15, 0, -2 * M_PI);
    cairo_close_path(cr);
    c.fill(Rgb{0.96, 0.96, 0.96, 1});
}

// A gold padlock for the tables that the player's level does not open yet.
void drawLock(const Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    cairo_new_path(cr);
    cairo_arc(cr, s / 2, s * 0.4, s * 0.2, M_PI, 2 * M_PI);
    cairo_line_to(cr, s * 0.7, s * 0.5);
    cairo_move_to(cr, s * 0.3, s * 0.5);
    cairo_line_to(cr, s * 0.3, s * 0.4);
    c.stroke(Rgb::hex(0xC9CDD2), s * 0.09);
    c.roundedRect(s * 0.16, s * 0.44, s * 0.68, s * 0.5, s * 0.08);
    c.fillVertical(Rgb::hex(0xFFD55A), Rgb::hex(0xC48A12), s * 0.44, s * 0.94);
    c.roundedRect(s * 0.16, s * 0.44, s * 0.68, s * 0.5, s * 0.08);
    c.stroke(Rgb::hex(0x7A520A), s * 0.03);
    c.circle(s / 2, s * 0.64, s * 0.07);
    c.fill(Rgb::hex(0x3A2606));
    c.roundedRect(s * 0.475, s * 0.66, s * 0.05, s * 0.14, s * 0.02);
    c.fill(Rgb::hex(0x3A2606));
}

// A medal on a ribbon with its place written on it.
void drawMedal(const Canvas& c, Rgb metal, const std::string& place) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, s / 2 + side * s * 0.06, s * 0.5);
        cairo_line_to(cr, s / 2 + side * s * 0.3, s * 0.02);
        cairo_line_to(cr, s / 2 + side * s * 0.12, s * 0.02);
        cairo_line_to(cr, s / 2 - side * s * 0.05, s * 0.45);
        cairo_close_path(cr);
        c.fill(side < 0 ? Rgb::hex(0x2B59C3) : Rgb::hex(0xC8302F));
    }
    c.circle(s / 2, s * 0.64, s * 0.32);
    c.fill(metal.scaled(0.6));
    c.circle(s / 2, s * 0.64, s * 0.29);
    c.fillRadial(metal.mixed(Rgb{1, 1, 1, 1}, 0.5), metal.scaled(0.85), s * 0.42, s * 0.54, s * 0.38);
    c.circle(s / 2, s * 0.64, s * 0.22);
    c.stroke(metal.scaled(0.7), s * 0.02);
    c.text(place, s / 2, s * 0.645, s * 0.3, Face::Bold, metal.scaled(0.45));
}

// A round face for the rating prompt, greys tinted by the scenes; `smile` draws its smile.
// A round bullet of a list, lit from above; the scene tints it.
void drawBullet(const Canvas& c) {
    const double w = c.width(), h = c.height();
    c.roundedRect(2, 3, w - 4, h - 4, (std::min(w, h) - 4) / 2);
    c.fill(Rgb{0.55, 0.55, 0.55, 1});
    c.roundedRect(2, 2, w - 4, h - 5, (std::min(w, h) - 5) / 2);
    c.fillVertical(Rgb{1, 1, 1, 1}, Rgb{0.78, 0.78, 0.78, 1}, 0, h);
}

void drawEmoji(const Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    c.circle(s / 2, s / 2, s * 0.46);
    c.fillRadial(Rgb{1, 1, 1, 1}, Rgb{0.8, 0.8, 0.8, 1}, s * 0.4, s * 0.35, s * 0.6);
    c.circle(s / 2, s / 2, s * 0.46);
    c.stroke(Rgb{0.5, 0.5, 0.5, 1}, s * 0.03);
    const Rgb ink{0.18, 0.18, 0.18, 1};
    c.circle(s * 0.36, s * 0.4, s * 0.055);
    c.fill(ink);
    c.circle(s * 0.64, s * 0.4, s * 0.055);
    c.fill(ink);
    cairo_new_path(cr);
    cairo_arc(cr, s / 2, s * 0.52, s * 0.22, M_PI * 0.15, M_PI * 0.85);
    c.stroke(ink, s * 0.05);
}

void plate(std::vector<PictureRecipe>& out, const std::string& name, const std::string& what, int w, int h, PlateLook look) {
    out.push_back({name, what, w, h, [look](Canvas& c) { drawPlate(c, look); }});
}

}  // namespace

void addInterfacePictures(std::vector<PictureRecipe>& out) {
    // Home screen: mode cards, the free-chips column, the bottom bar and the login button.
    for (const char* mode : {"mode_multiplayer", "mode_tournament"}) {
        plate(out, std::string(mode) + "_on", "mode card, on line", 230, 220, PlateLook::Card);
        plate(out, std::string(mode) + "_off", "mode card, off line", 230, 220, PlateLook::LockedCard);
    }
    plate(out, "mode_singleplayer", "single-player mode card", 230, 220, PlateLook::Card);
    plate(out, "free_chips", "free-chips button", 200, 100, PlateLook::Raised);
    plate(out, "watch_video_on", "free-chips video button", 200, 100, PlateLook::Raised);
    plate(out, "watch_video_off", "free-chips video button, off line", 200, 100, PlateLook::Flat);
    plate(out, "bonus_ready", "bonus button, ready to collect", 200, 100, PlateLook::Lit);
    plate(out, "bonus_wait", "bonus button, counting down", 200, 100, PlateLook::Flat);
    for (const char* button : {"ranking_button", "gifts_button"}) {
        plate(out, std::string(button) + "_on", "bottom-bar button", 210, 100, PlateLook::Raised);
        plate(out, std::string(button) + "_off", "bottom-bar button, off line", 210, 100, PlateLook::Flat);
    }
    // The home panels: the bonus lever's slot, the mystery chest's frames, the task and reward
    // buttons, the panel tabs, the list bullets and the settings switches. All are tinted by
    // the panel, frame by frame where they animate.
    for (int i = 0; i < 6; ++i)
        plate(out, "slot_frame_" + std::to_string(i), "bonus lever slot, frame " + std::to_string(i), 24, 256,
              PlateLook::Raised);
    plate(out, "collect_0", "daily task collect button, not yet", 200, 80, PlateLook::Flat);
    plate(out, "collect_1", "daily task collect button, ready", 200, 80, PlateLook::Raised);
    plate(out, "reward_collect_0", "achievement collect button, not yet", 200, 80, PlateLook::Flat);
    plate(out, "reward_collect_1", "achievement collect button, ready", 200, 80, PlateLook::Raised);
    plate(out, "reward_collect_2", "achievement collect button, collected", 200, 80, PlateLook::Lit);
    for (const char* tab : {"tab_daily", "tab_rewards", "tab_badges"})
        plate(out, tab, "panel tab, chosen", 300, 80, PlateLook::Lit);
    plate(out, "tab_idle", "panel tab, not chosen", 300, 80, PlateLook::Flat);
    for (int i = 0; i < 4; ++i)
        out.push_back({"bullet_" + std::to_string(i), "list bullet", 48, 48, drawBullet});
    plate(out, "switch_on", "settings switch, on", 140, 64, PlateLook::Lit);
    plate(out, "switch_off", "settings switch, off", 140, 64, PlateLook::Flat);
    // The online lobby's room rows and their join buttons.
    plate(out, "lobby_bar_open", "online lobby row, open", 400, 36, PlateLook::Card);
    plate(out, "lobby_bar_locked", "online lobby row, locked", 400, 36, PlateLook::LockedCard);
    plate(out, "lobby_bar_other", "online lobby row, third look", 400, 36, PlateLook::Card);
    plate(out, "lobby_join_open", "online lobby join button", 200, 80, PlateLook::Raised);
    plate(out, "lobby_join_locked", "online lobby join button, locked", 200, 80, PlateLook::Flat);
    // The online shortcuts beside the logo.
    for (const char* button : {"quick_play", "private_room"}) {
        plate(out, std::string(button) + "_on", "online shortcut button", 230, 100, PlateLook::Raised);
        plate(out, std::string(button) + "_off", "online shortcut button, off line", 230, 100, PlateLook::Flat);
    }
    plate(out, "facebook_login", "social login button", 256, 72, PlateLook::Raised);
    plate(out, "facebook_linked", "social login button, linked", 256, 72, PlateLook::Flat);
    // The single-player lobby's table cards.
    for (int i = 0; i < 11; ++i) {
        plate(out, "lobby_room_" + std::to_string(i) + "_on", "lobby card of an open table", 240, 150, PlateLook::Card);
        plate(out, "lobby_room_" + std::to_string(i) + "_off", "lobby card of a locked table", 240, 150,
              PlateLook::LockedCard);
    }
    // The tournament panel's table cards.
    for (int i = 0; i < 3; ++i) {
        plate(out, "tournament_table_" + std::to_string(i) + "_on", "tournament table card, open", 200, 240,
              PlateLook::Card);
        plate(out, "tournament_table_" + std::to_string(i) + "_off", "tournament table card, locked", 200, 240,
              PlateLook::LockedCard);
    }
    // The table's buttons.
    for (const char* button : {"history", "done", "rules", "payouts", "back"})
        plate(out, std::string("table/button_") + button, std::string("table button: ") + button, 180, 80,
              PlateLook::Raised);
    plate(out, "table/button_roll", "table button: roll", 190, 140, PlateLook::Raised);
    plate(out, "table/clear_off", "clear button", 170, 110, PlateLook::Raised);
    plate(out, "table/clear_on", "clear button while clear mode is on", 170, 110, PlateLook::Lit);
    for (const char* tool : {"repeat", "undo", "clear_all"})
        plate(out, std::string("table/button_") + tool, std::string("betting tool: ") + tool, 124, 62, PlateLook::Raised);

    out.push_back({"chip", "the coin icon of the wallets and the progress bar", 96, 96, drawCoin});
    out.push_back({"gift_logged_in", "gift icon", 64, 64, drawGift});
    out.push_back({"gift_logged_out", "gift icon, logged out", 64, 64, drawGift});
    out.push_back({"icons/settings", "settings gear", 64, 64, drawGear});
    out.push_back({"lobby/lock", "padlock of a locked table", 64, 64, drawLock});
    out.push_back({"emoji_on", "rating face, chosen", 96, 96, drawEmoji});
    out.push_back({"emoji_off", "rating face, not chosen", 96, 96, drawEmoji});
    out.push_back({"medals/gold", "first place medal", 96, 96, [](Canvas& c) { drawMedal(c, Rgb::hex(0xF2C230), "1"); }});
    out.push_back({"medals/silver", "second place medal", 96, 96, [](Canvas& c) { drawMedal(c, Rgb::hex(0xC4CAD0), "2"); }});
    out.push_back({"medals/bronze", "third place medal", 96, 96, [](Canvas& c) { drawMedal(c, Rgb::hex(0xC9804A), "3"); }});
}

}  // namespace bs::artgen

// Where the window's renderer puts the ink of every shown label, for render tests that check no
// caption, amount or total is drawn over another: each label's measured text, aligned in its
// box, one line high per line it holds, in screen pixels.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/widgets.h"
#include "platform/gl/frame_builder.h"
#include "platform/gl/text_layout.h"
#include "platform/gl/ui_layout.h"

namespace bs::testsupport {

struct LabelInk {
    std::string name;
    float left, bottom, right, top;
};

// The ink of every shown, non-blank label on the screen (under `root` when given).
inline std::vector<LabelInk> labelInks(engine::Engine& engine, platform::FrameBuilder& builder, engine::Vec2 screen,
                                       const engine::GameObject* root = nullptr) {
    std::vector<LabelInk> out;
    if (!builder.textAvailable()) return out;
    std::vector<platform::UiNode> nodes;
    platform::collectInterface(engine, screen, nodes);
    auto under = [root](const engine::GameObject* g) {
        for (; g; g = g->parent())
            if (g == root) return true;
        return false;
    };
    for (const platform::UiNode& node : nodes) {
        const auto* text = node.object->get<engine::Text>();
        if (!text || text->text.find_first_not_of(' ') == std::string::npos || node.alpha <= 0.01f) continue;
        if (text->color.a <= 0.01f || node.object->get<engine::InputField>() || (root && !under(node.object))) continue;
        platform::TextStyle style;
        style.face = text->bold ? platform::FontFace::Bold : platform::FontFace::Regular;
        style.size = text->fontSize;
        style.align = text->align;
        float width = 0;
        int lines = 0;
        for (std::size_t from = 0; from <= text->text.size(); ++lines) {
            const std::size_t end = std::min(text->text.find('\n', from), text->text.size());
            width = std::max(width, platform::measureLine(builder.fonts(), style, text->text.substr(from, end - from)));
            from = end + 1;
        }
        width = std::min(width, node.size.x);
        const float height = std::min(node.size.y, text->fontSize * static_cast<float>(lines));
        float x0 = -width / 2;
        if (text->align == engine::Text::Align::Left) x0 = -node.size.x / 2;
        if (text->align == engine::Text::Align::Right) x0 = node.size.x / 2 - width;
        const engine::Vec3 a = node.toScreen.transformPoint({x0, -height / 2, 0});
        const engine::Vec3 b = node.toScreen.transformPoint({x0 + width, height / 2, 0});
        LabelInk ink{node.object->name + " \"" + text->text + "\"", std::min(a.x, b.x), std::min(a.y, b.y),
                     std::max(a.x, b.x), std::max(a.y, b.y)};
        // Inside a scroll list only what lies within the list's viewport is drawn.
        if (node.clipped) {
            ink.left = std::max(ink.left, node.clip[0]);
            ink.bottom = std::max(ink.bottom, node.clip[1]);
            ink.right = std::min(ink.right, node.clip[2]);
            ink.top = std::min(ink.top, node.clip[3]);
            if (ink.left >= ink.right || ink.bottom >= ink.top) continue;
        }
        out.push_back(std::move(ink));
    }
    return out;
}

// Every pair of labels whose ink overlaps (by more than a pixel).
inline std::vector<std::string> overlappingLabels(const std::vector<LabelInk>& all) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const LabelInk& p = all[i];
            const LabelInk& q = all[j];
            if (p.left < q.right - 1 && q.left < p.right - 1 && p.bottom < q.top - 1 && q.bottom < p.top - 1)
                out.push_back(p.name + " / " + q.name);
        }
    return out;
}

}  // namespace bs::testsupport

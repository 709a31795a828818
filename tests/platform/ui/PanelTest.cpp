// Rounded panels, nine-slicing, clipping, pressed buttons, text shadows and the icons.
#include "LogCapture.h"
#include "UiTestWorld.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ShapeSprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiMeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::GameObject;

struct Box {
    glm::vec2 lo{1e9f};
    glm::vec2 hi{-1e9f};
};

// The screen box of the vertices of commands drawn with `image` (every command when null is
// not asked for).
Box BoundsOf(const engine::UiDrawList& list, const engine::UiImage* image) {
    Box box;
    for (const auto& command : list.commands) {
        if (command.image != image) {
            continue;
        }
        for (uint32_t i = 0; i < command.indexCount; ++i) {
            const glm::vec2 p = list.vertices[list.indices[command.firstIndex + i]].position;
            box.lo = glm::min(box.lo, p);
            box.hi = glm::max(box.hi, p);
        }
    }
    return box;
}

// Alpha of a generated shape image at a texel.
int AlphaAt(const engine::UiImage& image, int x, int y) {
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}

TEST(ShapeSpritesTest, MasksAreSymmetricSoftEdgedAndMadeOncePerRadius) {
    engine::ShapeSprites shapes;
    const engine::SlicedSprite& mask = shapes.RoundedRect(11);
    ASSERT_NE(mask.image, nullptr);
    EXPECT_EQ(mask.size, 2 * mask.border + 1);
    EXPECT_EQ(mask.border, mask.margin + 11);
    const engine::UiImage& image = *mask.image;
    // The very corner is empty, the middle is solid, and the middle column's edge is soft.
    EXPECT_EQ(AlphaAt(image, 0, 0), 0);
    EXPECT_EQ(AlphaAt(image, mask.size / 2, mask.size / 2), 255);
    const int edge = AlphaAt(image, mask.size / 2, mask.margin);
    EXPECT_GT(edge, 0);
    EXPECT_LE(edge, 255);
    for (int y = 0; y < mask.size; ++y) {
        for (int x = 0; x < mask.size; ++x) {
            ASSERT_EQ(AlphaAt(image, x, y), AlphaAt(image, mask.size - 1 - x, y));
            ASSERT_EQ(AlphaAt(image, x, y), AlphaAt(image, x, mask.size - 1 - y));
        }
    }
    EXPECT_EQ(&shapes.RoundedRect(11), &mask);
    shapes.RoundedRect(100000);  // clamped, not a huge image
    EXPECT_EQ(shapes.RoundedRect(100000).radius, engine::ShapeSprites::kMaxRadius);
    const engine::SlicedSprite& shadow = shapes.SoftShadow(11, 6);
    EXPECT_NE(shadow.image, mask.image);
    EXPECT_EQ(shapes.count(), 3u);
    // A panel growing through every pixel size (an opening animation) uses a few images.
    for (int radius = 1; radius <= 200; ++radius) {
        shapes.RoundedRect(radius);
        shapes.SoftShadow(radius, radius / 2 + 1);
    }
    EXPECT_LT(shapes.count(), 60u);
}

TEST(NineSliceTest, CornersKeepTheirSizeAndTheGradientRunsBottomToTop) {
    engine::UiDrawList list;
    engine::UiMeshBuilder mesh(list);
    engine::UiLayout layout;  // local units are pixels
    mesh.AddNineSlice(nullptr, layout, {0, 0}, {200, 100}, glm::vec4(10.0f), glm::vec4(0.25f),
                      glm::vec4(0, 0, 0, 1), glm::vec4(1, 1, 1, 1));
    ASSERT_EQ(list.vertices.size(), 16u);
    EXPECT_EQ(list.indices.size(), 9u * 6u);
    EXPECT_FLOAT_EQ(list.vertices[1].position.x, 10.0f);  // first corner column
    EXPECT_FLOAT_EQ(list.vertices[2].position.x, 190.0f);
    EXPECT_FLOAT_EQ(list.vertices[1].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(list.vertices[0].color.r, 0.0f);
    EXPECT_FLOAT_EQ(list.vertices[12].color.r, 1.0f);
    EXPECT_NEAR(list.vertices[4].color.r, 0.1f, 1e-6f);  // second row at y = 10 of 100

    // Borders wider than the rectangle shrink so the corners meet, with no slivers.
    list.Clear();
    engine::UiMeshBuilder narrow(list);
    narrow.AddNineSlice(nullptr, layout, {0, 0}, {30, 100}, glm::vec4(20.0f), glm::vec4(0.25f),
                        glm::vec4(1.0f), glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(list.vertices[1].position.x, 15.0f);
    EXPECT_FLOAT_EQ(list.vertices[2].position.x, 15.0f);
    EXPECT_EQ(list.indices.size(), 6u * 6u);  // the empty middle column is left out
}

TEST(PanelTest, FillsItsRectangleWithShadowAndOutlineBehind) {
    uitest::UiTestWorld t;
    GameObject& object = t.Element("Panel", {100, 100}, {300, 120});
    object.GetComponent<engine::Image>()->SetEnabled(false);
    auto* panel = object.AddComponent<engine::Panel>();
    panel->color = {0.2f, 0.4f, 0.8f, 1.0f};
    panel->gradient = {0.5f, 0.5f, 0.5f, 1.0f};
    panel->cornerRadius = 30.0f;
    panel->outlineWidth = 4.0f;
    panel->outlineColor = {1, 1, 1, 1};
    panel->shadowColor = {0, 0, 0, 0.5f};
    panel->shadowOffset = {0, -10};

    engine::UiDrawList list;
    t.ui->BuildOverlay(list, 800, 600);
    // Back to front: the shadow, the outline (radius 30), the fill inside it (radius 26).
    // The opaque fill hides the middles of the two layers under it, and its own middle is
    // drawn without the image.
    ASSERT_EQ(list.commands.size(), 4u);
    const engine::UiImage* shadow = list.commands[0].image;
    const engine::UiImage* outline = list.commands[1].image;
    const engine::UiImage* mask = list.commands[2].image;
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(outline, nullptr);
    ASSERT_NE(mask, nullptr);
    EXPECT_NE(outline, mask);
    EXPECT_EQ(list.commands[0].indexCount, 8u * 6u);
    EXPECT_EQ(list.commands[1].indexCount, 8u * 6u);
    EXPECT_EQ(list.commands[2].indexCount, 8u * 6u);
    EXPECT_EQ(list.commands[3].image, nullptr);
    EXPECT_EQ(list.commands[3].indexCount, 6u);

    // The mask's soft edge lies outside the shape: the quads reach a little past the
    // rectangle, and the shape edge lands on it (checked through the margin texels).
    const Box rim = BoundsOf(list, outline);
    EXPECT_LT(rim.lo.x, 100.0f);
    EXPECT_GT(rim.lo.x, 98.0f);
    EXPECT_GT(rim.hi.y, 220.0f);
    const Box fill = BoundsOf(list, mask);
    EXPECT_NEAR(fill.lo.x, rim.lo.x + 4.0f, 0.5f);  // inset by the outline width
    const Box drop = BoundsOf(list, shadow);
    EXPECT_LT(drop.lo.y, fill.lo.y - 10.0f);  // pushed down and blurred

    // The inner fill's top vertices carry the colour, its bottom ones the gradient.
    float top = 0.0f;
    float bottom = 1.0f;
    for (uint32_t i = 0; i < list.commands[2].indexCount; ++i) {
        const engine::UiVertex& v = list.vertices[list.indices[list.commands[2].firstIndex + i]];
        top = std::max(top, v.color.b);
        bottom = std::min(bottom, v.color.b);
    }
    EXPECT_GT(top, 0.75f);
    EXPECT_LT(bottom, 0.45f);

    // Fading the panel's group fades every part of it, and what lies under the fill shows
    // through again: each layer gets its middle back.
    object.AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    engine::UiDrawList faded;
    t.ui->BuildOverlay(faded, 800, 600);
    for (const auto& v : faded.vertices) {
        EXPECT_LE(v.color.a, 0.5f + 1e-5f);
    }
    ASSERT_EQ(faded.commands.size(), 6u);
    for (size_t i = 0; i < 6; i += 2) {
        EXPECT_NE(faded.commands[i].image, nullptr) << i;
        EXPECT_EQ(faded.commands[i].indexCount, 8u * 6u) << i;
        EXPECT_EQ(faded.commands[i + 1].image, nullptr) << i;
        EXPECT_EQ(faded.commands[i + 1].indexCount, 6u) << i;
    }
}

TEST(RectMaskTest, ChildrenAreClippedForDrawingAndHits) {
    uitest::UiTestWorld t;
    GameObject& frame = t.Element("Frame", {100, 100}, {200, 100});
    frame.AddComponent<engine::RectMask>();
    GameObject& inner = t.Element("Inner", {150, 0}, {200, 100}, &frame);  // half outside
    inner.AddComponent<engine::Button>();
    GameObject& outside = t.Element("Outside", {500, 0}, {50, 50});

    engine::UiDrawList list;
    t.ui->BuildOverlay(list, 800, 600);
    ASSERT_EQ(list.commands.size(), 2u);  // the masked subtree, then the unmasked sibling
    EXPECT_EQ(list.commands[0].clip, glm::vec4(100, 100, 200, 100));
    EXPECT_LT(list.commands[1].clip.z, 0.0f);

    EXPECT_EQ(t.ui->Raycast({280, 150}), &inner);   // inside the frame
    EXPECT_EQ(t.ui->Raycast({350, 150}), nullptr);  // the clipped-off half takes no hits
    EXPECT_EQ(t.ui->Raycast({520, 20}), &outside);
}

TEST(PressedStateTest, ButtonGivesUnderTheFingerAndSpringsBack) {
    uitest::UiTestWorld t;
    GameObject& object = t.Element("Button", {100, 100}, {200, 80});
    object.transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    auto* button = object.AddComponent<engine::Button>();
    button->pressedScale = 0.9f;
    engine::UiDrawList list;

    t.Touch(engine::TouchPhase::Began, {150, 120});
    t.ui->BuildOverlay(list, 800, 600);
    EXPECT_TRUE(button->isPressed());
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 1.8f);
    EXPECT_FLOAT_EQ(object.transform().localScale().z, 1.0f);
    t.ui->BuildOverlay(list, 800, 600);  // applied once, not compounded
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 1.8f);

    t.Touch(engine::TouchPhase::Ended, {150, 120});
    t.ui->BuildOverlay(list, 800, 600);
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 2.0f);

    // A disabled button does not give; one disabled while held springs back.
    button->SetInteractable(false);
    t.Touch(engine::TouchPhase::Began, {150, 120});
    t.ui->BuildOverlay(list, 800, 600);
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 2.0f);
    t.Touch(engine::TouchPhase::Ended, {150, 120});
    button->SetInteractable(true);
    t.Touch(engine::TouchPhase::Began, {150, 120});
    t.ui->BuildOverlay(list, 800, 600);
    object.SetActive(false);
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 2.0f);
}

TEST(TextShadowTest, ShadowAndOutlineDrawBehindTheGlyphs) {
    uitest::UiTestWorld t;
    GameObject& label = t.world.CreateObject("Label", &t.canvas->transform());
    label.AddComponent<engine::UiRect>()->sizeDelta = {400.0f, 60.0f};
    auto* text = label.AddComponent<engine::Text>();
    text->text = "Go";
    text->color = {1, 1, 1, 1};
    text->shadowColor = {0, 0, 0, 0.5f};
    text->shadowOffset = {3, -3};
    text->outlineColor = {0.2f, 0.1f, 0.0f, 1.0f};
    text->outlineWidth = 2.0f;

    engine::UiDrawList list;
    t.ui->BuildOverlay(list, 800, 600);
    // Shadow, outline and glyphs: one copy each, drawn back to front.
    ASSERT_EQ(list.indices.size(), 2u * 3u * 6u);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_FLOAT_EQ(list.vertices.front().color.a, 0.5f);
    EXPECT_FLOAT_EQ(list.vertices.front().color.r, 0.0f);
    EXPECT_FLOAT_EQ(list.vertices[8].color.r, 0.2f);
    EXPECT_FLOAT_EQ(list.vertices.back().color.r, 1.0f);
    // The shadow of the first glyph sits at the offset from the glyph itself.
    const size_t mainFirst = list.vertices.size() - 8;
    EXPECT_NEAR(list.vertices[0].position.x - list.vertices[mainFirst].position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(list.vertices[0].position.y - list.vertices[mainFirst].position.y, -3.0f, 1e-4f);
    // The outline comes from glyphs grown by its width on every side: never weaker than
    // the glyph itself, and inked outside the glyph's own box.
    const engine::UiImage* plain = list.commands[0].image;
    const engine::UiImage* grown = list.commands[1].image;
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, plain);
    EXPECT_NEAR(list.vertices[mainFirst + 4].position.x - list.vertices[12].position.x, 2.0f,
                1e-4f);  // the second glyph's lower-left corner moved out by 2
    EXPECT_NEAR(list.vertices[mainFirst + 4].position.y - list.vertices[12].position.y, 2.0f,
                1e-4f);
    auto texel = [](const engine::UiImage& image, const glm::vec2& uv) {
        return glm::ivec2(static_cast<int>(std::lround(uv.x * image.width)),
                          static_cast<int>(std::lround(uv.y * image.height)));
    };
    const glm::ivec2 g0 = texel(*grown, list.vertices[13].uv);  // top-left texel corner
    const glm::ivec2 p0 = texel(*plain, list.vertices[mainFirst + 5].uv);
    const glm::ivec2 p1 = texel(*plain, list.vertices[mainFirst + 7].uv);  // bottom-right
    bool weaker = false;
    for (int y = p0.y; y < p1.y; ++y) {
        for (int x = p0.x; x < p1.x; ++x) {
            weaker = weaker || AlphaAt(*grown, g0.x + 2 + x - p0.x, g0.y + 2 + y - p0.y) <
                                   AlphaAt(*plain, x, y);
        }
    }
    EXPECT_FALSE(weaker);
    int outside = 0;
    for (int y = g0.y; y < g0.y + (p1.y - p0.y) + 4; ++y) {
        outside = std::max(outside, AlphaAt(*grown, g0.x + 1, y));
    }
    EXPECT_GT(outside, 100);
}

TEST(IconPainterTest, EveryIconHasInkAndEmptyCornersAndUnknownNamesAreRefused) {
    for (std::string_view name : engine::IconPainter::Names()) {
        auto icon = engine::IconPainter::Paint(name);
        ASSERT_NE(icon, nullptr) << name;
        ASSERT_EQ(icon->width, engine::IconPainter::kSize);
        int ink = 0;
        for (int y = 0; y < icon->height; ++y) {
            for (int x = 0; x < icon->width; ++x) {
                ink += AlphaAt(*icon, x, y) > 128 ? 1 : 0;
            }
        }
        const int area = icon->width * icon->height;
        EXPECT_GT(ink, area / 20) << name;      // visible
        EXPECT_LT(ink, area * 9 / 10) << name;  // a shape, not a filled square
        EXPECT_EQ(AlphaAt(*icon, 0, 0), 0) << name;
    }
    EXPECT_EQ(engine::IconPainter::Paint("no-such-icon"), nullptr);

    LogCapture log;
    engine::SpriteLoader loader;
    EXPECT_NE(loader.Load("icon:coin"), nullptr);
    EXPECT_EQ(loader.Load("icon:coin"), loader.Load("icon:coin"));  // made once
    EXPECT_EQ(loader.Load("icon:nope"), nullptr);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

}  // namespace

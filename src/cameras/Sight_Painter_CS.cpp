#include "cameras/Sight_Painter_CS.h"

#include "platform/core/MathUtil.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace Halvard::Gearwork {

namespace {

// Largest image painted, pixels a side (a 4K screen's height).
constexpr int kMaxSize = 2160;

// Two coverage layers, ink over a light rim, painted with anti-aliased strokes.
class Canvas {
  public:
    explicit Canvas(int size)
        : size_(size), ink_(static_cast<size_t>(size) * size), rim_(ink_.size()) {}

    // A stroke `width` pixels wide from a to b (pixel coordinates, y down).
    void Line(glm::vec2 a, glm::vec2 b, float width) {
        const float rim = width * 0.5f + RimWidth();
        const int x0 = Lo(std::min(a.x, b.x) - rim), x1 = Hi(std::max(a.x, b.x) + rim);
        const int y0 = Lo(std::min(a.y, b.y) - rim), y1 = Hi(std::max(a.y, b.y) + rim);
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float t =
                    len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                Plot(x, y, glm::length(p - (a + ab * t)), width);
            }
        }
    }

    // A circle of radius r about c.
    void Ring(glm::vec2 c, float r, float width) {
        const float rim = width * 0.5f + RimWidth();
        const int x0 = Lo(c.x - r - rim), x1 = Hi(c.x + r + rim);
        const int y0 = Lo(c.y - r - rim), y1 = Hi(c.y + r + rim);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                Plot(x, y, std::fabs(glm::length(p - c) - r), width);
            }
        }
    }

    // A digit string drawn with straight strokes, centred on c, `height` pixels tall,
    // turned by `angle` radians clockwise (screen y down).
    void Digits(const std::string& text, glm::vec2 c, float height, float angle, float width) {
        // Segments of a seven-segment digit in a cell 0.6 wide and 1 tall, y up.
        static constexpr std::array<std::array<float, 4>, 7> kSegments{{
            {0.0f, 1.0f, 0.6f, 1.0f},  // top
            {0.6f, 1.0f, 0.6f, 0.5f},  // upper right
            {0.6f, 0.5f, 0.6f, 0.0f},  // lower right
            {0.0f, 0.0f, 0.6f, 0.0f},  // bottom
            {0.0f, 0.5f, 0.0f, 0.0f},  // lower left
            {0.0f, 1.0f, 0.0f, 0.5f},  // upper left
            {0.0f, 0.5f, 0.6f, 0.5f},  // middle
        }};
        static constexpr std::array<unsigned, 10> kDigitMask{0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                             0x6D, 0x7D, 0x07, 0x7F, 0x6F};
        const float advance = 0.9f;
        const float total = advance * static_cast<float>(text.size()) - 0.3f;
        const float cs = std::cos(angle), sn = std::sin(angle);
        auto place = [&](float u, float v) {
            // Cell units about the label's centre, y up, to turned pixels, y down.
            const glm::vec2 local((u - total * 0.5f) * height, -(v - 0.5f) * height);
            return c + glm::vec2(local.x * cs - local.y * sn, local.x * sn + local.y * cs);
        };
        for (size_t i = 0; i < text.size(); ++i) {
            const int digit = text[i] - '0';
            if (digit < 0 || digit > 9) {
                continue;
            }
            const float origin = advance * static_cast<float>(i);
            for (size_t s = 0; s < kSegments.size(); ++s) {
                if ((kDigitMask[static_cast<size_t>(digit)] & (1u << s)) == 0) {
                    continue;
                }
                const auto& seg = kSegments[s];
                Line(place(origin + seg[0], seg[1]), place(origin + seg[2], seg[3]), width);
            }
        }
    }

    // Dark ink over a half-transparent light rim, so that the lines read on sky and ground.
    void WriteTo(engine::UiImage& image) const {
        image.width = size_;
        image.height = size_;
        image.rgba.assign(ink_.size() * 4, 0);
        for (size_t i = 0; i < ink_.size(); ++i) {
            const float ink = ink_[i];
            const float rim = rim_[i] * 0.45f;
            const float alpha = ink + (1.0f - ink) * rim;
            const float light = alpha > 0.0f ? (1.0f - ink) * rim / alpha : 0.0f;
            const auto channel =
                static_cast<uint8_t>(std::lround(255.0f * (0.06f + 0.94f * light)));
            image.rgba[i * 4 + 0] = channel;
            image.rgba[i * 4 + 1] = channel;
            image.rgba[i * 4 + 2] = channel;
            image.rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(255.0f * alpha));
        }
        ++image.version;
    }

  private:
    static float RimWidth() { return 1.2f; }
    int Lo(float v) const { return std::clamp(static_cast<int>(std::floor(v)), 0, size_ - 1); }
    int Hi(float v) const { return std::clamp(static_cast<int>(std::ceil(v)), 0, size_ - 1); }
    void Plot(int x, int y, float distance, float width) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(size_) + x;
        const float half = width * 0.5f;
        const float ink = std::clamp(half + 0.5f - distance, 0.0f, 1.0f);
        const float rim = std::clamp(half + RimWidth() + 0.5f - distance, 0.0f, 1.0f);
        ink_[i] = std::max(ink_[i], ink);
        rim_[i] = std::max(rim_[i], rim);
    }

    int size_;
    std::vector<float> ink_;
    std::vector<float> rim_;
};

// Line width for an image of this size: a little over one pixel in the small window.
float Stroke(int size) {
    return std::max(1.2f, static_cast<float>(size) / 420.0f);
}

}  // namespace

void Sight_Painter_CS::DeclareFields(engine::FieldList<Sight_Painter_CS>& f) {
    f("Design", &Sight_Painter_CS::Design)("Max_Distance", &Sight_Painter_CS::Max_Distance)(
        "paintedSize", &Sight_Painter_CS::paintedSize);
    f.Range("Design", 0, 1).Range("Max_Distance", 1e-3, 1e9);
}

void Sight_Painter_CS::PaintReticle(int size, engine::UiImage& image) {
    Canvas canvas(size);
    const float u = static_cast<float>(size) * 0.5f;  // half the side
    const glm::vec2 c(u, u);
    const float w = Stroke(size);
    // The chevron: its tip is the aiming point.
    canvas.Line(c + glm::vec2(-0.05f * u, 0.06f * u), c, w * 1.4f);
    canvas.Line(c + glm::vec2(0.05f * u, 0.06f * u), c, w * 1.4f);
    // Lead marks left and right, every tenth of the radius.
    for (const float side : {-1.0f, 1.0f}) {
        canvas.Line(c + glm::vec2(side * 0.1f * u, 0.0f), c + glm::vec2(side * 0.58f * u, 0.0f), w);
        for (int k = 2; k <= 5; ++k) {
            const float x = side * 0.1f * static_cast<float>(k) * u;
            const float h = k % 2 == 0 ? 0.035f * u : 0.02f * u;
            canvas.Line(c + glm::vec2(x, -h), c + glm::vec2(x, h), w);
        }
    }
    // Stadia below the chevron: shorter bars lower down, for the drop at longer ranges.
    canvas.Line(c + glm::vec2(0.0f, 0.12f * u), c + glm::vec2(0.0f, 0.5f * u), w);
    for (int k = 1; k <= 4; ++k) {
        const float y = (0.12f + 0.09f * static_cast<float>(k)) * u;
        const float half = (0.07f - 0.012f * static_cast<float>(k)) * u;
        canvas.Line(c + glm::vec2(-half, y), c + glm::vec2(half, y), w);
    }
    // The field stop and the index that reads the range wheel.
    canvas.Ring(c, 0.66f * u, w * 1.5f);
    const float tip = 0.7f * u;
    canvas.Line(c + glm::vec2(0.0f, -tip), c + glm::vec2(-0.035f * u, -tip + 0.05f * u), w * 1.5f);
    canvas.Line(c + glm::vec2(0.0f, -tip), c + glm::vec2(0.035f * u, -tip + 0.05f * u), w * 1.5f);
    canvas.WriteTo(image);
}

void Sight_Painter_CS::PaintRangeWheel(int size, float maxDistance, engine::UiImage& image) {
    Canvas canvas(size);
    const float u = static_cast<float>(size) * 0.5f;
    const glm::vec2 c(u, u);
    const float w = Stroke(size);
    const float inner = 0.74f * u;
    canvas.Ring(c, inner, w);
    // Marks every 100 shown units for a whole turn: half a turn is maxDistance.
    const float perUnit = engine::math::kPi / maxDistance;
    const int marks = static_cast<int>(std::floor(2.0f * maxDistance / 100.0f));
    for (int k = 0; k < marks; ++k) {
        const float angle = static_cast<float>(k) * 100.0f * perUnit;  // clockwise from the top
        const glm::vec2 dir(std::sin(angle), -std::cos(angle));
        const bool major = k % 5 == 0;
        const float outer = inner + (major ? 0.07f : 0.035f) * u;
        canvas.Line(c + dir * inner, c + dir * outer, major ? w * 1.4f : w);
        if (major) {
            canvas.Digits(std::to_string(k), c + dir * (inner + 0.14f * u), 0.065f * u, angle,
                          w * 1.2f);
        }
    }
    canvas.WriteTo(image);
}

void Sight_Painter_CS::LateUpdate() {
    auto* picture = GetComponent<engine::Image>();
    if (picture == nullptr || !picture->isActiveAndEnabled()) {
        return;
    }
    // The side of the square the image shows in, in screen pixels.
    const engine::UiLayout layout = engine::UiRect::LayoutOf(gameObject());
    const glm::vec2 size = layout.size();
    const float across = glm::length(glm::vec2(layout.toScreen[0])) * size.x;
    const float up = glm::length(glm::vec2(layout.toScreen[1])) * size.y;
    const int side = std::clamp(static_cast<int>(std::lround(std::min(across, up))), 0, kMaxSize);
    if (side < 8 || side == paintedSize) {
        return;
    }
    if (!image_) {
        image_ = std::make_shared<engine::UiImage>();
    }
    if (Design == 1) {
        PaintRangeWheel(side, Max_Distance, *image_);
    } else {
        PaintReticle(side, *image_);
    }
    picture->sprite = image_;
    paintedSize = side;
}

}  // namespace Halvard::Gearwork

/*
 * Turns quads and nine-slices into vertices, indices and draw commands. A command covers a run of
 * indices with one image and one clip: UseImage decides whether the last command goes on or a new
 * one starts, and AddTriangle extends the last one. SetClip only stores the rectangle, so UseImage
 * has to follow it before triangles are added directly.
 */
#include "platform/ui/UiMeshBuilder.h"

#include "platform/ui/UiLayout.h"

#include <algorithm>

namespace engine {

void UiMeshBuilder::UseImage(const UiImage* image) {
    if (!list_.commands.empty() && list_.commands.back().image == image &&
        list_.commands.back().clip == clip_) {
        return;
    }
    // An empty last command already starts at the end of the index list, so firstIndex still holds
    // and only image and clip need replacing.
    if (!list_.commands.empty() && list_.commands.back().indexCount == 0) {
        list_.commands.back().image = image;  // reuse an empty command
        list_.commands.back().clip = clip_;
        return;
    }
    UiDrawCommand command;
    command.image = image;
    command.firstIndex = static_cast<uint32_t>(list_.indices.size());
    command.clip = clip_;
    list_.commands.push_back(command);
}

uint32_t UiMeshBuilder::AddVertex(const glm::vec2& position, const glm::vec2& uv,
                                  const glm::vec4& color) {
    list_.vertices.push_back(UiVertex{position, uv, color});
    return static_cast<uint32_t>(list_.vertices.size() - 1);
}

void UiMeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    if (list_.commands.empty()) {
        UseImage(nullptr);
    }
    list_.indices.push_back(a);
    list_.indices.push_back(b);
    list_.indices.push_back(c);
    list_.commands.back().indexCount += 3;
}

void UiMeshBuilder::AddQuad(const UiImage* image, const std::array<glm::vec2, 4>& corners,
                            const glm::vec4& uv, const glm::vec4& color) {
    UseImage(image);
    const uint32_t bl = AddVertex(corners[0], {uv.x, uv.y}, color);
    const uint32_t tl = AddVertex(corners[1], {uv.x, uv.w}, color);
    const uint32_t tr = AddVertex(corners[2], {uv.z, uv.w}, color);
    const uint32_t br = AddVertex(corners[3], {uv.z, uv.y}, color);
    AddTriangle(bl, tl, tr);
    AddTriangle(bl, tr, br);
}

void UiMeshBuilder::AddNineSlice(const UiImage* image, const UiLayout& layout, const glm::vec2& lo,
                                 const glm::vec2& hi, const glm::vec4& border,
                                 const glm::vec4& uvBorder, const glm::vec4& bottom,
                                 const glm::vec4& top, Middle middle) {
    const glm::vec2 size = hi - lo;
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    // Borders wider than the rectangle shrink in proportion, so opposite corners meet.
    float left = std::max(0.0f, border.x);
    float right = std::max(0.0f, border.z);
    float below = std::max(0.0f, border.y);
    float above = std::max(0.0f, border.w);
    // With size.x 30, left 20 and right 40, k is 0.5 and the borders become 10 and 20, so the two
    // inner columns meet at lo.x + 10.
    if (left + right > size.x) {
        const float k = size.x / (left + right);
        left *= k;
        right *= k;
    }
    if (below + above > size.y) {
        const float k = size.y / (below + above);
        below *= k;
        above *= k;
    }
    const float xs[4] = {lo.x, lo.x + left, hi.x - right, hi.x};
    const float ys[4] = {lo.y, lo.y + below, hi.y - above, hi.y};
    // Image rows run top to bottom: v = 1 at the bottom edge.
    const float us[4] = {0.0f, uvBorder.x, 1.0f - uvBorder.z, 1.0f};
    // A bottom border of 0.25 puts the second row at v = 0.75; the top border is measured from v =
    // 0 and is used as it is.
    const float vs[4] = {1.0f, 1.0f - uvBorder.y, uvBorder.w, 0.0f};
    UseImage(image);
    uint32_t index[4][4];
    for (int row = 0; row < 4; ++row) {
        // The colour is taken at each row's height, so the gradient runs over the whole rectangle
        // and not once per slice: a row 20 up in a height of 100 gets t = 0.2.
        const float t = (ys[row] - lo.y) / size.y;
        const glm::vec4 color = bottom + (top - bottom) * t;
        for (int col = 0; col < 4; ++col) {
            index[row][col] =
                AddVertex(layout.ToScreen({xs[col], ys[row]}), {us[col], vs[row]}, color);
        }
    }
    auto slice = [&](int row, int col) {
        // Also catches inner edges that rounding has pushed past each other after shrinking.
        if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) {
            return;  // a slice shrunk to nothing
        }
        AddTriangle(index[row][col], index[row + 1][col], index[row + 1][col + 1]);
        AddTriangle(index[row][col], index[row + 1][col + 1], index[row][col + 1]);
    };
    // The edges first, then the middle, which may go without the image.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row != 1 || col != 1) {
                slice(row, col);
            }
        }
    }
    if (middle == Middle::Hidden) {
        return;
    }
    // The middle reuses vertices already added, under a new command; coming after the edges, it
    // leaves them together in one command.
    if (middle == Middle::Plain && image != nullptr) {
        UseImage(nullptr);
    }
    slice(1, 1);
}

}  // namespace engine

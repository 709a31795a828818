#include "platform/ui/UiMeshBuilder.h"

#include "platform/ui/UiLayout.h"

#include <algorithm>

namespace engine {

void UiMeshBuilder::UseImage(const UiImage* image) {
    if (!list_.commands.empty() && list_.commands.back().image == image &&
        list_.commands.back().clip == clip_) {
        return;
    }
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

glm::vec4 UiMeshBuilder::FitBorder(const glm::vec2& lo, const glm::vec2& hi,
                                   const glm::vec4& border) {
    const glm::vec2 size = hi - lo;
    glm::vec4 b = glm::max(border, glm::vec4(0.0f));
    if (b.x + b.z > size.x) {
        const float k = size.x / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > size.y) {
        const float k = size.y / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    return b;
}

void UiMeshBuilder::AddNineSlice(const UiImage* image, const UiLayout& layout, const glm::vec2& lo,
                                 const glm::vec2& hi, const glm::vec4& border,
                                 const glm::vec4& uvBorder, const glm::vec4& bottom,
                                 const glm::vec4& top, Middle middle, float rim, Middle edges) {
    const glm::vec2 size = hi - lo;
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    const glm::vec4 b = FitBorder(lo, hi, border);
    // Six lines each way: the outer edge, the end of the rim, the end of the border. Without
    // a rim the rim band is the whole border and the lines between meet.
    const float r = rim > 0.0f && rim < 1.0f ? rim : 1.0f;
    const float xs[6] = {lo.x, lo.x + b.x * r, lo.x + b.x, hi.x - b.z, hi.x - b.z * r, hi.x};
    const float ys[6] = {lo.y, lo.y + b.y * r, lo.y + b.y, hi.y - b.w, hi.y - b.w * r, hi.y};
    // Image rows run top to bottom: v = 1 at the bottom edge.
    const float us[6] = {0.0f, uvBorder.x * r, uvBorder.x, 1.0f - uvBorder.z, 1.0f - uvBorder.z * r,
                         1.0f};
    const float vs[6] = {1.0f,       1.0f - uvBorder.y * r, 1.0f - uvBorder.y,
                         uvBorder.w, uvBorder.w * r,        0.0f};
    UseImage(image);
    uint32_t index[6][6];
    for (int row = 0; row < 6; ++row) {
        const float t = (ys[row] - lo.y) / size.y;
        const glm::vec4 color = bottom + (top - bottom) * t;
        for (int col = 0; col < 6; ++col) {
            index[row][col] =
                AddVertex(layout.ToScreen({xs[col], ys[row]}), {us[col], vs[row]}, color);
        }
    }
    auto cell = [&](int row, int col) {
        if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) {
            return;  // a slice shrunk to nothing
        }
        AddTriangle(index[row][col], index[row + 1][col], index[row + 1][col + 1]);
        AddTriangle(index[row][col], index[row + 1][col + 1], index[row][col + 1]);
    };
    // The middle and the inner parts of the edge strips form a cross; the corners and the
    // rims around it need the image and go first, then what else uses it, then the rest.
    auto mode = [&](int row, int col) {
        if (row == 2 && col == 2) {
            return middle;
        }
        const bool cross = (col == 2 && row >= 1 && row <= 3) || (row == 2 && col >= 1 && col <= 3);
        return cross ? edges : Middle::Image;
    };
    for (const Middle pass : {Middle::Image, Middle::Plain}) {
        if (pass == Middle::Plain && image != nullptr) {
            UseImage(nullptr);
        }
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (mode(row, col) == pass) {
                    cell(row, col);
                }
            }
        }
    }
}

}  // namespace engine

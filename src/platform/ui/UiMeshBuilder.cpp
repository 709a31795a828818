#include "platform/ui/UiMeshBuilder.h"

namespace engine {

void UiMeshBuilder::UseImage(const UiImage* image) {
    if (!list_.commands.empty() && list_.commands.back().image == image) {
        return;
    }
    if (!list_.commands.empty() && list_.commands.back().indexCount == 0) {
        list_.commands.back().image = image;  // reuse an empty command
        return;
    }
    UiDrawCommand command;
    command.image = image;
    command.firstIndex = static_cast<uint32_t>(list_.indices.size());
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

}  // namespace engine

#pragma once

namespace engine {

class FontCache;
class SpriteLoader;
class TextLayout;
class UiMeshBuilder;

/// What graphics need while they add themselves to the overlay.
struct UiDrawContext {
    UiMeshBuilder& mesh;
    FontCache& fonts;
    TextLayout& textLayout;
    SpriteLoader& sprites;
};

}  // namespace engine

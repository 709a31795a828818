#include "RenderTestScene.h"

#include "platform/render/ParticleSystem.h"

namespace engine::test {
namespace {

// Every program is built when a renderer starts; an ES 3.0 context proves the shader
// bodies are valid GLSL ES 3.00 with only the header swapped. A High quality frame then
// runs every pass (shadows, sky, meshes, particles, bloom, overlay) with no GL error.
TEST(GlesShaderTest, AllProgramsBuildAndDrawInOpenGles3) {
    auto context = MakeContext(96, 64, GraphicsApi::OpenGLES3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->isGles());
    World world;
    RegisterRenderTypes(TypeRegistry::Global());
    Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(context.get()));
    ASSERT_TRUE(renderer.hasGraphics()) << "a shader failed to build under GLSL ES 3.00";
    renderer.SetQuality(2);
    renderer.qualitySettings().bloom = true;  // off at High on a software rasteriser
    renderer.settings().fog = true;
    Spawn<Camera>(world, "Cam", {0, 3, -8}, {15, 0, 0})->gameObject().SetTag("MainCamera");
    Spawn<Light>(world, "Sun", {0, 5, 0}, {50, 30, 0});
    SpawnBox(world, {0, 0.5f, 0}, glm::vec3(1), {1, 0, 0, 1});
    Spawn<ParticleSystem>(world, "Sparks", {0, 1, 0})->Emit(10);
    for (int i = 0; i < 2; ++i) {
        world.Frame(0.02f);
        EXPECT_EQ(renderer.stats().errors, 0);
    }
    Frame f;
    ASSERT_TRUE(renderer.ReadPixels(f.rgba, f.width, f.height));
    EXPECT_GT(f.At(48, 62).b, f.At(48, 62).r) << "sky drawn";
}

// Every variant a level can pick (textured or not, lit or not, with point lights, fog)
// compiles for desktop GL and for GLES, so none fails the first time it is needed.
TEST(GlesShaderTest, EveryVariantOfEveryLevelBuilds) {
    for (const GraphicsApi api : {GraphicsApi::OpenGL33, GraphicsApi::OpenGLES3}) {
        auto context = MakeContext(16, 16, api);
        ASSERT_NE(context, nullptr);
        World world;
        Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(context.get()));
        ASSERT_TRUE(renderer.hasGraphics());
        for (const FogMode fog :
             {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
            renderer.settings().fogMode = fog;
            for (int level = 0; level <= 2; ++level) {
                renderer.SetQuality(level);
                EXPECT_TRUE(renderer.PrepareShaders())
                    << (api == GraphicsApi::OpenGLES3 ? "GLES" : "GL") << " level " << level;
            }
        }
        // Both shadow filters too, whichever the levels of this device use.
        renderer.qualitySettings().shadowTaps = 4;
        EXPECT_TRUE(renderer.PrepareShaders());
        renderer.qualitySettings().shadowTaps = 1;
        EXPECT_TRUE(renderer.PrepareShaders());
    }
}

}  // namespace
}  // namespace engine::test

// Batching rules without a graphics context: which objects share a draw call, in what
// order, with which per-instance data; and how the static batcher merges and notices
// changes.
#include "RenderTestScene.h"

#include "platform/render/DrawQueue.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/StaticBatcher.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::test {
namespace {

std::shared_ptr<Material> Colored(const char* name, const glm::vec4& color) {
    return std::make_shared<Material>(name, color);
}

// Colour travels with each instance and is no part of the key, so two materials that differ in
// nothing else can share a call. A texture is part of the key and splits them.
TEST(DrawQueueTest, CopiesThatDifferOnlyInColourShareOneBatchAndKeepTheirTints) {
    const auto mesh = MeshBuilder::Box();
    const auto base = Colored("paint", {1, 1, 1, 1});
    const auto red = base->Clone();
    red->color = {1, 0, 0, 1};
    const auto green = base->Clone();
    green->color = {0, 1, 0, 1};
    const auto textured = base->Clone();
    textured->texture = Texture::Solid(glm::vec4(1.0f));

    DrawQueue q;
    const glm::mat4 a = glm::translate(glm::mat4(1.0f), {1, 2, 3});
    const glm::mat4 b = glm::scale(glm::mat4(1.0f), {2, 3, 4});
    // The textured copy arrives between the red and the green one, so the two can only share a
    // batch if equal keys are gathered across the whole queue, not just between neighbours.
    q.Add(DrawKey::Of(mesh.get(), red.get(), true), a, red->color, 5.0f);
    q.Add(DrawKey::Of(mesh.get(), textured.get(), true), a, textured->color, 5.0f);
    q.Add(DrawKey::Of(mesh.get(), green.get(), true), b, green->color, 7.0f);
    std::vector<InstanceData> instances;
    // The first flag picks back-to-front order for transparent queues, the second allows merging.
    // Build fills both the batches and the instance list they index into.
    q.Build(false, true, instances);

    ASSERT_EQ(q.batches().size(), 2u) << "the textured copy needs its own call";
    const DrawBatch& plain = q.batches()[0];  // untextured sorts first
    EXPECT_EQ(plain.key.texture, nullptr);
    ASSERT_EQ(plain.instanceCount, 2u);
    // A batch is a range in the shared instance list, so its members are found from firstInstance.
    // Red is at 5 and green at 7, hence red first.
    const InstanceData& first = instances[plain.firstInstance];
    const InstanceData& second = instances[plain.firstInstance + 1];
    EXPECT_EQ(first.tint, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(second.tint, glm::vec4(0, 1, 0, 1));
    // Rows of the model matrix: translation in w, scale on the diagonal.
    EXPECT_EQ(first.rows[0], glm::vec4(1, 0, 0, 1));
    // glm stores columns, with the translation in the fourth, so row 2 collects the third element
    // of each column: 0, 0, 1 and the z offset 3.
    EXPECT_EQ(first.rows[2], glm::vec4(0, 0, 1, 3));
    EXPECT_EQ(second.rows[1], glm::vec4(0, 3, 0, 0));
    EXPECT_EQ(q.batches()[1].instanceCount, 1u);
}

TEST(DrawQueueTest, OpaqueQueuesGroupByStateWhateverTheOrderOfArrival) {
    const auto box = MeshBuilder::Box();
    const auto sphere = MeshBuilder::Sphere();
    const auto stone = Colored("stone", {0.5f, 0.5f, 0.5f, 1});
    auto glowing = stone->Clone();
    glowing->emission = {1, 0, 0};
    DrawQueue q;
    const glm::mat4 m(1.0f);
    // Interleaved meshes and materials: four keys, each drawn once.
    for (int i = 0; i < 12; ++i) {
        // The pattern repeats after six objects. Glowing boxes come at 0 and 6, glowing spheres at
        // 3 and 9, and plain stone gets four boxes and four spheres: 2 + 2 + 4 + 4 = 12 instances
        // in four batches.
        const Mesh* mesh = (i % 2 == 0 ? box : sphere).get();
        const Material* mat = (i % 3 == 0 ? glowing : stone).get();
        q.Add(DrawKey::Of(mesh, mat, true), m, glm::vec4(1.0f), static_cast<float>(i));
    }
    std::vector<InstanceData> instances;
    q.Build(false, true, instances);
    EXPECT_EQ(q.batches().size(), 4u);
    EXPECT_EQ(instances.size(), 12u);
    uint32_t next = 0;
    for (const DrawBatch& b : q.batches()) {
        // Each batch must start where the one before it ended. A gap or an overlap would draw an
        // object with another one's matrix and tint.
        EXPECT_EQ(b.firstInstance, next) << "batches cover the instances in order";
        next += b.instanceCount;
    }
    // The instance list belongs to the caller, so it is emptied along with the queue before both
    // are used again.
    q.Clear();
    instances.clear();
    for (int i = 0; i < 12; ++i) {
        q.Add(DrawKey::Of(box.get(), stone.get(), true), m, glm::vec4(1.0f), 0.0f);
    }
    // Twelve identical keys, which would be a single batch if merging were on.
    q.Build(false, false, instances);
    EXPECT_EQ(q.batches().size(), 12u) << "without merging every object is its own call";
}

// Near objects first, so the depth test spares the pixels they cover; a key is still
// drawn once, where its nearest object puts it, and ground and terrain come last.
TEST(DrawQueueTest, OpaqueKeysDrawFrontToBackByTheirNearestObject) {
    const auto box = MeshBuilder::Box();
    const auto sphere = MeshBuilder::Sphere();
    const auto ground = MeshBuilder::Plane();
    const auto stone = Colored("stone", {0.5f, 0.5f, 0.5f, 1});
    const auto textured = stone->Clone();
    textured->texture = Texture::Solid(glm::vec4(1.0f));
    const DrawKey boxes = DrawKey::Of(box.get(), stone.get(), true);
    const DrawKey spheres = DrawKey::Of(sphere.get(), textured.get(), true);
    const DrawKey plane = DrawKey::Of(ground.get(), stone.get(), true);
    DrawQueue q;
    const glm::mat4 m(1.0f);
    // Distance 0 would put the plane in front of all the others; the final flag overrides that and
    // holds it back to the end.
    q.Add(plane, m, glm::vec4(1.0f), 0.0f, true);  // under everything, drawn last
    // Boxes lie at 30 and 5, spheres at 12 and 40. Ordered by the nearest of each key, the
    // instances come out at 5, 30, 12, 40 and then the plane, so the box at 30 goes ahead of the
    // sphere at 12 to keep its batch whole.
    q.Add(boxes, m, {1, 0, 0, 1}, 30.0f);
    q.Add(spheres, m, {0, 1, 0, 1}, 12.0f);
    q.Add(boxes, m, {0, 0, 1, 1}, 5.0f);  // the nearest object of all
    q.Add(spheres, m, {1, 1, 0, 1}, 40.0f);
    std::vector<InstanceData> instances;
    q.Build(false, true, instances);
    ASSERT_EQ(q.batches().size(), 3u);
    EXPECT_EQ(q.batches()[0].key.mesh, box.get()) << "boxes: nearest at 5";
    EXPECT_EQ(q.batches()[1].key.mesh, sphere.get()) << "spheres: nearest at 12";
    EXPECT_EQ(q.batches()[2].key.mesh, ground.get()) << "ground last though nearest";
    EXPECT_EQ(instances[0].tint, glm::vec4(0, 0, 1, 1)) << "near to far inside a batch too";
    EXPECT_EQ(instances[1].tint, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(instances[2].tint, glm::vec4(0, 1, 0, 1));
}

// Blending depends on what is already in the picture, so distance order may not be given up for
// fewer calls. Pulling the near glass into the far batch would draw it before the smoke that lies
// behind it.
TEST(DrawQueueTest, TransparentQueuesDrawBackToFrontAndMergeOnlyNeighbours) {
    const auto mesh = MeshBuilder::Quad();
    auto glass = Colored("glass", {1, 1, 1, 0.5f});
    glass->blend = BlendMode::Transparent;
    auto smoke = glass->Clone();
    smoke->texture = Texture::Solid(glm::vec4(0.5f));
    const DrawKey g = DrawKey::Of(mesh.get(), glass.get(), true);
    const DrawKey s = DrawKey::Of(mesh.get(), smoke.get(), true);
    DrawQueue q;
    const glm::mat4 m(1.0f);
    q.Add(g, m, {1, 0, 0, 0.5f}, 10.0f);  // near
    q.Add(s, m, {0, 1, 0, 0.5f}, 20.0f);  // middle
    q.Add(g, m, {0, 0, 1, 0.5f}, 30.0f);  // far
    q.Add(g, m, {1, 1, 0, 0.5f}, 40.0f);  // farthest, next to the far one
    std::vector<InstanceData> instances;
    q.Build(true, true, instances);
    // Sorted far to near the keys read glass 40, glass 30, smoke 20, glass 10, which gives batches
    // of two, one and one.
    ASSERT_EQ(q.batches().size(), 3u) << "glass, smoke, glass: the smoke splits the glass";
    EXPECT_EQ(q.batches()[0].instanceCount, 2u);
    EXPECT_EQ(instances[0].tint, glm::vec4(1, 1, 0, 0.5f)) << "farthest first";
    EXPECT_EQ(instances[1].tint, glm::vec4(0, 0, 1, 0.5f));
    EXPECT_EQ(q.batches()[1].key.texture, smoke->texture.get());
    EXPECT_EQ(instances[3].tint, glm::vec4(1, 0, 0, 0.5f)) << "nearest last";
}

// A world of static renderers for the batcher, no graphics needed.
class StaticBatcherTest : public ::testing::Test {
  protected:
    MeshRenderer* Add(const glm::vec3& at, const std::shared_ptr<Material>& material,
                      const glm::vec4& color = glm::vec4(1.0f)) {
        auto* r = Spawn<MeshRenderer>(world, "Wall", at);
        r->mesh = box;
        r->sharedMaterial = material;
        if (color != glm::vec4(1.0f)) {
            // Asked for only when a colour is wanted. The colour must land on this renderer's own
            // copy: the merge test gives red and blue to two walls of the same stone and expects
            // both colours back.
            r->material().color = color;
        }
        // Mesh, material and the static flag are all set before the renderer is handed over, so
        // the batcher sees it complete.
        r->isStatic = true;
        batcher.Add(*r);
        return r;
    }
    size_t Batches() const {
        size_t n = 0;
        for (const auto& cell : batcher.cells()) {
            n += cell.batches.size();
        }
        return n;
    }
    bool RefreshAll() {
        bool changed = false;
        for (auto& cell : batcher.cells()) {
            // Refresh stands before the || on purpose: the other way round, the first changed cell
            // would short-circuit the rest and leave them unrefreshed.
            changed = batcher.Refresh(cell, leaving) || changed;
        }
        return changed;
    }

    World world;
    // Cell size of 40, so walls at x = 1, 3 and 5 can share a cell while one at x = 100 is more
    // than two cells away.
    StaticBatcher batcher{40.0f};
    std::shared_ptr<Mesh> box = MeshBuilder::Box();
    std::shared_ptr<Material> stone = Colored("stone", {0.5f, 0.5f, 0.5f, 1});
    // Refresh puts here the renderers that stop being static. The pointers do not own anything;
    // the objects live in the world.
    std::vector<MeshRenderer*> leaving;
};

TEST_F(StaticBatcherTest, MergesPerCellAndMaterialWithColoursInTheVertices) {
    auto mossy = stone->Clone();
    mossy->texture = Texture::Solid(glm::vec4(0.3f, 0.6f, 0.3f, 1));
    Add({1, 0, 1}, stone, {1, 0, 0, 1});
    Add({3, 0, 1}, stone, {0, 0, 1, 1});
    Add({5, 0, 1}, mossy);
    Add({100, 0, 1}, stone);  // another cell
    batcher.Flush();
    EXPECT_EQ(batcher.cells().size(), 2u);
    ASSERT_EQ(Batches(), 3u) << "two colours of stone merge; moss and the far cell apart";
    const StaticBatcher::Batch* merged = nullptr;
    for (const auto& cell : batcher.cells()) {
        for (const auto& batch : cell.batches) {
            // Only the two stone walls share a batch, so a member count of two identifies it. The
            // pointer is into the batcher's own cells and is used before anything is merged again.
            merged = batch.members == 2 ? &batch : merged;
        }
    }
    ASSERT_NE(merged, nullptr);
    // Merging copies the vertices of each member instead of instancing them, so two boxes take
    // twice the positions of one.
    ASSERT_EQ(merged->mesh->positions.size(), 2 * box->positions.size());
    // World-space vertices and each member's colour baked in.
    EXPECT_EQ(merged->mesh->colors.front(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(merged->mesh->colors.back(), glm::vec4(0, 0, 1, 1));
    // Unit boxes at x = 1 and x = 3 span 0.5 to 3.5: centre 2, half width 1.5.
    EXPECT_NEAR(merged->bounds.center.x, 2.0f, 1e-4f);
    EXPECT_NEAR(merged->bounds.extents.x, 1.5f, 1e-4f);
    EXPECT_FALSE(RefreshAll()) << "nothing changed, nothing merged again";
}

TEST_F(StaticBatcherTest, MembersThatChangeOrLeaveAreMergedAgain) {
    MeshRenderer* a = Add({1, 0, 1}, stone);
    MeshRenderer* b = Add({3, 0, 1}, stone);
    batcher.Flush();
    // A baseline, so that the first merge in Flush is not counted among those the edits cause.
    const uint64_t merges = batcher.merges();

    // The batcher is not told about any of these edits; Refresh has to notice them by itself. One
    // edit is made per refresh, so each kind of change is proved alone.
    a->material().color = {0, 1, 0, 1};
    EXPECT_TRUE(RefreshAll()) << "colour";
    b->transform().SetPosition({3, 5, 1});
    EXPECT_TRUE(RefreshAll()) << "place";
    b->mesh = MeshBuilder::Sphere();
    EXPECT_TRUE(RefreshAll()) << "mesh";
    b->gameObject().SetLayer(9);
    EXPECT_TRUE(RefreshAll()) << "layer";
    // One merge per edit, even for the layer change that leaves two batches behind: the counter
    // does not count batches.
    EXPECT_EQ(batcher.merges(), merges + 4);
    EXPECT_EQ(Batches(), 2u) << "the layer change split the cell's batch";

    b->isStatic = false;
    EXPECT_TRUE(RefreshAll());
    ASSERT_EQ(leaving.size(), 1u) << "no longer static: handed back to draw on its own";
    EXPECT_EQ(leaving[0], b);
    // Only the first wall is removed by hand. A size of zero after the flush therefore also shows
    // that the refresh had already let go of the second one.
    batcher.Remove(*a);
    batcher.Flush();
    EXPECT_EQ(batcher.size(), 0u);
    EXPECT_EQ(Batches(), 0u);
}

}  // namespace
}  // namespace engine::test

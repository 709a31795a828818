// A player tank's tracks by distance: near the camera its loops of linked pieces are drawn,
// far away its two scrolling belts stand in for them, and off screen the belts are put away
// and the loops rest. Only the drawing changes: the tank drives exactly the same.

#include "LogCapture.h"
#include "VehicleScenes.h"

#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/Static_Track_CS.h"
#include "vehicle/Track_LOD_Control_CS.h"
#include "vehicle/Track_Scroll_CS.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Key;
using Halvard::Gearwork::MainBody_Setting_CS;
using Halvard::Gearwork::Static_Track_CS;
using Halvard::Gearwork::Track_LOD_Control_CS;
using Halvard::Gearwork::Track_Scroll_CS;
using vehicle_scenes::OnBody;
using vehicle_scenes::VehicleWorld;

// One PlayerTank00 on flat ground, seen only through a camera of the test's own.
struct LodScene {
    explicit LodScene(const char* name = "PlayerTank00") {
        scene.Ground();
        tank = &scene.PlayerTank(name, {0.0f, 0.7f, 0.0f}, 0.0f);
        std::vector<engine::Camera*> cameras;
        tank->GetComponentsInChildren(cameras, true);
        for (engine::Camera* camera : cameras) {
            camera->gameObject().SetTag("Untagged");
            camera->gameObject().SetActive(false);
        }
        eye = &scene.world->CreateObject("Main Camera");
        eye->SetTag("MainCamera");
        eye->AddComponent<engine::Camera>();
        std::vector<Static_Track_CS*> all;
        tank->GetComponentsInChildren(all);
        for (Static_Track_CS* t : all) {
            if (t->Type == 9) {
                parent = t;
            } else {
                pieces.push_back(t);
            }
        }
        for (const char* side : {"L", "R"}) {
            belts.push_back(&tank->transform()
                                 .Find(std::string("MainBody/Scroll_Track_") + side)
                                 ->gameObject());
        }
    }

    engine::Transform& Hull() {
        return tank->transform().Find("MainBody")->gameObject().transform();
    }

    // The camera `distance` units out on the tank's left, a little above, looking at it (or
    // straight away from it).
    void Look(float distance, bool away = false) {
        const glm::vec3 at = Hull().position();
        const glm::vec3 from = at + glm::normalize(glm::vec3(-1.0f, 0.25f, 0.3f)) * distance;
        eye->transform().SetPositionAndRotation(
            from, engine::math::LookRotation(away ? from - at : at - from));
    }

    // The tank as it was before it had belts: its loops drawn at every distance.
    void WithoutBelts() {
        for (engine::GameObject* belt : belts) {
            belt->SetActive(false);
        }
        parent->GetComponent<Track_LOD_Control_CS>()->SetEnabled(false);
        for (Static_Track_CS* piece : pieces) {
            piece->GetComponent<engine::MeshRenderer>()->lodDistance = 0.0f;
        }
    }

    int VisiblePieces() {
        int count = 0;
        for (Static_Track_CS* piece : pieces) {
            count += piece->GetComponent<engine::MeshRenderer>()->isVisible() ? 1 : 0;
        }
        return count;
    }
    int VisibleBelts() {
        int count = 0;
        for (engine::GameObject* belt : belts) {
            if (belt->activeSelf() && belt->GetComponent<engine::MeshRenderer>()->isVisible()) {
                ++count;
            }
        }
        return count;
    }
    bool Visible() { return OnBody<MainBody_Setting_CS>(*tank).visibleFlag; }

    LogCapture log;
    VehicleWorld scene{5};
    engine::GameObject* tank = nullptr;
    engine::GameObject* eye = nullptr;
    Static_Track_CS* parent = nullptr;
    std::vector<Static_Track_CS*> pieces;
    std::vector<engine::GameObject*> belts;
};

TEST(TrackDistanceTest, NearTheLinkedPiecesAreDrawnFarTheBeltsAndOffScreenTheBeltsAreAway) {
    LodScene s;
    ASSERT_NE(s.parent, nullptr);
    ASSERT_EQ(s.pieces.size(), 2u * static_cast<size_t>(s.parent->Pieces_Count));
    // Each belt is scrolled by a road wheel of its own side.
    for (size_t i = 0; i < 2; ++i) {
        const auto* scroll = s.belts[i]->GetComponent<Track_Scroll_CS>();
        ASSERT_NE(scroll, nullptr);
        ASSERT_TRUE(scroll->Reference_Wheel);
        EXPECT_EQ(scroll->Direction, static_cast<int>(i));
    }
    struct Case {
        float distance;
        bool belts;
    };
    // Round trips both ways: the switch holds no state of its own.
    for (const Case c : {Case{12.0f, false}, Case{90.0f, true}, Case{25.0f, false},
                         Case{60.0f, true}, Case{12.0f, false}}) {
        SCOPED_TRACE(c.distance);
        s.Look(c.distance);
        s.scene.Frames(3);
        EXPECT_TRUE(s.Visible());
        EXPECT_EQ(s.VisibleBelts(), c.belts ? 2 : 0);
        EXPECT_EQ(s.VisiblePieces(), c.belts ? 0 : static_cast<int>(s.pieces.size()));
    }

    // Far away the loops keep running while only the belts show; the belts scroll too.
    s.Look(90.0f);
    s.scene.Frames(2);
    const float rate = s.parent->Rate_L;
    const float offsets[2] = {s.belts[0]->GetComponent<Track_Scroll_CS>()->offsetX,
                              s.belts[1]->GetComponent<Track_Scroll_CS>()->offsetX};
    s.scene.Keys({Key::W}, true);
    for (int i = 0; i < 60; ++i) {
        s.Look(90.0f);
        s.scene.Frames(1);
    }
    EXPECT_NE(s.parent->Rate_L, rate);
    // Both treads run the same way as the tank drives ahead, as the enemies' belts do.
    EXPECT_GT(s.belts[0]->GetComponent<Track_Scroll_CS>()->offsetX, offsets[0] + 0.5f);
    EXPECT_GT(s.belts[1]->GetComponent<Track_Scroll_CS>()->offsetX, offsets[1] + 0.5f);

    // Looking away: nothing of the tank is seen, its belts are put away and its loops rest.
    s.Look(90.0f, true);
    s.scene.Frames(3);
    EXPECT_FALSE(s.Visible());
    EXPECT_FALSE(s.belts[0]->activeSelf());
    EXPECT_FALSE(s.belts[1]->activeSelf());
    EXPECT_EQ(s.VisiblePieces(), 0);
    const float resting = s.parent->Rate_L;
    s.scene.Seconds(0.5f);
    EXPECT_EQ(s.parent->Rate_L, resting);

    // Seen again from afar, the belts are back; from near, the pieces.
    s.Look(70.0f);
    s.scene.Frames(3);
    EXPECT_EQ(s.VisibleBelts(), 2);
    EXPECT_EQ(s.VisiblePieces(), 0);
    s.Look(12.0f);
    s.scene.Frames(3);
    EXPECT_EQ(s.VisibleBelts(), 0);
    EXPECT_EQ(s.VisiblePieces(), static_cast<int>(s.pieces.size()));
    EXPECT_EQ(s.log.CountLevel(engine::LogLevel::Error), 0);
    for (const std::string& line : s.log.Warnings()) {
        EXPECT_EQ(line.find("Reference Wheel"), std::string::npos) << line;
    }
}

// Where a tank ended a drive: its hull, its loops and the game's random source.
struct Outcome {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float rateL = 0.0f;
    float rateR = 0.0f;
    engine::Random::State random{};
    std::vector<glm::vec3> pieces;
    int belts = 0;
};

enum class Shown { Near, Far, WithoutBelts };

// Drives ahead for two seconds, then pivots for two, with the camera held at its distance.
Outcome Drive(Shown shown) {
    LodScene s;
    if (shown == Shown::WithoutBelts) {
        s.WithoutBelts();
    }
    const float distance = shown == Shown::Far ? 90.0f : 12.0f;
    s.Look(distance);
    s.scene.Seconds(1.0f);
    s.scene.Keys({Key::W}, true);
    for (int frame = 0; frame < 240; ++frame) {
        if (frame == 120) {
            s.scene.Keys({Key::D}, true);
        }
        s.Look(distance);
        s.scene.Frames(1);
        EXPECT_TRUE(s.Visible());
    }
    Outcome out;
    out.position = s.Hull().position();
    out.rotation = s.Hull().rotation();
    out.rateL = s.parent->Rate_L;
    out.rateR = s.parent->Rate_R;
    out.random = s.scene.world->random().state();
    for (const Static_Track_CS* piece : s.pieces) {
        out.pieces.push_back(piece->transform().position());
    }
    out.belts = s.VisibleBelts();
    return out;
}

TEST(TrackDistanceTest, TheTankDrivesTheSameWhicheverTrackIsDrawnAndAsWithoutBelts) {
    const Outcome near = Drive(Shown::Near);
    EXPECT_EQ(near.belts, 0);
    EXPECT_GT(glm::length(near.position), 2.0f);
    for (const Shown shown : {Shown::Far, Shown::WithoutBelts}) {
        SCOPED_TRACE(static_cast<int>(shown));
        const Outcome other = Drive(shown);
        EXPECT_EQ(other.belts, shown == Shown::Far ? 2 : 0);
        EXPECT_EQ(other.position, near.position);
        EXPECT_EQ(other.rotation, near.rotation);
        EXPECT_EQ(other.rateL, near.rateL);
        EXPECT_EQ(other.rateR, near.rateR);
        EXPECT_EQ(other.random, near.random);
        EXPECT_EQ(other.pieces, near.pieces);
    }
}

}  // namespace

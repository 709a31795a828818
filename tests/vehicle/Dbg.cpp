/*
 * Drives a tank uphill on the test map and prints how its wheels, hull and drive controller
 * behave; it asserts nothing, so the output has to be read. A coarse grid of downward rays looks
 * for moderately sloping terrain. At up to two such places a tank is set facing uphill, settles
 * for 1.5 s and drives for 3 s with W held. The environment variable TANK names another tank, and
 * setting NOSTAB disables the stabilizers for comparison.
 */
#include "VehicleScenes.h"
#include "core/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/TerrainCollider.h"
#include <gtest/gtest.h>
TEST(Dbg, X) {
    int tried = 0;
    const char* name = std::getenv("TANK") ? std::getenv("TANK") : "PlayerTank05";
    // Both loops test the count, since ending the inner one alone would let the next row go on.
    // Each probed point gets its own world, so nothing of the first tank carries over to the
    // second.
    for (float z = -180; z <= 180 && tried < 2; z += 24) for (float x = -180; x <= 180 && tried < 2; x += 24) {
        vehicle_scenes::VehicleWorld scene(11);
        scene.Map();
        scene.Frames(1);
        engine::RaycastHit hit;
        if (!scene.physics->Raycast({x,200,z},{0,-1,0},hit,400, Layers::Mask(Layers::Default))) continue;
        if (!hit.collider->gameObject().GetComponent<engine::TerrainCollider>()) continue;
        float a = std::acos(hit.normal.y)*57.3f;
        // In degrees: a normal with y = 0.97 gives about 14 and is taken, while level ground gives
        // 0 and is passed over.
        if (a < 8 || a > 18) continue;
        ++tried;
        // The normal's horizontal part points downhill, so its negation is the uphill heading.
        float yaw = std::atan2(-hit.normal.x, -hit.normal.z) * 57.3f;
        engine::GameObject& tank = scene.PlayerTank(name, hit.point + hit.normal*1.3f, yaw);
        auto& hull = tank.transform().Find("MainBody")->gameObject().transform();
        // The tilt multiplies from the left, so it acts in world space after the yaw and lays the
        // hull parallel to the slope.
        hull.SetRotation(engine::math::FromToRotation({0,1,0}, hit.normal) * hull.rotation());
        if (std::getenv("NOSTAB")) { std::vector<Halvard::Gearwork::Stabilizer_CS*> st; tank.GetComponentsInChildren(st); for (auto* q : st) q->SetEnabled(false); }
        for (int q = 0; q < 6; ++q) { scene.Seconds(0.25f); auto& x = vehicle_scenes::At<engine::Rigidbody>(tank, "MainBody/RoadWheels/RoadWheel_L5"); glm::vec3 lp = hull.InverseTransformPoint(x.position()); printf("   rest L5 v=%.3f local=(%.3f %.3f %.3f) scale=%.2f\n", glm::length(x.velocity()), lp.x, lp.y, lp.z, x.transform().localScale().x); }
        // Taken after settling, so the climb printed at the end leaves out the drop after
        // placement.
        float y0 = hull.position().y;
        scene.Keys({engine::Key::W}, true);
        for (int q = 0; q < 6; ++q) {
            scene.Seconds(0.5f);
            std::vector<engine::SphereCollider*> ws; tank.GetComponentsInChildren(ws);
            int touching = 0; std::string names;
            std::vector<engine::Collider*> out;
            // The 3 cm margin counts a wheel hovering just above the ground as touching.
            for (auto* w : ws) { scene.physics->OverlapSphere(w->transform().position(), w->radius() + 0.03f, Layers::Mask(Layers::Default), out, false); if (!out.empty()) { ++touching; names += w->gameObject().name().substr(0, 3) + w->gameObject().name().back(); names += " "; } }
            // hull: boxes overlap test via the hull's plates' lowest corner points
            std::vector<engine::BoxCollider*> bs; tank.GetComponentsInChildren(bs);
            int plates = 0;
            for (auto* b : bs) { if (b->isTrigger()) continue; auto bd = b->bounds(); scene.physics->OverlapSphere(bd.center - glm::vec3(0, bd.extents.y, 0), 0.05f, Layers::Mask(Layers::Default), out, false); plates += !out.empty(); }
            auto& dr = vehicle_scenes::OnBody<Halvard::Gearwork::Drive_Control_CS>(tank);
            auto& rw = vehicle_scenes::At<engine::Rigidbody>(tank, "MainBody/RoadWheels/RoadWheel_L2");
            auto& hb = vehicle_scenes::OnBody<engine::Rigidbody>(tank);
            // Spin is signed and taken about the part's own up axis, to be read against its cap.
            for (const char* nm : {"MainBody/RoadWheels/RoadWheel_R2", "MainBody/RoadWheels/Sprocket_L", "MainBody/RoadWheels/Idler_L", "MainBody/RoadWheels/RoadWheel_L5", "MainBody/RoadWheels/RoadWheel_L0"}) { auto& x = vehicle_scenes::At<engine::Rigidbody>(tank, nm); printf("      %s spin=%.2f cap=%.2f v=%.2f\n", nm, glm::dot(x.angularVelocity(), x.transform().up()), x.maxAngularVelocity(), glm::length(x.velocity())); }
            printf("      hull w=(%.2f %.2f %.2f)\n", hb.angularVelocity().x, hb.angularVelocity().y, hb.angularVelocity().z);
            { std::vector<engine::SphereCollider*> ws; tank.GetComponentsInChildren(ws); float worst = 0; std::string wn; for (auto* w : ws) { if (w->gameObject().name().find("Wheel") == std::string::npos && w->gameObject().name().find("Spro")==std::string::npos && w->gameObject().name().find("Idl")==std::string::npos) continue; auto* par = w->transform().parent(); (void)par; auto* j = w->gameObject().GetComponent<engine::HingeJoint>(); if (!j) continue; /* anchor error: wheel pos vs hull expectation via template not known; use local pos drift vs initial  */ } (void)worst; (void)wn; }
            // cons is the constraint mask as a number; 42 is the value DriveControlTest.cpp
            // expects with the parking brake on.
            printf("   q=%d touching wheels %d plates %d stop=%d pb=%d L=%.2f R=%.2f Lin=%.2f spin=%.2f cap=%.2f cons=%d v=%.2f\n", q, touching, plates, dr.Stop_Flag, dr.Parking_Brake, dr.L_Speed_Rate, dr.R_Speed_Rate, dr.L_Input_Rate, glm::dot(rw.angularVelocity(), rw.transform().up()), rw.maxAngularVelocity(), (int)hb.constraints(), glm::length(hb.velocity()));
        }
        auto& rb = vehicle_scenes::OnBody<engine::Rigidbody>(tank);
        // The dot product keeps the sign, so a tank sliding back down shows a negative speed.
        printf("at %.0f %.0f slope %.1f climbed=%.2f speed=%.2f\n", x, z, a, hull.position().y - y0, glm::dot(rb.velocity(), hull.forward()));
    }
}

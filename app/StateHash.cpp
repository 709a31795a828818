/*
 * Folds the state of a world into one 64-bit number by feeding values, byte by byte, into a
 * running hash. Of takes the clock and random state first, then the components it knows, then the
 * stored coins; Text prints the result. The order of the Add calls is part of the hash, so adding,
 * dropping or moving one makes earlier hashes useless for comparison.
 */
#include "StateHash.h"

#include "battle/ScoreManager.h"
#include "combat/SimpleTankStatus.h"
#include "core/Constants.h"
#include "core/DataManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

#include <cstdio>
#include <cstring>

namespace {

// FNV-1a over the bytes of each value.
class Hasher {
  public:
    // T must be plain data without padding, whose bytes are not fixed. 0.0 and -0.0 hash
    // differently.
    template <class T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            hash_ = (hash_ ^ b) * 0x100000001b3ull;
        }
    }
    void AddPose(const engine::Transform& t) {
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        Add(p.x);
        Add(p.y);
        Add(p.z);
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

uint64_t StateHash::Of(engine::World& world) {
    Hasher h;
    const engine::Time& time = world.time();
    h.Add(time.frameCount());
    h.Add(time.fixedStepCount());
    h.Add(time.timeAsDouble());
    for (uint32_t word : world.random().state()) {
        h.Add(word);
    }
    // In stage order, which is the same in every run of the same input.
    world.ForEachComponent([&h](engine::Component& component) {
        if (const auto* tank = dynamic_cast<const SimpleTankStatus*>(&component)) {
            h.Add(tank->currentHP);
            h.Add(tank->isAlive);
            h.AddPose(tank->transform());
            // A tank whose body is gone adds no second pose.
            if (const engine::GameObject* body = tank->mainBody.get()) {
                h.AddPose(body->transform());
            }
        } else if (const auto* score = dynamic_cast<const ScoreManager*>(&component)) {
            h.Add(score->allDamage);
            h.Add(score->killCount);
            h.Add(score->score);
        } else if (const auto* wallet = dynamic_cast<const DataManager*>(&component)) {
            h.Add(wallet->allCoins);
        }
    });
    // Hashed besides the wallet's own count, so a difference in either shows.
    h.Add(world.prefs().GetInt(Constants::Coins, 0));
    return h.value();
}

std::string StateHash::Text(uint64_t hash) {
    // Sixteen digits and the closing null. Leading zeros are kept: 0x2a gives 000000000000002a.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

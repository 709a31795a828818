#pragma once

#include <string>

namespace engine::ads {

/// The reward a rewarded ad grants once watched: its kind and amount as the ad unit is set up.
struct Reward {
    std::string type;
    double amount = 0.0;
};

}  // namespace engine::ads

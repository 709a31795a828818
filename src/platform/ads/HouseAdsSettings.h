#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::ads {

/// How the house-ads service behaves: how long starting and loading take, which loads fill,
/// what an unfilled load reports, how long its pages run, and where its promotions come from.
/// The command line changes them with `--ads key=value[,key=value...]`.
struct HouseAdsSettings {
    /// Which loads end with an ad.
    enum class Fill { Always, Never, EveryNth };
    /// The error an unfilled load reports.
    enum class Failure { NoFill, Network, Internal };

    /// Seconds from Initialize to its completion (real time).
    double initTime = 0.5;
    /// Seconds a load takes to end, loaded or failed (real time).
    double latency = 1.0;
    Fill fill = Fill::Always;
    /// For EveryNth: the Nth, 2Nth... load of each ad unit fills.
    int fillEvery = 2;
    Failure failure = Failure::NoFill;
    /// Seconds a rewarded video runs before the reward is earned.
    double videoSeconds = 15.0;
    /// Seconds before an interstitial can be closed.
    double closeAfter = 3.0;
    /// The reward a watched video grants.
    std::string rewardType = "coins";
    double rewardAmount = 5000.0;

    /// A JSON file listing the products interstitials promote; empty: a generic page.
    std::filesystem::path productFeed;
    /// The array of products in that file and the fields of a product's name and price.
    std::string productList = "tanks";
    std::string productName = "name";
    std::string productPrice = "price";

    /// Applies "key=value,key=value" (keys: init, latency, fill = always | never | N,
    /// error = no-fill | network | internal, video, close-after, reward). False, with
    /// `error` naming the key and the reason, when something does not fit; earlier pairs
    /// stay applied.
    bool Apply(std::string_view option, std::string& error);
    /// One line describing the settings, for logs.
    std::string Describe() const;
};

}  // namespace engine::ads

/*
 * Turns an option string such as "latency=2,fill=3" into settings and describes them in a line of
 * text. Apply works through the pairs from left to right, writing straight into the fields, and
 * stops at the first one that does not fit. The two number readers write their output only on
 * success, so a rejected value leaves its field as it was.
 */
#include "platform/ads/HouseAdsSettings.h"

#include "platform/core/CharConv.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace engine::ads {

namespace {

// Strips spaces and tabs only. The result is a view into the caller's text, empty when the text is
// all blanks.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// A finite number in [lo, hi] written in full (no trailing characters).
bool ReadSeconds(std::string_view text, double lo, double hi, double& out) {
    double value = 0.0;
    const auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
    // The end check rejects "2s", where parsing stops at the "s". NaN needs its own test because
    // it compares false with both bounds and would pass the range check.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < lo || value > hi) {
        return false;
    }
    out = value;
    return true;
}

// Whole numbers only: "2.5" stops at the point and is refused, as is a number too large for int.
bool ReadCount(std::string_view text, int lo, int hi, int& out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

bool HouseAdsSettings::Apply(std::string_view option, std::string& error) {
    while (!option.empty()) {
        const size_t comma = option.find(',');
        const std::string_view pair = Trim(option.substr(0, comma));
        // Without a further comma the remainder becomes empty, which ends the loop after this
        // pair.
        option = comma == std::string_view::npos ? std::string_view() : option.substr(comma + 1);
        // Empty pairs are tolerated, so a doubled or trailing comma is no error.
        if (pair.empty()) {
            continue;
        }
        // The first "=" splits the pair; later ones stay in the value.
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos) {
            error = fmt::format("'{}' is not key=value", pair);
            return false;
        }
        const std::string_view key = Trim(pair.substr(0, eq));
        const std::string_view value = Trim(pair.substr(eq + 1));
        bool ok = true;
        std::string expected;
        if (key == "init") {
            ok = ReadSeconds(value, 0.0, 60.0, initTime);
            expected = "seconds from 0 to 60";
        } else if (key == "latency") {
            ok = ReadSeconds(value, 0.0, 60.0, latency);
            expected = "seconds from 0 to 60";
        } else if (key == "video") {
            ok = ReadSeconds(value, 0.5, 600.0, videoSeconds);
            expected = "seconds from 0.5 to 600";
        } else if (key == "close-after") {
            ok = ReadSeconds(value, 0.0, 60.0, closeAfter);
            expected = "seconds from 0 to 60";
        } else if (key == "reward") {
            // Not a time: the reader serves here as a plain range-checked number parser.
            ok = ReadSeconds(value, 0.0, 1e9, rewardAmount);
            expected = "an amount from 0 to 1e9";
        } else if (key == "fill") {
            expected = "always, never or a count N from 1 to 1000 (every Nth load fills)";
            if (value == "always") {
                fill = Fill::Always;
            } else if (value == "never") {
                fill = Fill::Never;
            } else {
                std::string_view count = value;
                // Both "3" and "every3" are accepted. A bare "every" leaves no digits and fails in
                // ReadCount.
                if (count.substr(0, 5) == "every") {
                    count.remove_prefix(5);
                }
                ok = ReadCount(count, 1, 1000, fillEvery);
                if (ok) {
                    // A count of 1 means each load fills, so it is stored as Always. The mode
                    // changes only once the count is known to be good.
                    fill = fillEvery == 1 ? Fill::Always : Fill::EveryNth;
                }
            }
        } else if (key == "error") {
            expected = "no-fill, network or internal";
            if (value == "no-fill") {
                failure = Failure::NoFill;
            } else if (value == "network") {
                failure = Failure::Network;
            } else if (value == "internal") {
                failure = Failure::Internal;
            } else {
                ok = false;
            }
        } else {
            error = fmt::format(
                "unknown ads setting '{}' (init, latency, fill, error, video, close-after, "
                "reward)",
                key);
            return false;
        }
        if (!ok) {
            error = fmt::format("ads setting {}={}: expected {}", key, value, expected);
            return false;
        }
    }
    return true;
}

std::string HouseAdsSettings::Describe() const {
    // fillEvery is mentioned only for EveryNth, since the other modes do not use it.
    const std::string fillText = fill == Fill::Always  ? "always"
                                 : fill == Fill::Never ? "never"
                                                       : fmt::format("every {}th load", fillEvery);
    return fmt::format("fill {}, load {} s, video {} s, interstitial closable after {} s", fillText,
                       latency, videoSeconds, closeAfter);
}

}  // namespace engine::ads

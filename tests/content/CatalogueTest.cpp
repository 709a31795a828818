/*
 * Reads the tank catalogue from its JSON file and cross-checks it against itself, without building
 * a world. Each player tank repeats its figures in one comma-separated text record, and the test
 * splits that record and compares it with the numeric values beside it. Enemies are compared only
 * with their predecessor in the list.
 */
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

engine::Value Load() {
    std::string error;
    auto value =
        engine::Json::ParseFile(std::filesystem::path(TB_TEST_ASSETS) / "tanks.json", error);
    EXPECT_TRUE(value) << error;
    // A file that cannot be parsed gives an empty value, and the caller's check for an object then
    // stops the test.
    return value ? *value : engine::Value();
}

std::vector<std::string> Split(const std::string& record) {
    std::vector<std::string> fields;
    std::stringstream in(record);
    // Empty fields in the middle are kept, but one after a final comma is not: "a,b," gives two
    // fields.
    for (std::string field; std::getline(in, field, ',');) {
        fields.push_back(field);
    }
    return fields;
}

int Int(const engine::Value& v, const char* key) {
    // The key must exist. Fractions are cut off, not rounded.
    return static_cast<int>(v.Find(key)->asNumber());
}

// The menu, the upgrade panel and the battle all read the catalogue: ids in order, prices
// rising, each upgrade record of eight fields telling the same figures as the tank's own
// values, and enemies that get stronger down the list.
TEST(CatalogueTest, TanksAndTheirRecordsAgree) {
    const engine::Value catalogue = Load();
    ASSERT_TRUE(catalogue.isObject());
    const auto& tanks = catalogue.Find("tanks")->asArray();
    ASSERT_GE(tanks.size(), 12u);
    // Below zero, so that the first tank may be free.
    int previousPrice = -1;
    int highExplosive = 0;
    for (size_t id = 0; id < tanks.size(); ++id) {
        const engine::Value& t = tanks[id];
        SCOPED_TRACE(t.Find("name")->asString());
        EXPECT_EQ(Int(t, "id"), static_cast<int>(id));
        EXPECT_GT(Int(t, "price"), previousPrice);
        previousPrice = Int(t, "price");
        EXPECT_FALSE(t.Find("name")->asString().empty());

        const auto fields = Split(t.Find("properties")->asString());
        ASSERT_EQ(fields.size(), 8u);
        // Turning the text into a number and back must give the same text, which rejects "07",
        // "+7" or "7 mm". The last two fields carry units and are compared as text below.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(std::to_string(std::stoi(fields[i])), fields[i]) << "field " << i;
        }
        const engine::Value& shell = *t.Find("shell");
        const engine::Value& armour = *t.Find("armour");
        const bool he = shell.Find("kind")->asString() == "HE";
        highExplosive += he;
        EXPECT_EQ(std::stoi(fields[1]), Int(t, "hp"));
        // Rounds per minute, rounded to the nearest whole number: a reload of 8 seconds gives 7.5
        // and so 8.
        EXPECT_EQ(std::stoi(fields[2]),
                  static_cast<int>(std::lround(60.0 / t.Find("reloadTime")->asNumber())));
        EXPECT_EQ(std::stoi(fields[4]), Int(shell, "damage"));
        EXPECT_EQ(std::stoi(fields[5]), he ? 0 : Int(shell, "penetration"));
        EXPECT_EQ(fields[6], std::to_string(Int(armour, "front")) + "/" +
                                 std::to_string(Int(armour, "side")) + "/" +
                                 std::to_string(Int(armour, "rear")) + " mm");
        EXPECT_EQ(fields[7], std::to_string(Int(armour, "turretFront")) + "/" +
                                 std::to_string(Int(armour, "turretSide")) + " mm");
    }
    EXPECT_GE(highExplosive, 1);

    const auto& enemies = catalogue.Find("enemies")->asArray();
    ASSERT_GE(enemies.size(), 5u);
    for (size_t i = 1; i < enemies.size(); ++i) {
        EXPECT_GT(Int(enemies[i], "hp"), Int(enemies[i - 1], "hp")) << i;
        EXPECT_GT(Int(*enemies[i].Find("armour"), "front"),
                  Int(*enemies[i - 1].Find("armour"), "front"))
            << i;
    }
}

}  // namespace

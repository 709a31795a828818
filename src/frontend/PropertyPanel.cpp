/*
 * Fills the upgrade panel from the selected tank's comma-separated record and its stored upgrade
 * levels. Each time the panel is enabled, InitShow splits the record, takes the upgrade price and
 * the fixed figures from it, and ends in UpdateShow, which draws the three upgradable rows. A
 * click goes through Buy, which charges the wallet, stores the new level and calls UpdateShow
 * again. UpdateShow re-reads the tank id but not baseUpgradePrice, so InitShow has to run after a
 * change of tank.
 */
#include "frontend/PropertyPanel.h"

#include "core/Constants.h"
#include "core/DataManager.h"
#include "core/GameRoot.h"
#include "frontend/TankSelect.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <charconv>

namespace {

// Looks for a child named "Text" under the button. The result is null without a button, such a
// child or a text component on it, and callers have to check for that.
engine::Text* PriceLabel(const engine::Ref<engine::Button>& button) {
    if (!button) {
        return nullptr;
    }
    engine::Transform* child = button->transform().Find("Text");
    return child != nullptr ? child->gameObject().GetComponent<engine::Text>() : nullptr;
}

void Show(const engine::Ref<engine::Text>& label, std::string text) {
    if (label) {
        label->SetText(std::move(text));
    }
}

}  // namespace

void PropertyPanel::Awake() {
    engine::MenuFocus::Mark(gameObject(), hpUpgradeButton.get());
    // Looked up once and kept as plain pointers, so the labels must live as long as the panel uses
    // them.
    hpUpgradePriceText = PriceLabel(hpUpgradeButton);
    reloadUpgradePriceText = PriceLabel(reloadUpgradeButton);
    engineUpgradePriceText = PriceLabel(engineUpgradeButton);
    if (hpUpgradeButton) {
        hpUpgradeButton->onClick.Subscribe(*this, [this] { OnUpgradeHpClick(); });
    }
    if (reloadUpgradeButton) {
        reloadUpgradeButton->onClick.Subscribe(*this, [this] { OnUpgradeReloadClick(); });
    }
    if (engineUpgradeButton) {
        engineUpgradeButton->onClick.Subscribe(*this, [this] { OnUpgradeEngineClick(); });
    }
}

void PropertyPanel::OnEnable() {
    InitShow();
}

std::string PropertyPanel::Range(int value) {
    // Fractions are dropped towards zero: 150 gives 112-187.
    const auto low = static_cast<long long>(static_cast<double>(value) * 0.75);
    // The wide type matters for large values: 125 % of 2000000000 is 2500000000, which a 32-bit
    // int cannot hold.
    const auto high = static_cast<long long>(static_cast<double>(value) * 1.25);
    return std::to_string(low) + "-" + std::to_string(high);
}

// Cuts the tank's record at its commas into fields_. Clearing first means that a missing
// TankSelect or an id out of range leaves no fields from the tank shown before. Empty parts are
// kept so that positions hold: "120,,7" gives "120", "" and "7".
void PropertyPanel::Split(int id) {
    fields_.clear();
    const TankSelect* select = tankSelect.get();
    if (select == nullptr || id < 0 || static_cast<size_t>(id) >= select->tankProperties.size()) {
        return;
    }
    const std::string& record = select->tankProperties[static_cast<size_t>(id)];
    size_t start = 0;
    for (;;) {
        const size_t comma = record.find(',', start);
        // At the last field comma is npos; the count is then larger than what remains, and substr
        // stops at the end of the record.
        fields_.push_back(record.substr(start, comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // A short record is reported but still shown. Field 0 is the upgrade price, 1 to 3 the base
    // hit points, rate of fire and engine power, 4 damage, 5 penetration, 6 hull armour and 7
    // turret armour.
    if (fields_.size() < 8) {
        engine::Log::Warning("PropertyPanel: the property record of tank {} has {} of 8 fields", id,
                             fields_.size());
    }
}

int PropertyPanel::Field(size_t index) const {
    // A missing or malformed number reads as 0 rather than stopping the panel.
    if (index >= fields_.size()) {
        return 0;
    }
    const std::string& text = fields_[index];
    size_t begin = text.find_first_not_of(' ');
    int value = 0;
    if (begin != std::string::npos) {
        // from_chars does not skip leading spaces, hence the search above. It stops at the first
        // character that is not part of the number, so " 150mm" reads as 150, while "abc" or a
        // number too big for int leaves value at 0.
        std::from_chars(text.data() + begin, text.data() + text.size(), value);
    }
    return value;
}

void PropertyPanel::InitShow() {
    const TankSelect* select = tankSelect.get();
    if (select == nullptr) {
        return;
    }
    currentID = select->ID;
    // A negative id turns into a huge size_t and fails this test too.
    if (static_cast<size_t>(currentID) < select->tankNames.size()) {
        Show(titleText, select->tankNames[static_cast<size_t>(currentID)]);
    }
    Split(currentID);
    baseUpgradePrice = Field(0);
    Show(damageText, Range(Field(4)));
    Show(penetrationText, Range(Field(5)));
    // Armour is shown as the record's own text, not through Field, so it need not be a number. A
    // missing field blanks the label.
    Show(hullArmorText, fields_.size() > 6 ? fields_[6] : std::string());
    Show(turretArmorText, fields_.size() > 7 ? fields_[7] : std::string());
    UpdateShow();
}

void PropertyPanel::UpdateShow() {
    const TankSelect* select = tankSelect.get();
    if (select == nullptr) {
        return;
    }
    currentID = select->ID;
    if (static_cast<size_t>(currentID) < select->tankNames.size()) {
        Show(titleText, select->tankNames[static_cast<size_t>(currentID)]);
    }
    Split(currentID);
    const bool owned = prefs().GetInt(Constants::PerTank(Constants::Tank, currentID), 0) != 0;
    const std::string price = std::to_string(baseUpgradePrice);
    // The row order is fixed: row i takes its base figure from record field i + 1, and the figure
    // formula below is chosen by i. Moving a row means changing both.
    const Upgrade upgrades[3] = {
        {Constants::HpLevel, &hpLevelSlider, &hpUpgradeButton, &hpUpgradePriceText, &hpText},
        {Constants::ReloadLevel, &reloadLevelSlider, &reloadUpgradeButton, &reloadUpgradePriceText,
         &rateOfFireText},
        {Constants::SpeedLevel, &engineLevelSlider, &engineUpgradeButton, &engineUpgradePriceText,
         &enginePowerText},
    };
    for (int i = 0; i < 3; ++i) {
        const Upgrade& u = upgrades[i];
        engine::Button* button = u.button->get();
        engine::Slider* slider = u.slider->get();
        engine::Text* priceText = *u.priceText;
        if (!owned) {
            // Not bought: base figures, empty bars, the price on disabled buttons.
            if (button != nullptr) {
                button->SetInteractable(false);
            }
            if (slider != nullptr) {
                slider->SetValue(0.0f);
            }
            Show(*u.figure, std::to_string(Field(1 + static_cast<size_t>(i))));
            if (priceText != nullptr) {
                priceText->SetText(price);
            }
            continue;
        }
        if (button != nullptr) {
            // Needed because the button may still be disabled from a tank that was not owned or
            // was fully upgraded.
            button->SetInteractable(true);
        }
        const int level = prefs().GetInt(Constants::PerTank(u.key, currentID), 0);
        // Level 5 is the top; a stored value past it (never written by the game) reads so too.
        if (level >= kMaxLevel) {
            if (button != nullptr) {
                button->SetInteractable(false);
            }
            if (priceText != nullptr) {
                priceText->SetText("MAX");
            }
        } else if (priceText != nullptr) {
            priceText->SetText(price);
        }
        if (slider != nullptr) {
            slider->SetValue(static_cast<float>(level));
        }
        const int base = Field(1 + static_cast<size_t>(i));
        // At level 3, base hit points of 1200 show as 1500, a base rate of fire of 6 as 12, and a
        // base engine power of 500 as 800.
        const int figure = i == 0   ? level * 100 + base
                           : i == 1 ? base + 2 * level
                                    : base + 100 * level;
        Show(*u.figure, std::to_string(figure));
    }
}

// Buys one level of the upgrade that key names, for the tank and at the price last shown.
void PropertyPanel::Buy(std::string_view key) {
    const int level = prefs().GetInt(Constants::PerTank(key, currentID), 0);
    // The buttons stop at level 5; a call from elsewhere must not charge for nothing either.
    if (level >= kMaxLevel) {
        return;
    }
    DataManager* wallet = GameRoot::Instance != nullptr ? GameRoot::Instance->Data() : nullptr;
    // The level is stored only after the wallet accepts the price; with no wallet or a refused
    // payment nothing changes. A purchase at level 4 stores 5, and UpdateShow then disables the
    // button and shows "MAX".
    if (wallet != nullptr && wallet->Buy(baseUpgradePrice)) {
        prefs().SetInt(Constants::PerTank(key, currentID), level + 1);
        UpdateShow();
    }
}

void PropertyPanel::OnUpgradeHpClick() {
    Buy(Constants::HpLevel);
}

void PropertyPanel::OnUpgradeReloadClick() {
    Buy(Constants::ReloadLevel);
}

void PropertyPanel::OnUpgradeEngineClick() {
    Buy(Constants::SpeedLevel);
}

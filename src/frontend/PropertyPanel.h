#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <string>
#include <string_view>
#include <vector>
#include "frontend/TankSelect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

/// The upgrade panel over the selection screen: the shown tank's armour, damage and
/// penetration ranges, and its hit points, rate of fire and engine power with a level bar
/// and an upgrade button each. An upgrade costs the tank's upgrade price and raises its
/// level by one, up to 5; only owned tanks can be upgraded.
class PropertyPanel : public engine::Component {
  public:
    /// Highest upgrade level.
    static constexpr int kMaxLevel = 5;

    static void DeclareFields(engine::FieldList<PropertyPanel>& f) {
        f("tankSelect", &PropertyPanel::tankSelect)("titleText", &PropertyPanel::titleText)(
            "hullArmorText", &PropertyPanel::hullArmorText)(
            "turretArmorText", &PropertyPanel::turretArmorText)("damageText",
                                                                &PropertyPanel::damageText)(
            "penetrationText", &PropertyPanel::penetrationText)("hpText", &PropertyPanel::hpText)(
            "rateOfFireText", &PropertyPanel::rateOfFireText)("enginePowerText",
                                                              &PropertyPanel::enginePowerText)(
            "hpLevelSlider", &PropertyPanel::hpLevelSlider)("reloadLevelSlider",
                                                            &PropertyPanel::reloadLevelSlider)(
            "engineLevelSlider", &PropertyPanel::engineLevelSlider)(
            "hpUpgradeButton", &PropertyPanel::hpUpgradeButton)(
            "reloadUpgradeButton", &PropertyPanel::reloadUpgradeButton)(
            "engineUpgradeButton", &PropertyPanel::engineUpgradeButton);
        f.Op("OnUpgradeHpClick", &PropertyPanel::OnUpgradeHpClick)
            .Op("OnUpgradeReloadClick", &PropertyPanel::OnUpgradeReloadClick)
            .Op("OnUpgradeEngineClick", &PropertyPanel::OnUpgradeEngineClick);
    }

    /// Source of the shown tank id, names and property records.
    engine::Ref<TankSelect> tankSelect;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> hullArmorText;
    engine::Ref<engine::Text> turretArmorText;
    engine::Ref<engine::Text> damageText;
    engine::Ref<engine::Text> penetrationText;
    engine::Ref<engine::Text> hpText;
    engine::Ref<engine::Text> rateOfFireText;
    engine::Ref<engine::Text> enginePowerText;
    engine::Ref<engine::Slider> hpLevelSlider;
    engine::Ref<engine::Slider> reloadLevelSlider;
    engine::Ref<engine::Slider> engineLevelSlider;
    engine::Ref<engine::Button> hpUpgradeButton;
    engine::Ref<engine::Button> reloadUpgradeButton;
    engine::Ref<engine::Button> engineUpgradeButton;

    /// One upgrade step each.
    void OnUpgradeHpClick();
    void OnUpgradeReloadClick();
    void OnUpgradeEngineClick();

    /// Fills every figure of the shown tank (each time the panel opens).
    void InitShow();
    /// Refreshes the upgradable figures, bars, buttons and prices.
    void UpdateShow();

    /// "75-125" for 100: the integer parts of 75 % and 125 % of a value.
    static std::string Range(int value);

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    struct Upgrade {
        std::string_view key;
        engine::Ref<engine::Slider>* slider;
        engine::Ref<engine::Button>* button;
        engine::Text** priceText;
        engine::Ref<engine::Text>* figure;
    };
    void Split(int id);
    int Field(size_t index) const;
    void Buy(std::string_view key);

    engine::Text* hpUpgradePriceText = nullptr;
    engine::Text* reloadUpgradePriceText = nullptr;
    engine::Text* engineUpgradePriceText = nullptr;
    int baseUpgradePrice = 0;
    int currentID = 0;
    std::vector<std::string> fields_;
};

/*
 * Drives the tank-selection screen: browsing, buying, turning the shown tank and starting the
 * battle. The list ID, the template list and the tanks slots share one index, and browsing fills
 * the new slot before it empties the old one. Ownership lives in the preference store, from which
 * CheckAvailable decides the buttons after each change of tank. The coin label follows the wallet
 * through a subscription held only while the component is enabled. Prepare has to run before tanks
 * is indexed, so the button entry points call it themselves.
 */
#include "frontend/TankSelect.h"

#include "core/Constants.h"
#include "core/DataManager.h"
#include "core/GameRoot.h"
#include "core/PassID.h"
#include "options/Scene_Open_CS.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace {

DataManager* Wallet() {
    return GameRoot::Instance != nullptr ? GameRoot::Instance->Data() : nullptr;
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

}  // namespace

void TankSelect::Start() {
    Prepare();
}

void TankSelect::Prepare() {
    // Once, before the first frame, or earlier when a button is pressed in the very frame
    // the scene opened.
    if (prepared_) {
        return;
    }
    prepared_ = true;
    const int count = static_cast<int>(tankTemplates.size());
    ID = PassID::instance != nullptr ? PassID::instance->selectTankId : 0;
    // A carrier naming a tank the list no longer has falls back to the nearest one.
    ID = count > 0 ? std::clamp(ID, 0, count - 1) : 0;
    // One empty slot per template, so an ID valid for the templates is valid here too; nothing is
    // spawned yet.
    tanks.assign(tankTemplates.size(), nullptr);
}

void TankSelect::OnEnable() {
    DataManager* wallet = Wallet();
    if (wallet == nullptr) {
        return;
    }
    // The balance is shown at once, without counting, since the counter runs only when the wallet
    // reports a change.
    ShowCoins(wallet->GetAllCoins());
    // Released when disabled: the wallet outlives the menu.
    subscription_ =
        wallet->OnCoinsChanged.Subscribe(*this, [this](int coins) { Data_OnCoinsChanged(coins); });
}

void TankSelect::OnDisable() {
    if (DataManager* wallet = Wallet(); wallet != nullptr && subscription_ != 0) {
        wallet->OnCoinsChanged.Unsubscribe(subscription_);
    }
    subscription_ = 0;
    // Stops a count in progress; the next OnEnable shows the full balance anyway.
    counter_.Kill();
}

void TankSelect::ShowCoins(int coins) {
    if (engine::Text* text = totalCoinText.get()) {
        // Written in place, so counting up allocates nothing per step.
        const auto end = fmt::format_to_n(buffer_.data(), buffer_.size() - 1, "{}", coins);
        // The formatter adds no terminator, so the text is cut at the end it returns.
        text->text.assign(buffer_.data(), end.out);
    }
}

// Reads the amount back from the label itself, so a count can start from whatever is on screen.
// Characters other than digits are passed over: "1,250" gives 1250, and a label without digits
// gives 0.
int TankSelect::ShownCoins() const {
    const engine::Text* text = totalCoinText.get();
    if (text == nullptr) {
        return 0;
    }
    long long value = 0;
    bool negative = false;
    for (const char c : text->text) {
        // A minus sign counts only while the value is still 0, so one after a nonzero digit is
        // ignored.
        if (c == '-' && value == 0) {
            negative = true;
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            // The wide type and the cap keep a long run of digits from overflowing the int
            // returned.
            value = std::min<long long>(value * 10 + (c - '0'), INT32_MAX);
        }
    }
    return static_cast<int>(negative ? -value : value);
}

void TankSelect::Data_OnCoinsChanged(int allMoney) {
    // The running count must stop first, or two counts would write the same label. The new one
    // starts from the figure shown: if a count from 1000 to 6000 is at 3000 when the balance
    // becomes 5500, it goes on from 3000 to 5500.
    counter_.Kill();
    counted_ = ShownCoins();
    counter_ = engine::Tweens(world())
                   .Int(
                       *this, [this] { return counted_; },
                       [this](int value) {
                           counted_ = value;
                           ShowCoins(value);
                       },
                       allMoney, 1.0f)
                   .OnComplete([this, allMoney] { ShowCoins(allMoney); });
}

// Fills the slot for this id. An id out of range or without a template returns null and leaves the
// slot alone, so callers check the slot afterwards.
engine::GameObject* TankSelect::Spawn(int id, bool active) {
    const auto index = static_cast<size_t>(id);
    if (index >= tankTemplates.size() || !tankTemplates[index]) {
        return nullptr;
    }
    engine::GameObject* tank =
        world().Instantiate(*tankTemplates[index], transform().position(), transform().rotation());
    if (tank != nullptr && !active) {
        tank->SetActive(false);
    }
    tanks[index] = tank;
    return tank;
}

void TankSelect::StartButtonClicked() {
    Prepare();
    if (tankTemplates.empty()) {
        return;
    }
    const auto index = static_cast<size_t>(ID);
    // A tank already in the slot is shown again rather than spawned a second time.
    if (tanks[index]) {
        tanks[index]->SetActive(true);
    } else {
        Spawn(ID, true);
    }
    UpdateInfo();
    CheckAvailable();
}

void TankSelect::UpdateInfo() {
    const auto index = static_cast<size_t>(ID);
    if (tankNameText && index < tankNames.size()) {
        tankNameText->SetText(tankNames[index]);
    }
    if (tankCostText && index < tankCosts.size()) {
        tankCostText->SetText(std::to_string(tankCosts[index]));
    }
}

void TankSelect::CheckAvailable() {
    engine::PreferenceStore& store = prefs();
    if (ID == 0) {
        // The first tank is always owned.
        SetActive(buyBg, false);
        SetActive(buyButton, false);
        SetActive(startButton, true);
        store.SetInt(Constants::PerTank(Constants::Tank, 0), 1);
        return;
    }
    if (store.GetInt(Constants::PerTank(Constants::Tank, ID), 0) != 0) {
        SetActive(buyBg, false);
        SetActive(buyButton, false);
        SetActive(startButton, true);
        return;
    }
    // Not owned: the battle button is hidden, and the buy button depends on the tank before. With
    // tanks 0 and 1 owned, tank 2 can be bought, while tank 3 shows no buy button.
    SetActive(buyBg, true);
    SetActive(startButton, false);
    // Tanks are bought in list order: only the one after an owned tank has a buy button.
    const bool buyable =
        ID == 1 || store.GetInt(Constants::PerTank(Constants::Tank, ID - 1), 0) != 0;
    SetActive(buyButton, buyable);
}

void TankSelect::Browse(int step) {
    Prepare();
    const int last = static_cast<int>(tankTemplates.size()) - 1;
    const int next = ID + step;
    // Browsing stops at both ends rather than wrapping; an empty list gives last = -1, so every
    // step is refused.
    if (next < 0 || next > last) {
        return;
    }
    ID = next;
    const auto index = static_cast<size_t>(ID);
    if (!tanks[index]) {
        // Spawned inactive, so the new tank isn't active before the old one has been handed over
        // for destruction.
        Spawn(ID, false);
    }
    // The tank shown before goes.
    if (engine::GameObject* previous = tanks[static_cast<size_t>(ID - step)].get()) {
        world().Destroy(*previous);
    }
    // ID - step is the slot just left. The step must not be 0, or this would empty the slot of the
    // tank just chosen.
    tanks[static_cast<size_t>(ID - step)] = nullptr;
    if (tanks[index]) {
        tanks[index]->SetActive(true);
    }
    UpdateInfo();
    CheckAvailable();
}

void TankSelect::NextTank() {
    Browse(1);
}

void TankSelect::PreTank() {
    Browse(-1);
}

void TankSelect::BuyTank() {
    DataManager* wallet = Wallet();
    // A tank without an entry in the price list can't be bought.
    if (wallet == nullptr || static_cast<size_t>(ID) >= tankCosts.size()) {
        return;
    }
    // Buttons and ownership change only when the wallet accepts the price; a refusal leaves both
    // as they were.
    if (wallet->Buy(tankCosts[static_cast<size_t>(ID)])) {
        SetActive(buyBg, false);
        SetActive(buyButton, false);
        SetActive(startButton, true);
        prefs().SetInt(Constants::PerTank(Constants::Tank, ID), 1);
    }
}

void TankSelect::StartGame() {
    if (PassID::instance != nullptr) {
        // An unset toggle counts as off.
        PassID::instance->isNoEnemy = gameModeToggle && gameModeToggle->isOn();
        // Prepare reads this back, so returning from the battle opens on the same tank.
        PassID::instance->selectTankId = ID;
    }
    Halvard::Gearwork::Scene_Open_CS::LoadScene(startButton.get(), world(), "02GameScene");
}

void TankSelect::Update() {
    if (!prepared_) {
        return;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    // Exactly one finger turns the tank; a second touch stops the turning.
    if (input == nullptr || input->touchCount() != 1 || tanks.empty()) {
        return;
    }
    const engine::Touch& touch = input->GetTouch(0);
    engine::GameObject* tank = tanks[static_cast<size_t>(ID)].get();
    if (touch.phase != engine::TouchPhase::Moved || tank == nullptr) {
        return;
    }
    // At least 1, so the division below can't be by zero. On a screen 1080 wide, a 108-pixel move
    // to the right gives 0.1 * -300 = -30 degrees.
    const float width = static_cast<float>(std::max(1, world().screen().width));
    // A swipe across the whole screen turns the tank 300 degrees, against the finger.
    tank->transform().Rotate({0.0f, touch.deltaPosition.x / width * -300.0f, 0.0f},
                             engine::Space::Self);
}

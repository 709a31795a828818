/*
 * Builds and runs a full-screen ad page out of ordinary UI objects. Open creates the root and
 * canvas, stores the service and slot, picks the duration by ad kind and calls the matching build
 * method, which leaves pointers to the widgets that change later. Update then adds real time to
 * elapsed_, reports an earned reward once and calls Refresh, which derives the count-down and the
 * animation from elapsed_ alone. A permitted press of the close button ends the updates and hands
 * the slot and the page's object to the service.
 */
#include "platform/ads/HouseAdPage.h"

#include "platform/ads/HouseAdsService.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::ads {

namespace {

using glm::vec2;
using glm::vec4;

const vec4 kGold{1.0f, 0.80f, 0.22f, 1.0f};
const vec4 kWhite{1.0f};
const vec4 kShadow{0.0f, 0.0f, 0.0f, 0.55f};

// A child element placed like a rect transform (reference units of 1920 x 1080).
GameObject& Node(World& world, GameObject& parent, std::string name, vec2 anchorMin, vec2 anchorMax,
                 vec2 pivot, vec2 position, vec2 size) {
    // Where the anchors coincide, size is the element's own size; where they are apart, it is
    // added to the span between them, so a negative value leaves a margin.
    GameObject& object = world.CreateObject(std::move(name), &parent.transform());
    auto* rect = object.AddComponent<UiRect>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return object;
}

GameObject& Centered(World& world, GameObject& parent, std::string name, vec2 position, vec2 size) {
    return Node(world, parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position,
                size);
}

GameObject& Stretched(World& world, GameObject& parent, std::string name) {
    // Anchors on opposite corners of the parent with no extra size fill it completely.
    return Node(world, parent, std::move(name), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0, 0},
                {0, 0});
}

Panel* AddPanel(GameObject& object, vec4 color, float radius, vec4 gradient = kWhite) {
    auto* panel = object.AddComponent<Panel>();
    panel->color = color;
    panel->cornerRadius = radius;
    panel->gradient = gradient;
    // Decoration ignores touches, so they reach the backdrop or the close button. The close discs
    // turn this back on after the call.
    panel->raycastTarget = false;
    return panel;
}

Text* AddText(GameObject& object, std::string text, int size, vec4 color, bool bold = true) {
    auto* label = object.AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = size;
    label->color = color;
    label->bold = bold;
    label->alignment = TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    label->shadowColor = kShadow;
    // Labels get a soft shadow by default; a caller that wants none overrides the colour
    // afterwards.
    label->shadowOffset = {0.0f, -3.0f};
    return label;
}

Image* AddIcon(GameObject& object, std::string icon, vec4 color) {
    auto* image = object.AddComponent<Image>();
    image->spritePath = std::move(icon);
    image->color = color;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// "12000" as "12 000".
std::string Grouped(int value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits is left: for 12000 that is at index
        // 2, with three to go. The test on i keeps a number such as 120 from starting with a
        // space.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ' ';
        }
        out += digits[i];
    }
    return out;
}

constexpr std::array<const char*, 3> kTaglines = {
    "TWELVE TANKS TO COMMAND", "UPGRADE ARMOUR, GUNS AND ENGINES", "WIN BATTLES, EARN COINS"};

}  // namespace

HouseAdPage& HouseAdPage::Open(World& world, HouseAdsService& service,
                               std::shared_ptr<HouseAdSlot> slot, const HouseAdsSettings& settings,
                               const HouseAdProduct* product) {
    GameObject& root = world.CreateObject("HouseAd");
    world.DontDestroyOnLoad(root);
    root.AddComponent<Canvas>()->sortOrder = kSortOrder;
    auto* scaler = root.AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1920.0f, 1080.0f};
    scaler->matchWidthOrHeight = 0.5f;
    auto* page = root.AddComponent<HouseAdPage>();
    // The service and slot must be in place before the code below, which reads the slot's kind to
    // choose the layout, and before Refresh, which reads it again.
    page->service_ = &service;
    page->slot_ = std::move(slot);
    // A backdrop that takes every touch, so nothing underneath reacts while the ad is up.
    GameObject& backdrop = Stretched(world, root, "Backdrop");
    auto* shade = backdrop.AddComponent<Image>();
    shade->color = {0.02f, 0.03f, 0.05f, 0.94f};
    if (page->slot_->kind() == HouseAdSlot::Kind::Interstitial) {
        // The one duration_ field serves both kinds: here the wait before closing is allowed,
        // below the length of the video.
        page->duration_ = static_cast<float>(settings.closeAfter);
        page->BuildInterstitial(product);
    } else {
        page->duration_ = static_cast<float>(settings.videoSeconds);
        page->BuildRewarded();
    }
    // Fills in count, captions and positions at time zero, so the page does not start with the
    // empty texts and provisional places of the build. It needs the widget pointers set by the
    // build method.
    page->Refresh();
    return *page;
}

// Lays out the promotion card. A null product gives a general advert for the game, with other
// wording and no price row. Of the widgets made here, only the close button, its number and its
// cross are kept for Refresh.
void HouseAdPage::BuildInterstitial(const HouseAdProduct* product) {
    World& w = world();
    GameObject& root = gameObject();
    GameObject& card = Centered(w, root, "Card", {0, 0}, {1180, 820});
    Panel* cardPanel = AddPanel(card, {0.16f, 0.20f, 0.25f, 1.0f}, 44.0f, {0.55f, 0.55f, 0.6f, 1});
    cardPanel->outlineWidth = 4.0f;
    cardPanel->outlineColor = {0.95f, 0.74f, 0.25f, 0.85f};
    cardPanel->shadowColor = {0, 0, 0, 0.6f};
    cardPanel->shadowOffset = {0, -14};
    cardPanel->shadowBlur = 30.0f;

    GameObject& badge = Node(w, card, "Badge", {0, 1}, {0, 1}, {0, 1}, {36, -32}, {92, 48});
    AddPanel(badge, kGold, 24.0f);
    Text* badgeText = AddText(Stretched(w, badge, "Text"), "AD", 28, {0.15f, 0.1f, 0.0f, 1.0f});
    // Clears the shadow AddText has set, since the dark letters sit on a gold badge.
    badgeText->shadowColor = {0, 0, 0, 0};

    AddText(Node(w, card, "Headline", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -34}, {900, 80}),
            product != nullptr ? "NEW IN THE ARMORY" : "TANK BATTLE", 52, kGold);

    GameObject& stage = Centered(w, card, "Showcase", {0, 96}, {820, 340});
    // The radius of 170 is half the height of 340, which rounds the ends into half circles.
    Panel* glow = AddPanel(stage, {0.34f, 0.42f, 0.30f, 1.0f}, 170.0f, {0.5f, 0.6f, 0.45f, 1.0f});
    glow->shadowColor = {0, 0, 0, 0.35f};
    glow->shadowOffset = {0, -8};
    AddIcon(Centered(w, stage, "Tank", {0, 6}, {620, 300}), "icon:tank",
            {0.80f, 0.86f, 0.62f, 1.0f});

    const std::string name = product != nullptr ? product->name : "Command the battlefield";
    Text* title = AddText(Centered(w, card, "Name", {0, -150}, {1080, 110}), name, 84, kWhite);
    // Product names vary in length, so the size may shrink from 84 down to 40 to fit the box.
    title->bestFit = true;
    title->minSize = 40;
    title->maxSize = 84;
    title->outlineColor = {0.05f, 0.07f, 0.1f, 1.0f};
    title->outlineWidth = 3.0f;

    if (product != nullptr) {
        GameObject& price = Centered(w, card, "Price", {0, -250}, {520, 90});
        AddIcon(Node(w, price, "Coin", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 0}, {84, 84}),
                "icon:coin", kWhite);
        // Stretched over the 520-unit row less 140, and moved right by 56, the amount covers 126
        // to 506 and so starts just after the coin, which ends at 124.
        Text* amount =
            AddText(Node(w, price, "Amount", {0, 0}, {1, 1}, {0.5f, 0.5f}, {56, 0}, {-140, 0}),
                    Grouped(product->price), 66, kGold);
        amount->alignment = TextAnchor::MiddleLeft;
    }
    AddText(Centered(w, card, "Pitch", {0, -340}, {1080, 60}),
            product != nullptr ? "Win battles, earn coins and unlock it in the garage"
                               : "Twelve tanks, upgrades and battles: play now",
            34, {0.78f, 0.82f, 0.88f, 1.0f}, false);

    // 144 units: 9 mm across on a 6-inch phone.
    GameObject& close = Node(w, card, "Close", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-8, -8}, {144, 144});
    // Half of 144 as radius makes the panel a circle. Its centre lies 8 units inside the card's
    // corner, so most of the disc stands out beyond the card.
    Panel* disc = AddPanel(close, {0.08f, 0.09f, 0.11f, 0.92f}, 72.0f);
    disc->raycastTarget = true;
    disc->outlineWidth = 4.0f;
    disc->outlineColor = {1, 1, 1, 0.9f};
    close_ = close.AddComponent<Button>();
    close_->pressedScale = 0.92f;
    close_->onClick.Subscribe(*this, [this] { OnClose(); });
    MenuFocus::Mark(gameObject(), close_);
    // Number and cross share the disc: Refresh shows the number while the wait lasts and the cross
    // after it.
    closeCount_ = AddText(Stretched(w, close, "Count"), "", 54, kWhite);
    closeIcon_ = AddIcon(Centered(w, close, "Icon", {0, 0}, {56, 56}), "icon:close", kWhite);
}

// Lays out the pretend video as a scene of panels and icons, back to front, with captions,
// progress bar and timer over it. Refresh moves the parts whose pointers are kept, so each of
// those must be set here.
void HouseAdPage::BuildRewarded() {
    World& w = world();
    GameObject& root = gameObject();
    GameObject& video = Centered(w, root, "Video", {0, 0}, {1640, 920});
    Panel* screen = AddPanel(video, {0.36f, 0.58f, 0.90f, 1.0f}, 28.0f, {2.2f, 1.55f, 1.05f, 1.0f});
    screen->shadowColor = {0, 0, 0, 0.7f};
    screen->shadowBlur = 30.0f;
    // Clips the children to the picture: hills reach past its edges, and shell and clouds travel
    // out of it.
    video.AddComponent<RectMask>();

    AddPanel(Centered(w, video, "Sun", {520, 250}, {170, 170}), {1.0f, 0.93f, 0.62f, 1.0f}, 85.0f);
    AddPanel(Centered(w, video, "HillFar", {-420, -420}, {1500, 700}), {0.42f, 0.58f, 0.36f, 1},
             350.0f);
    AddPanel(Centered(w, video, "HillNear", {560, -520}, {1500, 760}), {0.33f, 0.50f, 0.28f, 1},
             380.0f);
    GameObject& ground = Node(w, video, "Ground", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 250});
    AddPanel(ground, {0.42f, 0.38f, 0.26f, 1.0f}, 0.0f, {0.7f, 0.7f, 0.7f, 1.0f});

    GameObject& tank =
        Node(w, video, "Tank", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {460, 230});
    // The tank's lower edge is at 200 and the ground's top at 250, so it stands in the ground and
    // not on its rim.
    AddIcon(tank, "icon:tank", {0.20f, 0.25f, 0.16f, 1.0f});
    tank_ = tank.GetComponent<UiRect>();
    GameObject& shell =
        Node(w, video, "Shell", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 350}, {46, 14});
    AddPanel(shell, {1.0f, 0.85f, 0.45f, 1.0f}, 7.0f);
    shell_ = shell.GetComponent<UiRect>();

    // Odd and even clouds differ in height and width. The x given here is only provisional, as
    // Refresh works it out from the time; the y stays.
    for (int i = 0; i < 3; ++i) {
        GameObject& cloud =
            Node(w, video, "Cloud", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f},
                 {-500.0f + 480.0f * static_cast<float>(i), -210.0f - 60.0f * (i % 2)},
                 {260.0f - 40.0f * (i % 2), 70});
        AddPanel(cloud, {1, 1, 1, 0.85f}, 35.0f, {0.85f, 0.9f, 0.97f, 1});
        AddPanel(
            Node(w, cloud, "Puff", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-20, 30}, {130, 90}),
            {1, 1, 1, 0.85f}, 45.0f, {0.9f, 0.93f, 0.98f, 1});
        clouds_[static_cast<size_t>(i)] = cloud.GetComponent<UiRect>();
    }
    tagline_ = AddText(Centered(w, video, "Tagline", {0, 150}, {1500, 120}), "", 76, kWhite);
    tagline_->wrap = false;
    tagline_->bestFit = true;
    tagline_->minSize = 36;
    tagline_->maxSize = 76;
    tagline_->outlineColor = {0.05f, 0.1f, 0.2f, 1.0f};
    tagline_->outlineWidth = 3.0f;
    AddText(Centered(w, video, "Brand", {0, 300}, {1200, 80}), "TANK BATTLE", 56, kGold);

    GameObject& bar = Node(w, video, "Progress", {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 14});
    AddPanel(bar, {0, 0, 0, 0.45f}, 0.0f);
    // The fill has no width of its own: Refresh moves its right anchor from 0 to 1, and the width
    // follows as a share of the bar.
    GameObject& fill = Node(w, bar, "Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0});
    AddPanel(fill, kGold, 0.0f);
    progress_ = fill.GetComponent<UiRect>();

    GameObject& pill = Node(w, video, "Timer", {0, 1}, {0, 1}, {0, 1}, {30, -28}, {420, 80});
    timerPill_ = AddPanel(pill, {0.0f, 0.0f, 0.0f, 0.62f}, 40.0f);
    timer_ = AddText(Stretched(w, pill, "Text"), "", 38, kWhite);
    // This warning holds until the reward is earned; Refresh then replaces it with the invitation
    // to close.
    hint_ = AddText(Node(w, video, "Hint", {0, 1}, {0, 1}, {0, 1}, {36, -116}, {900, 50}),
                    "Closing now forfeits the reward", 30, {1, 1, 1, 0.85f}, false);
    hint_->alignment = TextAnchor::MiddleLeft;

    GameObject& close = Node(w, video, "Close", {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {144, 144});
    Panel* disc = AddPanel(close, {0.0f, 0.0f, 0.0f, 0.62f}, 72.0f);
    disc->raycastTarget = true;
    disc->outlineWidth = 4.0f;
    disc->outlineColor = {1, 1, 1, 0.9f};
    close_ = close.AddComponent<Button>();
    close_->pressedScale = 0.92f;
    close_->onClick.Subscribe(*this, [this] { OnClose(); });
    MenuFocus::Mark(gameObject(), close_);
    closeIcon_ = AddIcon(Centered(w, close, "Icon", {0, 0}, {52, 52}), "icon:close", kWhite);
}

bool HouseAdPage::closable() const {
    // A video may be left at any moment, at the cost of the reward. An interstitial has to wait,
    // though a duration of zero lets it close at once.
    return slot_->kind() == HouseAdSlot::Kind::Rewarded || elapsed_ >= duration_;
}

void HouseAdPage::Update() {
    if (closed_) {
        // Once closed, time stands still for the page, so a video left early cannot earn its
        // reward afterwards.
        return;
    }
    // Unscaled time keeps the count-down going while the game is paused with a time scale of zero.
    elapsed_ += time().unscaledDeltaTime();
    if (slot_->kind() == HouseAdSlot::Kind::Rewarded && !earned_ && elapsed_ >= duration_) {
        // Set before the service is told, so the reward is reported once, and before Refresh, so
        // the timer text changes in the same frame.
        earned_ = true;
        service_->PageEarned(slot_);
    }
    Refresh();
}

void HouseAdPage::Refresh() {
    const float remaining = std::max(0.0f, duration_ - elapsed_);
    // Rounds up, so 2.7 s left shows 3 and zero appears only at the end. The small deduction
    // absorbs float error: 3.00002 s left still shows 3 and not 4.
    const int count = static_cast<int>(std::ceil(remaining - 1e-4f));
    if (slot_->kind() == HouseAdSlot::Kind::Interstitial) {
        close_->SetInteractable(closable());
        // shownCount_ starts at -1, which no count equals, so the first call writes the text even
        // when the wait is zero.
        if (count != shownCount_) {
            shownCount_ = count;
            const auto end = fmt::format_to_n(buffer_.data(), buffer_.size() - 1, "{}", count);
            // At zero the range is empty, which clears the number as the cross takes its place.
            closeCount_->text.assign(buffer_.data(), count > 0 ? end.out : buffer_.data());
            closeIcon_->SetEnabled(count == 0);
        }
        return;
    }
    // The "video": the tank rolls to and fro, firing now and then, under changing captions.
    const float t = elapsed_;
    // Swings 520 units to either side of the middle; a full trip there and back takes about 14 s.
    tank_->anchoredPosition.x = 520.0f * std::sin(t * 0.45f);
    // Runs from 0 to 1 every 2.5 s, one shot per round; at 1.25 s it is 0.5.
    const float flight = std::fmod(t, 2.5f) / 2.5f;
    // The cosine is the slope of the sine above, so its sign tells which way the tank is moving.
    const bool facingRight = std::cos(t * 0.45f) >= 0.0f;
    // The shell starts 220 units from the tank's centre, near its front edge, and ends 1620 away.
    // Even from the far turning point that is 1100 from the middle, past the picture's edge at
    // 820, so its return to the start is not seen in flight.
    shell_->anchoredPosition = {
        tank_->anchoredPosition.x + (facingRight ? 1.0f : -1.0f) * (220.0f + 1400.0f * flight),
        305.0f + 40.0f * flight};
    // Time runs on after the end until the page is closed; the clamp keeps the bar from growing
    // past the picture.
    progress_->anchorMax.x = std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
    for (size_t i = 0; i < clouds_.size(); ++i) {
        // Clouds drift left and come round again.
        const float x = std::fmod(
            t * (18.0f + 7.0f * static_cast<float>(i)) + 480.0f * static_cast<float>(i), 1900.0f);
        // x wraps at 1900, so a cloud goes from 950 to -950. With half a picture of 820 and half a
        // cloud of at most 130, both ends are out of view and the jump back is hidden.
        clouds_[i]->anchoredPosition.x = 950.0f - x;
    }
    // Each caption stays for 5 s and the list repeats: at 17 s the quotient is 3, which wraps to
    // the first line.
    const int line = static_cast<int>(t / 5.0f) % static_cast<int>(kTaglines.size());
    if (line != shownLine_) {
        shownLine_ = line;
        tagline_->SetText(kTaglines[static_cast<size_t>(line)]);
    }
    if (count != shownCount_) {
        shownCount_ = count;
        if (earned_ || count == 0) {
            timer_->SetText("Reward earned!");
            timerPill_->color = {0.16f, 0.62f, 0.28f, 0.95f};
            hint_->SetText("Close the video to collect");
        } else {
            // Written in place: the count-down allocates nothing as it goes.
            const auto end =
                fmt::format_to_n(buffer_.data(), buffer_.size() - 1, "Reward in {} s", count);
            timer_->text.assign(buffer_.data(), end.out);
        }
    }
}

void HouseAdPage::OnClose() {
    // Tests the rule again here, so a close does not depend on the button's interactable state
    // alone.
    if (closed_ || !closable()) {
        return;
    }
    // Set before the service is called, so a second press cannot report the same page twice.
    closed_ = true;
    service_->PageClosed(slot_, gameObject());
}

}  // namespace engine::ads

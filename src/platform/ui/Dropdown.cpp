/*
 * Keeps a selected index into a list of texts and, while open, a temporary object tree under the
 * root canvas: a transparent blocker, then the list with one row per option. The blocker and the
 * rows point back here through DropdownItem, so a press or click on them ends in OnItemChosen,
 * which closes the list and then selects. Selecting by index goes through Set, which clamps,
 * updates the caption and may notify. The list handle doubles as the open flag, so closing has to
 * reset it.
 */
#include "platform/ui/Dropdown.h"

#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

#include <algorithm>

namespace engine {

void Dropdown::Set(int index, bool notify) {
    const int count = static_cast<int>(options.size());
    // The empty case is split off because std::clamp requires low <= high, and count - 1 would be
    // -1. With three options, index 7 becomes 2.
    const int clamped = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    const int old = value_;
    value_ = clamped;
    RefreshShownValue();
    // Compared after clamping, so an index past the end raises nothing if the last option was
    // already selected. Listeners run once the caption is up to date.
    if (notify && old != value_) {
        onValueChanged.Invoke(value_);
    }
}

void Dropdown::SetValue(int index) {
    Set(index, true);
}

void Dropdown::SetValueWithoutNotify(int index) {
    Set(index, false);
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText.get()) {
        caption->text = value_ >= 0 && value_ < static_cast<int>(options.size())
                            ? options[static_cast<size_t>(value_)]
                            : std::string();
    }
}

void Dropdown::Awake() {
    Selectable::Awake();
    // Brings a value set through the fields into range and fills the caption without raising the
    // event.
    Set(value_, false);
}

void Dropdown::OnDisable() {
    // The list hangs under the root, not under this object, so it would not go away with the
    // dropdown by itself.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::HandlePointer(PointerEventType type, const PointerEventData& data) {
    (void)data;
    if (type == PointerEventType::PointerClick) {
        if (isExpanded()) {
            Hide();
        } else {
            Show();
        }
    }
}

void Dropdown::OnItemChosen(int index) {
    // Closing comes first, so listeners of the change already see the dropdown collapsed. The
    // blocker's -1 stops here.
    Hide();
    if (index >= 0) {
        SetValue(index);
    }
}

void Dropdown::Show() {
    if (isExpanded() || !isActiveAndEnabled()) {
        return;
    }
    // The list lives on the root canvas, on top of everything drawn so far.
    Transform* root = &transform();
    // Stops at the nearest root canvas; without one, root ends as the topmost ancestor.
    for (Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>();
            canvas != nullptr && canvas->isRootCanvas()) {
            root = t;
            break;
        }
        root = t;
    }
    const UiLayout rootLayout = UiRect::LayoutOf(root->gameObject());
    const UiLayout own = UiRect::LayoutOf(gameObject());
    const std::array<glm::vec2, 4> corners = own.Corners();
    const glm::vec2 bottomLeft = rootLayout.ToLocal(corners[0]);
    const glm::vec2 topLeft = rootLayout.ToLocal(corners[1]);
    const float width = rootLayout.ToLocal(corners[3]).x - bottomLeft.x;
    const float height = itemHeight * static_cast<float>(options.size());

    // Created before the list, so as an earlier sibling it lies beneath the list and above what
    // the root already held.
    GameObject& blocker = world().CreateObject("Blocker", root);
    UiRect* blockerRect = blocker.AddComponent<UiRect>();
    blockerRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    blockerRect->sizeDelta = {0.0f, 0.0f};
    blocker.AddComponent<Image>()->color = {0.0f, 0.0f, 0.0f, 0.0f};
    DropdownItem* blockerItem = blocker.AddComponent<DropdownItem>();
    blockerItem->owner = this;
    blockerItem->index = -1;
    blocker_ = &blocker;

    GameObject& list = world().CreateObject("Dropdown List", root);
    UiRect* listRect = list.AddComponent<UiRect>();
    listRect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    listRect->pivot = {0.0f, 1.0f};
    listRect->sizeDelta = {width, height};
    // Below the dropdown when it fits, above it otherwise.
    const bool below = bottomLeft.y - height >= rootLayout.min.y;
    // The pivot is the list's top-left corner, so this places its top edge. With the root's bottom
    // at 0 and a height of 90, a dropdown bottom at 100 fits and the list spans 100 to 10. A
    // bottom at 60 does not, so with the dropdown's top at 90 the list's top goes to 180.
    listRect->anchoredPosition = below ? bottomLeft : glm::vec2(topLeft.x, topLeft.y + height);
    list.AddComponent<Image>()->color = listColor;
    list_ = &list;

    for (size_t i = 0; i < options.size(); ++i) {
        GameObject& row = world().CreateObject("Item " + std::to_string(i) + ": " + options[i],
                                               &list.transform());
        UiRect* rowRect = row.AddComponent<UiRect>();
        rowRect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rowRect->pivot = {0.5f, 1.0f};
        rowRect->sizeDelta = {0.0f, itemHeight};
        // Rows hang from the list's top edge: at a height of 30, row 2 sits at -60.
        rowRect->anchoredPosition = {0.0f, -itemHeight * static_cast<float>(i)};
        row.AddComponent<Image>()->color =
            static_cast<int>(i) == value_ ? selectedItemColor : itemColor;
        DropdownItem* item = row.AddComponent<DropdownItem>();
        item->owner = this;
        item->index = static_cast<int>(i);

        GameObject& label = world().CreateObject("Item Label", &row.transform());
        UiRect* labelRect = label.AddComponent<UiRect>();
        labelRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        labelRect->sizeDelta = {-20.0f, 0.0f};
        Text* text = label.AddComponent<Text>();
        text->text = options[i];
        text->fontSize = itemFontSize;
        text->color = itemTextColor;
        text->alignment = TextAnchor::MiddleLeft;
        // Keeps the label out of hit testing, so the row's image behind it takes the pointer.
        text->raycastTarget = false;
    }
}

void Dropdown::Hide() {
    for (Ref<GameObject>* part : {&list_, &blocker_}) {
        if (GameObject* object = part->get()) {
            object->SetActive(false);
            object->world().Destroy(*object);
        }
        // Resetting makes isExpanded false; a call with nothing open passes through harmlessly.
        part->reset();
    }
}

}  // namespace engine

#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace engine {

/// A choice among text options. A click opens a list of the options below it (above it when
/// there is no room); clicking an option selects it, clicking elsewhere closes the list.
class Dropdown : public Selectable {
  public:
    static void DeclareFields(FieldList<Dropdown>& f) {
        DeclareSelectableFields(f);
        f("options", &Dropdown::options)("value", &Dropdown::value_)(
            "captionText", &Dropdown::captionText)("itemHeight", &Dropdown::itemHeight)(
            "itemFontSize", &Dropdown::itemFontSize)("listColor", &Dropdown::listColor)(
            "itemColor", &Dropdown::itemColor)("selectedItemColor", &Dropdown::selectedItemColor)(
            "itemTextColor", &Dropdown::itemTextColor);
        f.Range("options", 0, 1000).Range("itemFontSize", 1, 500);
    }

    /// The option texts.
    std::vector<std::string> options;
    /// Shows the selected option's text; may be empty.
    Ref<Text> captionText;
    /// Height of one list row in reference units.
    float itemHeight = 30.0f;
    /// Font size of the list rows.
    int itemFontSize = 14;
    glm::vec4 listColor{1.0f};
    glm::vec4 itemColor{1.0f};
    glm::vec4 selectedItemColor{0.85f, 0.85f, 0.85f, 1.0f};
    glm::vec4 itemTextColor{0.196f, 0.196f, 0.196f, 1.0f};
    /// Raised with the new index whenever the selection changes (also from SetValue).
    Event<int> onValueChanged;

    /// The selected index.
    int value() const { return value_; }
    /// Selects an index (clamped to the options); raises onValueChanged on change.
    void SetValue(int index);
    /// Selects without raising onValueChanged.
    void SetValueWithoutNotify(int index);
    /// Removes every option (the value becomes 0).
    void ClearOptions();
    /// Appends options.
    void AddOptions(const std::vector<std::string>& more);
    /// Shows the selected option's text on the caption.
    void RefreshShownValue();

    /// Opens the list.
    void Show();
    /// Closes the list.
    void Hide();
    /// The list is open.
    bool isExpanded() const { return static_cast<bool>(list_); }
    /// The list object while open (its rows are its children, in option order).
    GameObject* listObject() const { return list_.get(); }

    /// Called by a list row: selects it (index >= 0) and closes the list.
    void OnItemChosen(int index);

  protected:
    void Awake() override;
    void OnDisable() override;
    bool WantsPointer(PointerEventType type) const override {
        return type == PointerEventType::PointerClick;
    }
    void HandlePointer(PointerEventType type, const PointerEventData& data) override;

  private:
    void Set(int index, bool notify);

    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace engine

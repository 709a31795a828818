/*
 * Refreshes the label only when the selected tank or the length of the list has changed, so other
 * frames format nothing.
 */
#include "frontend/TankNumber.h"

#include "platform/ui/Text.h"

#include <fmt/format.h>

void TankNumber::LateUpdate() {
    const TankSelect* select = tankSelect.get();
    engine::Text* text = GetComponent<engine::Text>();
    if (select == nullptr || text == nullptr) {
        return;
    }
    const int count = static_cast<int>(select->tankTemplates.size());
    if (select->ID == shownId_ && count == shownCount_) {
        return;
    }
    shownId_ = select->ID;
    shownCount_ = count;
    // IDs count from 0 and the label from 1, hence the + 1.
    const auto end =
        fmt::format_to_n(buffer_.data(), buffer_.size() - 1, "{} / {}", select->ID + 1, count);
    text->text.assign(buffer_.data(), end.out);
}

/*
 * Turns the catalogue's "tanks" array into TankSelect's four parallel arrays, in which a tank's
 * index is its id. Awake does it in one pass and pushes exactly one element to each array per
 * entry, with a substitute for a faulty field, so the arrays grow together and later ids do not
 * shift.
 */
#include "frontend/MenuTankList.h"

#include "frontend/TankSelect.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

#include <fmt/format.h>

#include <climits>

void MenuTankList::Awake() {
    TankSelect* select = tankSelect.get();
    // Appending to a list that already holds tanks would give the catalogue's entries the wrong
    // ids.
    if (select == nullptr || !select->tankTemplates.empty()) {
        return;
    }
    const auto file = world().templates().assetsRoot() / catalogue;
    std::string reason;
    auto data = engine::Json::ParseFile(file, reason);
    const engine::Value* list = data ? data->Find("tanks") : nullptr;
    if (list == nullptr || !list->isArray()) {
        engine::Log::Error("MenuTankList: no tank list in '{}' ({})", file.string(),
                           reason.empty() ? "no \"tanks\" array" : reason);
        return;
    }
    for (const engine::Value& entry : list->asArray()) {
        // Taken before the push, so it is the index this entry will get. The third entry has id 2
        // and, without a "showcase" name, looks for "ShowcaseTank02" under the default prefix.
        const int id = static_cast<int>(select->tankTemplates.size());
        const engine::Value* name = entry.Find("name");
        const engine::Value* price = entry.Find("price");
        const engine::Value* properties = entry.Find("properties");
        const engine::Value* showcase = entry.Find("showcase");
        const std::string templateName = showcase != nullptr && showcase->isString()
                                             ? showcase->asString()
                                             : fmt::format("{}{:02}", showcasePrefix, id);
        engine::TemplateRef templ = world().templates().FindTemplate(templateName, reason);
        if (!templ) {
            engine::Log::Error("MenuTankList: tank {}: {}", id, reason);
        }
        // Ids follow the list order, so a faulty entry still takes its place.
        select->tankTemplates.push_back(templ);
        select->tankNames.push_back(
            name != nullptr && name->isString() ? name->asString() : fmt::format("Tank {}", id));
        // The range is checked before the cast to int. A missing, non-integer, negative or too
        // large price becomes INT_MAX, so a faulty entry ends up extremely dear and not free.
        const bool goodPrice =
            price != nullptr && price->isInt() && price->asInt() >= 0 && price->asInt() <= INT_MAX;
        select->tankCosts.push_back(goodPrice ? static_cast<int>(price->asInt()) : INT_MAX);
        select->tankProperties.push_back(
            properties != nullptr && properties->isString() ? properties->asString() : "");
    }
    loaded = static_cast<int>(select->tankTemplates.size());
}

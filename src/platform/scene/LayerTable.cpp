/*
 * Keeps 32 layer names and a matching table of collision masks, and turns settings and other data
 * values into layer numbers and masks. Load fills a fresh table and replaces the current one only
 * after its entries have passed. Names go in before the collision pairs, because pairs may refer
 * to those names through ReadLayer. ReadMask resolves its list items through ReadLayer too, so
 * names and numbers are accepted alike in both places.
 */
#include "platform/scene/LayerTable.h"

namespace engine {

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    // Starts with all bits set, so pairs can only be taken away: Load clears bits and never sets
    // them.
    collide_.fill(0xFFFFFFFFu);
}

LayerTable& LayerTable::Global() {
    static LayerTable table;
    return table;
}

bool LayerTable::Load(const Value& settings, std::string& error) {
    // Built aside and swapped in, so a faulty file leaves the table as it was.
    LayerTable next;
    // The fresh table starts with the built-in names, so settings without "layers" bring those
    // back instead of keeping names from an earlier Load.
    if (const Value* layers = settings.Find("layers")) {
        if (!layers->isObject()) {
            error = "\"layers\" must be an object of layer names and numbers";
            return false;
        }
        // The given names replace the built-in set as a whole: a file that lists only "Ground": 8
        // leaves layer 0 without a name.
        next.names_.fill(std::string());
        for (const auto& [name, number] : layers->asObject()) {
            const std::string where = "\"layers\": \"" + name + "\": ";
            if (name.empty()) {
                error = "\"layers\": a layer name must not be empty";
                return false;
            }
            if (!number.isInt() || number.asInt() < 0 || number.asInt() >= kCount) {
                error = where + "the layer must be an integer from 0 to 31";
                return false;
            }
            std::string& slot = next.names_[static_cast<size_t>(number.asInt())];
            // An occupied slot means two names claim one number. Empty names were refused above,
            // so a filled slot can't look free.
            if (!slot.empty()) {
                error = where + "layer " + std::to_string(number.asInt()) + " is already named \"" +
                        slot + "\"";
                return false;
            }
            slot = name;
        }
    }
    if (const Value* pairs = settings.Find("ignoredLayerPairs")) {
        if (!pairs->isArray()) {
            error = "\"ignoredLayerPairs\" must be an array of pairs of layers";
            return false;
        }
        for (size_t i = 0; i < pairs->asArray().size(); ++i) {
            const Value& pair = pairs->asArray()[i];
            const std::string where = "\"ignoredLayerPairs\": item " + std::to_string(i) + ": ";
            if (!pair.isArray() || pair.asArray().size() != 2) {
                error = where + "expected a pair of layers";
                return false;
            }
            int a = 0;
            int b = 0;
            std::string reason;
            if (!next.ReadLayer(pair.asArray()[0], a, reason) ||
                !next.ReadLayer(pair.asArray()[1], b, reason)) {
                error = where + reason;
                return false;
            }
            // Both directions are cleared to keep the table symmetric. For the pair [4, 5], the
            // mask of layer 4 becomes 0xFFFFFFDF and that of layer 5 becomes 0xFFFFFFEF. A layer
            // paired with itself loses its own bit, and a repeated pair changes nothing.
            next.collide_[static_cast<size_t>(a)] &= ~(1u << b);
            next.collide_[static_cast<size_t>(b)] &= ~(1u << a);
        }
    }
    *this = std::move(next);
    return true;
}

int LayerTable::NameToLayer(std::string_view name) const {
    for (int i = 0; i < kCount; ++i) {
        // Unnamed slots hold empty strings, so without the empty check a lookup of "" would return
        // the first unnamed layer.
        if (!name.empty() && names_[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    // The result is a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    return layer >= 0 && layer < kCount ? names_[static_cast<size_t>(layer)] : none;
}

bool LayerTable::ReadLayer(const Value& in, int& out, std::string& error) const {
    if (in.isInt()) {
        if (in.asInt() < 0 || in.asInt() >= kCount) {
            error = "a layer number must be from 0 to 31";
            return false;
        }
        out = static_cast<int>(in.asInt());
        return true;
    }
    if (in.isString()) {
        const int layer = NameToLayer(in.asString());
        if (layer < 0) {
            error = "unknown layer \"" + in.asString() + "\"";
            return false;
        }
        out = layer;
        return true;
    }
    error = "expected a layer name or a number from 0 to 31";
    return false;
}

bool LayerTable::ReadMask(const Value& in, uint32_t& out, std::string& error) const {
    if (in.isInt()) {
        // Masks are written as signed 32-bit integers (-1 for every layer) or unsigned ones.
        if (in.asInt() < INT32_MIN || in.asInt() > int64_t{UINT32_MAX}) {
            error = "a layer mask must be a 32-bit integer";
            return false;
        }
        out = static_cast<uint32_t>(in.asInt());
        return true;
    }
    const Value* list = &in;
    bool except = false;
    if (in.isObject()) {
        list = in.Find("except");
        if (list == nullptr || in.asObject().size() != 1) {
            error = "a layer mask object must be {\"except\": [layers]}";
            return false;
        }
        except = true;
    }
    if (!list->isArray()) {
        error = "expected a layer mask: an integer, a list of layers or {\"except\": [layers]}";
        return false;
    }
    uint32_t mask = 0;
    for (size_t i = 0; i < list->asArray().size(); ++i) {
        int layer = 0;
        std::string reason;
        if (!ReadLayer(list->asArray()[i], layer, reason)) {
            error = "item " + std::to_string(i) + ": " + reason;
            return false;
        }
        mask |= 1u << layer;
    }
    // {"except": [2]} builds mask 0x4 and gives 0xFFFFFFFB. An empty list gives 0, and an empty
    // except list gives every layer. The output is written only here and in the integer branch, so
    // a failed read leaves it alone.
    out = except ? ~mask : mask;
    return true;
}

uint32_t LayerTable::CollisionMask(int layer) const {
    return layer >= 0 && layer < kCount ? collide_[static_cast<size_t>(layer)] : 0u;
}

}  // namespace engine

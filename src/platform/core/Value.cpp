/*
 * Looks up object members by key and names the kind of value held.
 */
#include "platform/core/Value.h"

namespace engine {

const Value* Value::Find(std::string_view key) const {
    if (!isObject()) {
        return nullptr;
    }
    const auto& object = asObject();
    auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

std::string_view Value::KindName() const {
    // The numbers are positions in the variant of data_, so reordering its types breaks this; 7 is
    // uint64_t, also an integer.
    switch (data_.index()) {
        case 0:
            return "null";
        case 1:
            return "bool";
        case 2:
        case 7:
            return "integer";
        case 3:
            return "number";
        case 4:
            return "string";
        case 5:
            return "array";
        default:
            return "object";
    }
}

}  // namespace engine

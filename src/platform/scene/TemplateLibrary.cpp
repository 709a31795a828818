#include "platform/scene/TemplateLibrary.h"

#include "platform/core/Json.h"

#include <algorithm>
#include <optional>
#include <string>

namespace engine {
namespace {

// Largest "pool" a template may ask for.
constexpr int64_t kMostPooled = 100000;

// Takes "pool": N off a template's root; `data` then points at what is left to parse.
bool TakePool(const Value*& data, std::optional<Value>& rest, int& pool, std::string& error) {
    const Value* value = data->Find("pool");
    if (value == nullptr) {
        return true;
    }
    if (!value->isInt() || value->asInt() < 0 || value->asInt() > kMostPooled) {
        error = "\"pool\" must be an integer from 0 to " + std::to_string(kMostPooled);
        return false;
    }
    pool = static_cast<int>(value->asInt());
    rest = *data;
    rest->asObject().erase(std::string("pool"));
    data = &*rest;
    return true;
}

}  // namespace

TemplateLibrary::TemplateLibrary(std::filesystem::path assetsRoot)
    : assetsRoot_(std::move(assetsRoot)) {}

void TemplateLibrary::Add(std::shared_ptr<const Template> templ) {
    templates_[templ->name()] = std::move(templ);
}

std::shared_ptr<const Template> TemplateLibrary::ParseTemplate(std::string name, const Value& data,
                                                               std::string& error) {
    const Value* node = &data;
    std::optional<Value> rest;
    int pool = 0;
    TemplateNode root;
    if (!TakePool(node, rest, pool, error) || !Template::ParseNode(*node, this, root, error)) {
        return nullptr;
    }
    root.refRoot = true;
    return std::make_shared<const Template>(std::move(name), std::move(root), pool);
}

std::shared_ptr<const Template> TemplateLibrary::FindTemplate(std::string_view name,
                                                              std::string& error) {
    if (auto it = templates_.find(name); it != templates_.end()) {
        return it->second;
    }
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
        error = "template \"" + std::string(name) + "\" embeds itself";
        return nullptr;
    }
    const std::filesystem::path file = assetsRoot_ / "templates" / (std::string(name) + ".json");
    if (assetsRoot_.empty() || !std::filesystem::exists(file)) {
        error = "unknown template \"" + std::string(name) + "\"";
        return nullptr;
    }
    std::string reason;
    auto data = Json::ParseFile(file, reason);
    if (!data) {
        error = reason;
        return nullptr;
    }
    const Value* node = &*data;
    std::optional<Value> rest;
    int pool = 0;
    if (!TakePool(node, rest, pool, reason)) {
        error = file.string() + ": " + reason;
        return nullptr;
    }
    loading_.emplace_back(name);
    TemplateNode root;
    const bool ok = Template::ParseNode(*node, this, root, reason);
    loading_.pop_back();
    if (!ok) {
        error = file.string() + ": " + reason;
        return nullptr;
    }
    root.refRoot = true;
    auto templ = std::make_shared<const Template>(std::string(name), std::move(root), pool);
    templates_[std::string(name)] = templ;
    return templ;
}

bool TemplateLibrary::HasScene(std::string_view name) const {
    if (scenes_.find(name) != scenes_.end()) {
        return true;
    }
    return !assetsRoot_.empty() &&
           std::filesystem::exists(assetsRoot_ / "scenes" / (std::string(name) + ".json"));
}

std::shared_ptr<const SceneData> TemplateLibrary::FindScene(std::string_view name,
                                                            std::string& error) {
    if (auto it = scenes_.find(name); it != scenes_.end()) {
        return it->second;
    }
    const std::filesystem::path file = assetsRoot_ / "scenes" / (std::string(name) + ".json");
    if (!HasScene(name)) {
        error = "unknown scene \"" + std::string(name) + "\"";
        return nullptr;
    }
    std::string reason;
    auto data = Json::ParseFile(file, reason);
    if (!data) {
        error = reason;
        return nullptr;
    }
    const Value* objects = data->Find("objects");
    if (objects == nullptr || !objects->isArray()) {
        error = file.string() + ": a scene needs an \"objects\" array";
        return nullptr;
    }
    auto scene = std::make_shared<SceneData>();
    scene->name = std::string(name);
    for (const Value& item : objects->asArray()) {
        TemplateNode node;
        if (!Template::ParseNode(item, this, node, reason)) {
            error = file.string() + ": " + reason;
            return nullptr;
        }
        scene->roots.push_back(std::move(node));
    }
    scenes_[scene->name] = scene;
    return scene;
}

}  // namespace engine

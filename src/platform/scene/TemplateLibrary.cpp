/*
 * Turns JSON files under the assets folder into shared, immutable templates and scenes, and caches
 * them by name. A lookup tries the cache, checks the name, parses the file and hands the data to
 * Template::ParseNode, which receives this library so that embedded templates can be looked up
 * through it. Such nested lookups share two members with the outer one: loading_ reveals cycles,
 * and lastErrorNamesFile_ tells whether an error text already carries a file name. Results enter
 * the cache only once complete, so a failed load is tried afresh on the next call.
 */
#include "platform/scene/TemplateLibrary.h"

#include "platform/core/Json.h"
#include "platform/core/Utf8.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

namespace engine {
namespace {

constexpr size_t kMaxAssetNameBytes = 128;

// A name as it appears in a message: valid UTF-8 and not overly long.
std::string Shown(std::string_view name) {
    constexpr size_t kShown = 80;
    // The cut can fall inside a multi-byte character, so the repair comes after it. A 200-byte
    // name shows its first 80 bytes, repaired, plus "...".
    std::string text = Utf8::Repair(name.substr(0, std::min(name.size(), kShown)));
    return name.size() > kShown ? text + "..." : text;
}

// True when the path names an existing regular file; never throws.
bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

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
    // The range check above makes this narrowing from 64 bits lossless.
    pool = static_cast<int>(value->asInt());
    // The input is const, so the key is erased from a copy, made only when "pool" is present.
    // `data` then points into `rest`, which the caller must keep alive until parsing is done.
    rest = *data;
    rest->asObject().erase(std::string("pool"));
    data = &*rest;
    return true;
}

}  // namespace

TemplateLibrary::TemplateLibrary(std::filesystem::path assetsRoot)
    : assetsRoot_(std::move(assetsRoot)) {}

bool TemplateLibrary::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxAssetNameBytes || name[0] == '.' ||
        !Utf8::IsValid(name)) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Plain char may be signed: the UTF-8 byte 0xC3 would then be -61 and count as below 0x20.
        // The cast keeps non-ASCII names valid.
        return c == '/' || c == '\\' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7F;
    });
}

void TemplateLibrary::Add(std::shared_ptr<const Template> templ) {
    // `templ` must not be null. std::move is just a cast here; the pointer moves in the
    // assignment, after name() has supplied the key.
    templates_[templ->name()] = std::move(templ);
}

// Does not store the result: FindTemplate can return it only after a call to Add.
std::shared_ptr<const Template> TemplateLibrary::ParseTemplate(std::string name, const Value& data,
                                                               std::string& error) {
    const Value* node = &data;
    std::optional<Value> rest;
    int pool = 0;
    TemplateNode root;
    TemplateBudget budget;
    if (!TakePool(node, rest, pool, error) ||
        !Template::ParseNode(*node, this, root, error, budget)) {
        return nullptr;
    }
    root.refRoot = true;
    return std::make_shared<const Template>(std::move(name), std::move(root), pool);
}

std::shared_ptr<const Template> TemplateLibrary::FindTemplate(std::string_view name,
                                                              std::string& error) {
    lastErrorNamesFile_ = false;
    // The cache is asked before the name is checked, so a template added from code may have a name
    // that no file could have.
    if (auto it = templates_.find(name); it != templates_.end()) {
        return it->second;
    }
    // Must come before the file is read, or the recursion would not end. With A, B and C loading,
    // a request for B reports "B -> C -> B", leaving out A, which is not part of the loop.
    if (auto cycle = std::find(loading_.begin(), loading_.end(), name); cycle != loading_.end()) {
        error = "templates embed each other in a cycle: ";
        for (auto it = cycle; it != loading_.end(); ++it) {
            error += *it + " -> ";
        }
        error += std::string(name);
        return nullptr;
    }
    // A path is built only from a valid name; a name with a separator leaves it empty and ends up
    // as unknown below.
    const std::filesystem::path file =
        IsValidName(name) ? assetsRoot_ / "templates" / (std::string(name) + ".json")
                          : std::filesystem::path();
    // With no assets folder set, the relative path "templates/..." would be looked up in the
    // working directory, hence the first test.
    if (assetsRoot_.empty() || file.empty() || !IsFile(file)) {
        error = "unknown template \"" + Shown(name) + "\"";
        return nullptr;
    }
    std::string reason;
    auto data = Json::ParseFile(file, reason);
    if (!data) {
        error = reason;
        lastErrorNamesFile_ = true;
        return nullptr;
    }
    const Value* node = &*data;
    std::optional<Value> rest;
    int pool = 0;
    if (!TakePool(node, rest, pool, reason)) {
        error = file.string() + ": " + reason;
        return nullptr;
    }
    // Pushed after the last early return and popped before `ok` is tested, so the list is balanced
    // on success and failure alike.
    loading_.emplace_back(name);
    TemplateNode root;
    TemplateBudget budget;
    const bool ok = Template::ParseNode(*node, this, root, reason, budget);
    loading_.pop_back();
    if (!ok) {
        // If A embeds B and a field in B is bad, the nested call has already put B's file in front
        // of the reason. A passes that text on rather than adding its own file.
        error = lastErrorNamesFile_ ? reason : file.string() + ": " + reason;
        lastErrorNamesFile_ = true;
        return nullptr;
    }
    root.refRoot = true;
    auto templ = std::make_shared<const Template>(std::string(name), std::move(root), pool);
    templates_[std::string(name)] = templ;
    return templ;
}

std::shared_ptr<const SceneData> TemplateLibrary::ParseScene(std::string name, const Value& data,
                                                             std::string& error) {
    // FindScene reads this flag after a failure. A true value left by an earlier FindTemplate
    // would make it drop the scene's file name from the message below.
    lastErrorNamesFile_ = false;
    const Value* objects = data.Find("objects");
    if (objects == nullptr || !objects->isArray()) {
        error = "a scene needs an \"objects\" array";
        return nullptr;
    }
    auto scene = std::make_shared<SceneData>();
    scene->name = std::move(name);
    // One budget for the whole scene: its limits are those of one template.
    TemplateBudget budget;
    for (const Value& item : objects->asArray()) {
        TemplateNode node;
        lastErrorNamesFile_ = false;
        // One bad object rejects the whole scene; the roots gathered so far are discarded.
        if (!Template::ParseNode(item, this, node, error, budget)) {
            return nullptr;
        }
        scene->roots.push_back(std::move(node));
    }
    return scene;
}

// Does not parse the file, so FindScene can still fail for a name accepted here.
bool TemplateLibrary::HasScene(std::string_view name) const {
    if (scenes_.find(name) != scenes_.end()) {
        return true;
    }
    return !assetsRoot_.empty() && IsValidName(name) &&
           IsFile(assetsRoot_ / "scenes" / (std::string(name) + ".json"));
}

std::vector<std::string> TemplateLibrary::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, scene] : scenes_) {
        names.push_back(name);
    }
    std::error_code ec;
    if (!assetsRoot_.empty()) {
        // A missing or unreadable folder sets `ec` instead of throwing; the loop then ends and the
        // names found so far are kept.
        for (std::filesystem::directory_iterator it(assetsRoot_ / "scenes", ec), end;
             !ec && it != end; it.increment(ec)) {
            const std::filesystem::path& path = it->path();
            const std::string stem = path.stem().string();
            // Applies the same tests as HasScene, so a folder called "x.json" or a stem starting
            // with '.' is not listed.
            if (path.extension() == ".json" && IsValidName(stem) && IsFile(path)) {
                names.push_back(stem);
            }
        }
    }
    // A loaded scene that also has a file is in the list twice. std::unique drops only adjacent
    // duplicates, so the sort must come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::shared_ptr<const SceneData> TemplateLibrary::FindScene(std::string_view name,
                                                            std::string& error) {
    if (auto it = scenes_.find(name); it != scenes_.end()) {
        return it->second;
    }
    // The cache has just missed, so a true result means that the folder is set, the name is valid
    // and the file exists, as the path below needs.
    if (!HasScene(name)) {
        error = "unknown scene \"" + Shown(name) + "\"";
        return nullptr;
    }
    const std::filesystem::path file = assetsRoot_ / "scenes" / (std::string(name) + ".json");
    std::string reason;
    auto data = Json::ParseFile(file, reason);
    if (!data) {
        error = reason;
        return nullptr;
    }
    auto scene = ParseScene(std::string(name), *data, reason);
    if (!scene) {
        error = lastErrorNamesFile_ ? reason : file.string() + ": " + reason;
        return nullptr;
    }
    scenes_[scene->name] = scene;
    return scene;
}

}  // namespace engine

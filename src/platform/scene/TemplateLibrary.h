#pragma once

#include "platform/scene/Template.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A scene as data: its name and root nodes.
struct SceneData {
    std::string name;
    std::vector<TemplateNode> roots;
};

/// Loads templates ("templates/NAME.json") and scenes ("scenes/NAME.json") from the assets
/// folder by name, checks them and keeps them. Templates can also be added from code.
class TemplateLibrary {
  public:
    explicit TemplateLibrary(std::filesystem::path assetsRoot = {});

    /// The assets folder.
    const std::filesystem::path& assetsRoot() const { return assetsRoot_; }

    /// Adds or replaces a template made in code.
    void Add(std::shared_ptr<const Template> templ);
    /// A template by name, loaded on first use; null with `error` if missing or malformed.
    std::shared_ptr<const Template> FindTemplate(std::string_view name, std::string& error);
    /// A scene by name, loaded on first use; null with `error` if missing or malformed.
    std::shared_ptr<const SceneData> FindScene(std::string_view name, std::string& error);
    /// True when a scene file of that name exists.
    bool HasScene(std::string_view name) const;
    /// Names of the scene files in the assets folder, sorted.
    std::vector<std::string> SceneNames() const;
    /// True for names a template or scene file can have: 1 to 128 bytes of UTF-8 without
    /// '/', '\\', control characters or a leading '.'. Other names are simply unknown.
    static bool IsValidName(std::string_view name);
    /// True when the error of the last failed FindTemplate lies inside that template's file
    /// and already names the file and the place, so callers pass it on unchanged.
    bool lastErrorNamesFile() const { return lastErrorNamesFile_; }

    /// Builds a template from data text (for tests and tools); null with `error`.
    std::shared_ptr<const Template> ParseTemplate(std::string name, const Value& data,
                                                  std::string& error);
    /// Builds a scene from data ({"objects": [...]}) without keeping it (for tests and tools);
    /// null with `error`.
    std::shared_ptr<const SceneData> ParseScene(std::string name, const Value& data,
                                                std::string& error);

  private:
    std::filesystem::path assetsRoot_;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
    std::map<std::string, std::shared_ptr<const SceneData>, std::less<>> scenes_;
    std::vector<std::string>
        loading_;  // names being loaded, to catch templates that embed themselves
    bool lastErrorNamesFile_ = false;
};

}  // namespace engine

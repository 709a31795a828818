#pragma once

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/Fields.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Named meshes, materials and textures that data files refer to. Built in: meshes "box"
/// (also "cube"), "cylinder", "sphere", "capsule", "plane", "quad"; textures "checker",
/// "white"; material "default". Games may add their own.
class RenderResources {
  public:
    /// The process-wide library.
    static RenderResources& Global();

    /// A resource by name, or null.
    std::shared_ptr<Mesh> FindMesh(std::string_view name);
    std::shared_ptr<Material> FindMaterial(std::string_view name);
    std::shared_ptr<Texture> FindTexture(std::string_view name);
    /// Adds or replaces a named resource.
    void AddMesh(std::string name, std::shared_ptr<Mesh> mesh);
    void AddMaterial(std::string name, std::shared_ptr<Material> material);
    void AddTexture(std::string name, std::shared_ptr<Texture> texture);

  private:
    RenderResources();
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

namespace detail {
/// Reads a resource name (or null) through a lookup; shared by the resource field traits.
template <class R, std::shared_ptr<R> (RenderResources::*Find)(std::string_view)>
struct ResourceFieldTraits {
    static Value Write(const std::shared_ptr<R>& v) { return v ? Value(v->name()) : Value(); }
    static bool Read(const Value& in, std::shared_ptr<R>& out, FieldReadContext&,
                     std::string& error) {
        if (in.isNull()) {
            out = nullptr;
            return true;
        }
        if (!in.isString()) {
            error = "expected a resource name";
            return false;
        }
        out = (RenderResources::Global().*Find)(in.asString());
        if (!out) {
            error = "no resource named '" + in.asString() + "'";
            return false;
        }
        return true;
    }
};
}  // namespace detail

/// A mesh by name in data files ("box").
template <>
struct FieldTraits<std::shared_ptr<Mesh>>
    : detail::ResourceFieldTraits<Mesh, &RenderResources::FindMesh> {};
/// A material by name in data files.
template <>
struct FieldTraits<std::shared_ptr<Material>>
    : detail::ResourceFieldTraits<Material, &RenderResources::FindMaterial> {};
/// A texture by name in data files ("checker").
template <>
struct FieldTraits<std::shared_ptr<Texture>>
    : detail::ResourceFieldTraits<Texture, &RenderResources::FindTexture> {};

}  // namespace engine

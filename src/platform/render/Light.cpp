#include "platform/render/Light.h"

#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

namespace engine {

void Light::DeclareFields(FieldList<Light>& f) {
    // In data files "type" names the component, so the kind is also read as "lightType".
    f("type", &Light::type)("lightType", &Light::type)("color", &Light::color)(
        "intensity", &Light::intensity)("range", &Light::range)("shadows", &Light::shadows);
}

glm::vec3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    if (Renderer* r = world().GetSystem<Renderer>()) {
        r->Register(*this);
    }
}

void Light::OnDisable() {
    if (renderer_ != nullptr) {
        renderer_->Unregister(*this);
    }
}

}  // namespace engine

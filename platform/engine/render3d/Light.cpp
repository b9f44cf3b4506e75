/*
 * Keeps one roster of enabled lights across scenes, joined in onEnable and left in onDisable;
 * sun() takes the first directional light of the scene in roster order.
 */
#include "platform/engine/render3d/Light.h"

namespace sky {

Light::List& Light::enabledList() {
    static List list;
    return list;
}

const Light* Light::sun(const Scene& scene) {
    for (const Handle<Light>& h : enabledList().items())
        if (const Light* l = h.get(); l && l->type == LightType::Directional && &l->scene() == &scene)
            return l;
    return nullptr;
}

void Light::onEnable() {
    enabledList().add(*this);
}

void Light::onDisable() {
    enabledList().remove(*this);
}

SKY_REGISTER(Light)

}  // namespace sky

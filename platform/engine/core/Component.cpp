/*
 * Forwards a component's delayed calls, routines, destruction and enabling to the scene of its
 * object, passing the component along so the scene knows whose they are. Each forward reaches the
 * scene through object_, so the component must be attached first.
 */
#include "platform/engine/core/Component.h"

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"

namespace sky {

SKY_REGISTER(Component)

Component::~Component() = default;

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before onCreate, while being destroyed or under an inactive object, only the flag changes.
    // created_ is tested first because object_ is still null on a component that was never
    // attached.
    if (!created_ || destroyPending_ || !object_->activeInHierarchy()) return;
    if (on)
        scene().enableComponent(*this);
    else
        scene().disableComponent(*this);
}

void Component::invoke(std::string_view method, float delay) {
    scene().invoke(*this, method, delay);
}
void Component::cancelInvoke(std::string_view method) {
    scene().cancelInvoke(*this, method);
}
void Component::cancelInvoke() {
    scene().cancelInvoke(*this);
}
bool Component::isInvoking(std::string_view method) const {
    return scene().isInvoking(*this, method);
}
void Component::invokeMethod(const MethodInfo& m, float delay) {
    scene().invoke(*this, m, delay);
}
void Component::notReflected(const char* what) const {
    Log::error(std::string(what) + ": a method of " + classInfo().name + " that is not reflected");
}
bool Component::isInvoking() const {
    return scene().isInvoking(*this);
}
void Component::startRoutine(Routine r) {
    scene().startRoutine(*this, std::move(r));
}
void Component::stopRoutines() {
    scene().stopRoutines(*this);
}
void Component::destroy(float delay) {
    scene().destroy(*this, delay);
}

}  // namespace sky

/*
 * Holds a shot's owner and tag lists and recycles their storage between pooled copies. launched
 * fills them from the launcher's orders, and takeSpare moves the vectors out of a finished
 * component so that the Spare constructor can take them into the next.
 */
#include "game/vehicles/BaseWeapon.h"

#include <algorithm>

#include "platform/engine/core/Scene.h"

namespace sky {

SKY_REGISTER(BaseWeapon)

namespace {
void copyInto(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.assign(from.begin(), from.end());  // keeps the room a pooled copy brought along
}
}  // namespace

BaseWeapon::BaseWeapon(Spare s)
    : TargetTag(std::move(s.targetTag)), IgnoreTag(std::move(s.ignoreTag)), found_(std::move(s.found)) {
    // Clearing drops the last flight's entries but leaves the capacity, which is the point of
    // passing the vectors on.
    TargetTag.clear();
    IgnoreTag.clear();
    found_.clear();
}

BaseWeapon::Spare BaseWeapon::takeSpare() {
    return {std::move(TargetTag), std::move(IgnoreTag), std::move(found_)};
}

void BaseWeapon::reflect(Reflector<BaseWeapon>& r) {
    using B = BaseWeapon;
    r.field("Owner", &B::Owner)
        .property<[](B& to, const B& from) { copyInto(to.TargetTag, from.TargetTag); }>(
            "TargetTag", &B::targetTags, &B::setTargetTags)
        .property<[](B& to, const B& from) { copyInto(to.IgnoreTag, from.IgnoreTag); }>(
            "IgnoreTag", &B::ignoreTags, &B::setIgnoreTags)
        .method("Initialize", &B::Initialize);
}

bool BaseWeapon::DoDamageCheck(const Object* obj) const {
    if (!obj) return false;
    // The tag must match exactly. TargetTag plays no part here.
    return std::find(IgnoreTag.begin(), IgnoreTag.end(), obj->tag()) == IgnoreTag.end();
}

void BaseWeapon::launched(const ShotOrders& orders) {
    Owner = orders.owner;
    copyInto(TargetTag, orders.targetTag);
    copyInto(IgnoreTag, orders.ignoreTag);
}

const std::vector<Object*>& BaseWeapon::tagged(std::string_view tag) {
    // The list is refilled on each call, so finish with one tag's result before asking for
    // another.
    scene().tagged(tag, found_);
    return found_;
}

}  // namespace sky

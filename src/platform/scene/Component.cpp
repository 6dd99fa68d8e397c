/*
 * Forwards a component's queries to its owning game object and its state changes and timed calls
 * to World. The owner is dereferenced unchecked, so these methods work only after
 * GameObject::AddComponentInstance has set it; a component's constructor is too early.
 */
#include "platform/scene/Component.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/World.h"

namespace fr {

Component::~Component() = default;

Transform* Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

// The flag changes before World is told, so World already sees the new state. Setting the current
// value again returns early and sends no notification.
void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  World::Get().EnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

const ClassInfo* Component::classInfo() const { return info_; }

std::string Component::className() const { return info_ ? info_->name : std::string("Component"); }

// A rate of 0 marks a call that does not repeat.
void Component::Invoke(const std::string& method, float delay) { World::Get().Invoke(this, method, delay, 0.0f); }

void Component::InvokeRepeating(const std::string& method, float delay, float rate) {
  World::Get().Invoke(this, method, delay, rate);
}

// A null method pointer means no particular method is named.
void Component::CancelInvoke() { World::Get().CancelInvoke(this, nullptr); }
void Component::CancelInvoke(const std::string& method) { World::Get().CancelInvoke(this, &method); }
bool Component::IsInvoking(const std::string& method) const { return World::Get().IsInvoking(this, &method); }
bool Component::IsInvoking() const { return World::Get().IsInvoking(this, nullptr); }

}  // namespace fr

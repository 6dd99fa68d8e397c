#pragma once
// A small stand-in for the scene loader, enough to build object trees from the scene JSON form
// ({"name", "position", "rotation", "components": [{"type", fields...}], "children"}) through
// the class registry, with {"ref": "A/B"} references resolved once everything exists and Awake
// held back until then.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace fr::testsupport {

class JsonSceneBuilder : public RefContext {
 public:
  // Builds every object of {"objects": [...]} and runs the Awake calls. Returns the roots.
  std::vector<GameObject*> Build(const json& doc) {
    World::Get().BeginBatch();
    std::vector<GameObject*> roots;
    for (const auto& node : doc.at("objects")) roots.push_back(BuildNode(node, nullptr));
    for (auto& f : fixups_) f();
    fixups_.clear();
    World::Get().EndBatch();
    return roots;
  }

  void Defer(std::function<void()> fixup) override { fixups_.push_back(std::move(fixup)); }

  GameObject* Resolve(const json& ref, GameObject*) override {
    if (!ref.contains("ref") || !ref["ref"].is_string()) return nullptr;
    const std::string path = ref["ref"].get<std::string>();
    const auto slash = path.find('/');
    for (GameObject* root : World::Get().roots()) {
      if (root->name() != path.substr(0, slash)) continue;
      if (slash == std::string::npos) return root;
      if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
  }

  json Name(const Object* target) override {
    if (auto* go = dynamic_cast<const GameObject*>(target)) return json{{"ref", go->transform()->GetPath()}};
    if (auto* c = dynamic_cast<const Component*>(target)) return json{{"ref", c->transform()->GetPath()}};
    return nullptr;
  }

  // Fields that failed to read, as "Class.field".
  const std::vector<std::string>& badFields() const { return badFields_; }

 private:
  GameObject* BuildNode(const json& node, Transform* parent) {
    GameObject* go = GameObject::Create(node.value("name", "GameObject"), parent);
    if (node.contains("position")) {
      Vector3 p;
      FieldCodec<Vector3>::Read(p, node["position"], this, go);
      go->transform()->SetLocalPosition(p);
    }
    if (node.contains("rotation")) {
      Quaternion q;
      FieldCodec<Quaternion>::Read(q, node["rotation"], this, go);
      go->transform()->SetLocalRotation(q);
    }
    for (const auto& c : node.value("components", json::array())) {
      Component* comp = go->AddComponent(c.at("type").get<std::string>());
      if (!comp) continue;
      for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() == "type") continue;
        const FieldInfo* f = comp->classInfo()->FindField(it.key());
        if (!f || !f->read(*comp, it.value(), this)) badFields_.push_back(comp->className() + "." + it.key());
      }
    }
    for (const auto& child : node.value("children", json::array())) BuildNode(child, go->transform());
    return go;
  }

  std::vector<std::function<void()>> fixups_;
  std::vector<std::string> badFields_;
};

}  // namespace fr::testsupport

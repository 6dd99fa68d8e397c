/*
 * Turns JSON nodes into live game objects, and live objects back into JSON. Build, BuildScene and
 * Advance all lead to BuildNode, which creates one object with its components and recurses into
 * its children. Component fields are read with a context that can queue work in fixups_, because a
 * reference may name an object that is not built yet. Finish runs that queue and then closes the
 * world batch, so it has to come after the last build call. Serialize writes the same form.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/World.h"

namespace fr {

namespace {
// Roots are at depth 0 and the test is depth > kMaxDepth, so depth 128 is still built and 129 is
// refused.
constexpr int kMaxDepth = 128;

// Connects the field readers to one loader: deferred work lands in the loader's fixups_, which is
// held by reference and must outlive this object, and Resolve calls back into ResolveRef.
class LoadRefsImpl : public RefContext {
 public:
  LoadRefsImpl(std::vector<std::function<void()>>& fixups, std::function<GameObject*(const json&, GameObject*)> resolve)
      : fixups_(fixups), resolve_(std::move(resolve)) {}
  void Defer(std::function<void()> f) override { fixups_.push_back(std::move(f)); }
  GameObject* Resolve(const json& ref, GameObject* holder) override { return resolve_(ref, holder); }
  json Name(const Object*) override { return nullptr; }

 private:
  std::vector<std::function<void()>>& fixups_;
  std::function<GameObject*(const json&, GameObject*)> resolve_;
};

class SaveRefs : public RefContext {
 public:
  SaveRefs(GameObject* root, std::vector<GameObject*>& external) : root_(root), external_(external) {}
  void Defer(std::function<void()>) override {}
  GameObject* Resolve(const json&, GameObject*) override { return nullptr; }
  // A component is reduced to its game object. Inside the tree the path starts with the root's
  // name: Wheel under Body under the root Car gives Car/Body/Wheel, and the root itself gives Car.
  // A target outside is appended to external_ and written as its index, so the first one in an
  // empty list is {"ref_id": 0}.
  json Name(const Object* target) override {
    if (!target) return nullptr;
    GameObject* go = nullptr;
    if (auto* g = dynamic_cast<const GameObject*>(target)) go = const_cast<GameObject*>(g);
    if (auto* c = dynamic_cast<const Component*>(target)) go = c->gameObject();
    if (!go) return nullptr;
    if (go->transform()->IsChildOf(root_->transform())) {
      std::string path;
      for (Transform* t = go->transform(); t != root_->transform(); t = t->parent()) {
        path = path.empty() ? t->name() : t->name() + "/" + path;
      }
      return json{{"ref", path.empty() ? root_->name() : root_->name() + "/" + path}};
    }
    external_.push_back(go);
    return json{{"ref_id", external_.size() - 1}};
  }

 private:
  GameObject* root_;
  std::vector<GameObject*>& external_;
};

// A template node counts as one, whatever its template holds, which matches how BuildNode raises
// builtNodes_. A node with two children, one of which has a child of its own, gives 4.
size_t CountNodes(const json& node) {
  // Iterative: the input decides the depth.
  size_t n = 0;
  std::vector<const json*> stack{&node};
  while (!stack.empty()) {
    const json* j = stack.back();
    stack.pop_back();
    ++n;
    if (j->is_object()) {
      auto it = j->find("children");
      if (it != j->end() && it->is_array()) {
        for (auto& c : *it) stack.push_back(&c);
      }
    }
  }
  return n;
}
}  // namespace

class LoadRefs : public LoadRefsImpl {
  using LoadRefsImpl::LoadRefsImpl;
};

SceneLoader::SceneLoader(std::string fileName) : file_(std::move(fileName)) {}

SceneLoader::~SceneLoader() {
  // A loader dropped half way (a failed background load) must not leave the world batching.
  if (batchOpen_) World::Get().EndBatch();
}

void SceneLoader::Problem(const std::string& what) {
  ++problems_;
  Log::Error(file_ + ": " + what);
}

// Handles three forms: an index into external_, a path from the holder ("." or "./Door"), and a
// path whose first part names a top of this file. A path that is not found is logged and gives
// null.
GameObject* SceneLoader::ResolveRef(const json& ref, GameObject* holder) {
  if (ref.contains("ref_id")) {
    const auto& id = ref["ref_id"];
    if (id.is_number_unsigned() && id.get<size_t>() < external_.size()) return external_[id.get<size_t>()];
    Problem("bad ref_id " + id.dump());
    return nullptr;
  }
  auto it = ref.find("ref");
  if (it == ref.end() || !it->is_string()) {
    Problem("a reference must be {\"ref\": \"path\"}, got " + ref.dump());
    return nullptr;
  }
  const std::string path = it->get<std::string>();
  if (path == ".") return holder;
  if (path.rfind("./", 0) == 0) {
    Transform* t = holder ? holder->transform()->Find(path.substr(2)) : nullptr;
    if (!t) Problem("reference not found: " + path + " (from " + (holder ? holder->name() : "?") + ")");
    return t ? t->gameObject() : nullptr;
  }
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  // Several tops may share a name, so a failed Find moves on to the next one. For Car/Door, first
  // is Car and Door is searched below it.
  for (GameObject* r : tops_) {
    if (r->name() != first) continue;
    if (slash == std::string::npos) return r;
    if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  // Objects of the scene that are already there (kept objects, or the rest of the world).
  if (GameObject* g = GameObject::Find(path)) return g;
  Problem("reference not found: " + path);
  return nullptr;
}

// The batch opens at the first build and stays open until Finish, so several Build calls share
// one.
GameObject* SceneLoader::Build(const json& node, Transform* parent) {
  if (!batchOpen_) {
    World::Get().BeginBatch();
    batchOpen_ = true;
  }
  GameObject* go = BuildNode(node, parent, 0);
  if (go && !parent) roots_.push_back(go);
  // A tree built under a parent is still the top of this file: its references name it first.
  if (go) tops_.push_back(go);
  return go;
}

std::vector<GameObject*> SceneLoader::BuildScene(const json& doc) {
  std::vector<GameObject*> out;
  auto it = doc.find("objects");
  if (!doc.is_object() || it == doc.end() || !it->is_array()) {
    Problem("a scene file needs an \"objects\" array");
    return out;
  }
  for (auto& n : *it) {
    if (GameObject* g = Build(n, nullptr)) out.push_back(g);
  }
  return out;
}

// Returns null when the node gives no object; a bad pose, component or field is only logged and
// the rest goes on. On a template node, the components and children listed here are added to those
// the template brought, not merged with them.
GameObject* SceneLoader::BuildNode(const json& node, Transform* parent, int depth) {
  if (!node.is_object()) {
    Problem("an object must be a JSON object");
    return nullptr;
  }
  if (depth > kMaxDepth) {
    Problem("objects nested deeper than " + std::to_string(kMaxDepth));
    return nullptr;
  }
  GameObject* go = nullptr;
  if (auto p = node.find("prefab"); p != node.end()) {
    if (!p->is_string()) {
      Problem("\"prefab\" must be a resource path");
      return nullptr;
    }
    auto prefab = Resources::LoadPrefab(p->get<std::string>());
    if (!prefab) {
      Problem("template not available: " + p->get<std::string>());
      return nullptr;
    }
    // The inner loader carries the template's path, so its log lines name that file.
    SceneLoader inner(prefab->path());
    go = inner.Build(prefab->root(), parent);
    inner.Finish();  // its own references; Awake still waits for our batch
    problems_ += inner.problems();
    if (!go) return nullptr;
    // Renamed only after inner.Finish, because the template's references begin with the root's
    // name as the template gives it. Had NpcCar become Taxi earlier, NpcCar/Door would no longer
    // match a top.
    if (auto n = node.find("name"); n != node.end() && n->is_string()) go->SetName(n->get<std::string>());
  } else {
    std::string name = "GameObject";
    if (auto n = node.find("name"); n != node.end()) {
      if (n->is_string()) {
        name = n->get<std::string>();
      } else {
        Problem("\"name\" must be a string");
      }
    }
    go = GameObject::Create(name, parent);
  }
  if (auto t = node.find("tag"); t != node.end() && t->is_string()) go->SetTag(t->get<std::string>());
  if (auto l = node.find("layer"); l != node.end() && l->is_number_integer()) go->SetLayer(l->get<int>());
  Transform* tr = go->transform();
  // A missing key leaves the value the object already has, which on a template node is the
  // template's.
  auto readVec = [&](const char* key, auto apply) {
    auto v = node.find(key);
    if (v == node.end()) return;
    Vector3 out;
    if (FieldCodec<Vector3>::Read(out, *v, nullptr, go)) {
      apply(out);
    } else {
      Problem(std::string("bad \"") + key + "\" on " + go->name());
    }
  };
  readVec("position", [&](const Vector3& p) { tr->SetLocalPosition(p); });
  readVec("scale", [&](const Vector3& s) { tr->SetLocalScale(s); });
  if (auto r = node.find("rotation"); r != node.end()) {
    Quaternion q;
    if (FieldCodec<Quaternion>::Read(q, *r, nullptr, go)) {
      tr->SetLocalRotation(q);
    } else {
      Problem("bad \"rotation\" on " + go->name());
    }
  }
  if (auto c = node.find("components"); c != node.end()) {
    if (!c->is_array()) {
      Problem("\"components\" must be an array on " + go->name());
    } else {
      // Made for the first usable component and shared by the node's others. refsStore_ owns it as
      // long as the loader lives, so it still exists when Finish runs the deferred work.
      LoadRefs* refs = nullptr;
      for (auto& cj : *c) {
        auto ty = cj.is_object() ? cj.find("type") : cj.end();
        if (!cj.is_object() || ty == cj.end() || !ty->is_string()) {
          Problem("a component needs a \"type\" on " + go->name());
          continue;
        }
        const std::string type = ty->get<std::string>();
        const ClassInfo* info = ClassRegistry::Find(type);
        if (!info || !info->create) {
          Problem("unknown component class \"" + type + "\" on " + go->name());
          continue;
        }
        // Added before its fields are read; the open batch holds Awake back until they are set.
        Component* comp = go->AddComponentInstance(info->create());
        if (!refs) {
          refsStore_.push_back(std::make_unique<LoadRefs>(fixups_, [this](const json& j, GameObject* h) { return ResolveRef(j, h); }));
          refs = static_cast<LoadRefs*>(refsStore_.back().get());
        }
        for (auto& [key, val] : cj.items()) {
          if (key == "type") continue;
          if (key == "enabled") {
            if (val.is_boolean()) comp->SetEnabled(val.get<bool>());
            continue;
          }
          const FieldInfo* f = info->FindField(key);
          if (!f) {
            if (info->IgnoresField(key)) continue;
            Problem("class " + type + " has no field \"" + key + "\" (on " + go->name() + ")");
            continue;
          }
          if (!f->read(*comp, val, refs)) {
            Problem("bad value for " + type + "." + key + " on " + go->name() + ": " + val.dump().substr(0, 80));
          }
        }
      }
    }
  }
  if (auto ch = node.find("children"); ch != node.end()) {
    if (!ch->is_array()) {
      Problem("\"children\" must be an array on " + go->name());
    } else {
      for (auto& cn : *ch) BuildNode(cn, tr, depth + 1);
    }
  }
  if (auto a = node.find("active"); a != node.end() && a->is_boolean()) go->SetActive(a->get<bool>());
  ++builtNodes_;
  return go;
}

// Takes the queue into a local first, so a fixup that defers more work cannot change the vector
// being walked. References are resolved before EndBatch because Awake may rely on them. batchOpen_
// drops before the call, so the destructor will not end the batch again even if EndBatch throws.
void SceneLoader::Finish() {
  auto fix = std::move(fixups_);
  fixups_.clear();
  for (auto& f : fix) f();
  if (batchOpen_) {
    batchOpen_ = false;
    World::Get().EndBatch();
  }
}

// Only the address of doc is kept, so the caller must keep it alive and in place until Advance
// returns true. Without an "objects" array pendingDoc_ stays null: Advance then returns true at
// once and progress is 1.
void SceneLoader::Prepare(const json& doc, Transform* holder) {
  pendingDoc_ = &doc;
  holder_ = holder;
  nextRoot_ = 0;
  builtNodes_ = 0;
  totalNodes_ = 0;
  auto it = doc.find("objects");
  if (!doc.is_object() || it == doc.end() || !it->is_array()) {
    Problem("a scene file needs an \"objects\" array");
    pendingDoc_ = nullptr;
    return;
  }
  for (auto& n : *it) totalNodes_ += CountNodes(n);
}

// The budget is checked between top-level entries, so a tree is built whole: with a budget of 400
// and trees of 300 nodes, the first call builds two trees, 600 nodes. The lower limit of 1 makes a
// call move on even with a budget of 0.
bool SceneLoader::Advance(int nodeBudget) {
  if (!pendingDoc_) return true;
  const json& list = (*pendingDoc_)["objects"];
  const size_t stopAt = builtNodes_ + static_cast<size_t>(std::max(1, nodeBudget));
  while (nextRoot_ < list.size() && builtNodes_ < stopAt) {
    if (!batchOpen_) {
      World::Get().BeginBatch();
      batchOpen_ = true;
    }
    GameObject* go = BuildNode(list[nextRoot_++], holder_, 0);
    if (go) {
      roots_.push_back(go);
      tops_.push_back(go);
    }
  }
  return nextRoot_ >= list.size();
}

// A document with no nodes counts as finished, which also avoids dividing by zero; 50 of 200 nodes
// gives 0.25.
float SceneLoader::progress() const {
  return totalNodes_ == 0 ? 1.0f : static_cast<float>(builtNodes_) / static_cast<float>(totalNodes_);
}

// The ids written are positions in external, so the loader that builds the copy needs that same
// list through SetExternalRefs.
json SceneLoader::Serialize(GameObject* root, std::vector<GameObject*>& external) {
  SaveRefs refs(root, external);
  std::function<json(GameObject*)> one = [&](GameObject* go) {
    json n;
    n["name"] = go->name();
    n["tag"] = go->tag();
    n["layer"] = go->layer();
    n["active"] = go->activeSelf();
    const Transform* t = go->transform();
    n["position"] = FieldCodec<Vector3>::Write(t->localPosition(), nullptr);
    n["rotation"] = FieldCodec<Quaternion>::Write(t->localRotation(), nullptr);
    n["scale"] = FieldCodec<Vector3>::Write(t->localScale(), nullptr);
    json comps = json::array();
    for (auto& c : go->components()) {
      const ClassInfo* info = c->classInfo();
      // A class without a create function is left out because BuildNode could not make it again.
      if (!c->alive() || !info || !info->create) continue;
      json cj;
      cj["type"] = info->name;
      cj["enabled"] = c->enabled();
      std::vector<const ClassInfo*> chain;
      // Ordered from base to derived, so when both have a field of the same name the derived
      // class's value is the one kept.
      for (const ClassInfo* k = info; k; k = k->base()) chain.insert(chain.begin(), k);
      for (const ClassInfo* k : chain) {
        for (auto& f : k->fields) cj[f.name] = f.write(*c, &refs);
      }
      comps.push_back(std::move(cj));
    }
    n["components"] = std::move(comps);
    json kids = json::array();
    for (Transform* ch : t->children()) kids.push_back(one(ch->gameObject()));
    n["children"] = std::move(kids);
    return n;
  };
  return one(root);
}

}  // namespace fr

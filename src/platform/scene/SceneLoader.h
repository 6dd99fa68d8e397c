#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fr {

class GameObject;
class Transform;

// Builds game objects from their JSON description (scene files and templates):
//   {"name": "Taxi", "tag": "Player", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],
//    "components": [{"type": "BoxCollider", "enabled": true, "size": [2, 1, 4]}],
//    "children": [ ... ],
//    "prefab": "Prefabs/Cars/NpcCar1"   (optional: start from a template, then apply the rest)}
// Unknown classes, fields or bad values are logged with the file name and skipped; the rest
// of the file still loads. Awake runs only after the whole file is built and every reference
// resolved.
class RefContext;

class SceneLoader {
 public:
  explicit SceneLoader(std::string fileName);
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // One object tree under `parent`. Returns the root (null when the node is unusable).
  GameObject* Build(const nlohmann::json& node, Transform* parent);
  // Every object of a scene document {"objects": [...]}; returns the roots.
  std::vector<GameObject*> BuildScene(const nlohmann::json& doc);
  // Resolves references and ends the batch: call once after the Build calls.
  void Finish();

  // Incremental building for background loads: Prepare, then Advance until it returns true.
  void Prepare(const nlohmann::json& doc, Transform* holder);
  bool Advance(int nodeBudget);
  float progress() const;
  const std::vector<GameObject*>& roots() const { return roots_; }

  int problems() const { return problems_; }

  // Serialises a live object tree into the same JSON form (for deep copies). Object references
  // to objects outside the tree are written as {"ref_id": n} into `external`.
  static nlohmann::json Serialize(GameObject* root, std::vector<GameObject*>& external);
  void SetExternalRefs(std::vector<GameObject*> external) { external_ = std::move(external); }

 private:
  friend class LoadRefs;
  GameObject* BuildNode(const nlohmann::json& node, Transform* parent, int depth);
  void Problem(const std::string& what);
  GameObject* ResolveRef(const nlohmann::json& ref, GameObject* holder);

  std::string file_;
  std::vector<std::function<void()>> fixups_;
  std::vector<std::unique_ptr<RefContext>> refsStore_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> tops_;  // the trees built, with or without a parent: what references name
  std::vector<GameObject*> external_;
  int problems_ = 0;
  bool batchOpen_ = false;
  // Incremental state.
  const nlohmann::json* pendingDoc_ = nullptr;
  Transform* holder_ = nullptr;
  size_t nextRoot_ = 0;
  size_t totalNodes_ = 0;
  size_t builtNodes_ = 0;
};

}  // namespace fr

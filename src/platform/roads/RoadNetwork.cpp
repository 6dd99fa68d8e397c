/*
 * Builds the list of usable roads and crossings below the network object and serves lookups from
 * it. Index first decides which crossings and roads are accepted, then cuts links to the refused
 * ones, and finally marks the network as indexed. Lookups read only the stored lists, so edits to
 * the scene show up after Index or Restore runs again.
 */
#include "platform/roads/RoadNetwork.h"

#include "platform/Log.h"
#include "platform/roads/Crossing.h"
#include "platform/roads/Road.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace fr {

void RoadNetwork::Reflect(Reflector<RoadNetwork>& r) { r.Method("Index", &RoadNetwork::Index).Method("Restore", &RoadNetwork::Restore); }

FR_REGISTER(RoadNetwork, Component);

namespace {
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

// A network found before its Awake has run is indexed on the spot, so the caller gets filled lists
// either way.
RoadNetwork* RoadNetwork::Open() {
  for (GameObject* root : World::Get().roots()) {
    if (RoadNetwork* net = root->GetComponentInChildren<RoadNetwork>()) {
      if (!net->indexed_) net->Index();
      return net;
    }
  }
  return nullptr;
}

void RoadNetwork::Awake() { Index(); }

void RoadNetwork::Restore() {
  Index();
  buildMode_ = false;
}

// Road references in the arms must be resolved before this runs: an arm with a marker but no road
// loses its marker below.
void RoadNetwork::Index() {
  roads_.clear();
  crossings_.clear();
  byName_.clear();
  const std::string where = "road network " + Quoted(name()) + ": ";

  for (Crossing* c : gameObject()->GetComponentsInChildren<Crossing>(true)) {
    // Cleared on every pass, so an object accepted earlier does not keep the flag if its data now
    // fails.
    c->accepted_ = false;
    const std::string why = c->Problem();
    if (!why.empty()) {
      Log::Error(where + "crossing " + Quoted(c->name()) + " refused: " + why);
      continue;
    }
    c->accepted_ = true;
    crossings_.emplace_back(c);
  }

  for (Road* r : gameObject()->GetComponentsInChildren<Road>(true)) {
    r->accepted_ = false;
    const std::string why = r->Problem();
    if (!why.empty()) {
      Log::Error(where + "road " + Quoted(r->name()) + " refused: " + why);
      continue;
    }
    // Only accepted roads are in the map, so a road refused for bad data does not block a later
    // one with the same name.
    if (byName_.count(r->name())) {
      Log::Error(where + "road " + Quoted(r->name()) + " refused: another road already has that name");
      continue;
    }
    r->accepted_ = true;
    roads_.emplace_back(r);
    byName_.emplace(r->name(), Ref<Road>(r));
  }

  // Cut the links into what was left out, so that nothing downstream meets a refused object.
  for (auto& ref : roads_) {
    // This has to wait until both loops above are done, because it relies on the accepted flags of
    // crossings and roads alike. The cut is made in the component's own field, so indexing again
    // does not bring the link back.
    Road* r = ref.get();
    for (Ref<Crossing>* end : {&r->startCrossing, &r->endCrossing}) {
      Crossing* c = end->get();
      if (c && !c->accepted_) {
        Log::Error(where + "road " + Quoted(r->name()) + ": crossing " + Quoted(c->name()) +
                   " is not usable, that end is left as a dead end");
        end->reset();
      }
    }
    r->Prepare();
  }
  for (auto& ref : crossings_) {
    Crossing* c = ref.get();
    for (size_t i = 0; i < c->arms.size(); ++i) {
      CrossingArm& arm = c->arms[i];
      const std::string armName = "crossing " + Quoted(c->name()) + " arm " + std::to_string(i);
      Road* r = arm.road.get();
      if (r && !r->accepted_) {
        Log::Error(where + armName + ": road " + Quoted(r->name()) + " is not usable, the arm is left open");
        arm.road.reset();
        arm.connectedMarker = -1;
      } else if (!r && arm.connectedMarker >= 0) {
        // An arm with neither road nor marker is a normal open arm and passes without a message.
        Log::Error(where + armName + " names no road, the arm is left open");
        arm.connectedMarker = -1;
      } else if (r && r->startCrossing.get() != c && r->endCrossing.get() != c) {
        // A one-sided link is only reported; the arm keeps its road and marker.
        Log::Warning(where + armName + ": road " + Quoted(r->name()) + " does not end at this crossing");
      }
    }
    // Problem has refused longer lists, so this only ever adds arms: three become four, the last
    // with no road and marker -1.
    c->arms.resize(Crossing::kMaxArms);
  }
  indexed_ = true;
}

Road* RoadNetwork::FindRoad(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.get();
}

std::vector<Road*> RoadNetwork::roads() const {
  std::vector<Road*> out;
  for (auto& r : roads_) {
    // A reference can turn null after indexing, so such entries are skipped and the result may be
    // shorter than the stored list.
    if (Road* p = r.get()) out.push_back(p);
  }
  return out;
}

std::vector<Crossing*> RoadNetwork::crossings() const {
  std::vector<Crossing*> out;
  for (auto& c : crossings_) {
    if (Crossing* p = c.get()) out.push_back(p);
  }
  return out;
}

}  // namespace fr

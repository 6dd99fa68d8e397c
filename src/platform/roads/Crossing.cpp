/*
 * Converts crossing arms to and from JSON and looks arms up by index or by road. Reading an arm
 * only queues its road link, which is filled in once the whole file is built, so ArmOf can match a
 * road only after that.
 */
#include "platform/roads/Crossing.h"

#include "platform/roads/Road.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

// Arms in scene files: {"road": {"ref": "Road Network/Roads/R1"}, "connectedMarker": 0}; an
// open arm leaves out the road (or writes null) and has a negative marker.
template <>
struct FieldCodec<CrossingArm> {
  static bool Read(CrossingArm& a, const json& j, RefContext* ctx, GameObject* holder) {
    // Clearing first means a key left out gives an open arm with marker -1, not the previous
    // value.
    a = CrossingArm();
    if (!j.is_object()) return false;
    if (j.contains("road") && !FieldCodec<Ref<Road>>::Read(a.road, j["road"], ctx, holder)) return false;
    if (j.contains("connectedMarker") && !FieldCodec<int>::Read(a.connectedMarker, j["connectedMarker"], ctx, holder)) {
      return false;
    }
    return true;
  }
  static json Write(const CrossingArm& a, RefContext* ctx) {
    return json{{"road", FieldCodec<Ref<Road>>::Write(a.road, ctx)}, {"connectedMarker", a.connectedMarker}};
  }
};

void Crossing::Reflect(Reflector<Crossing>& r) { r.Field("arms", &Crossing::arms).Field("size", &Crossing::size); }

FR_REGISTER(Crossing, Component);

const CrossingArm& Crossing::arm(int index) const {
  // One shared default arm lets the function return a reference even for index -1 or 4.
  static const CrossingArm kOpenArm;
  if (index < 0 || index >= armCount()) return kOpenArm;
  return arms[static_cast<size_t>(index)];
}

int Crossing::ArmOf(const Road* road) const {
  if (!road) return -1;
  for (int i = 0; i < armCount(); ++i) {
    if (arms[static_cast<size_t>(i)].road.get() == road) return i;
  }
  return -1;
}

std::string Crossing::Problem() const {
  // Too few arms is no problem here, since RoadNetwork::Index pads the list.
  if (armCount() > kMaxArms) return "has " + std::to_string(armCount()) + " arms, more than " + std::to_string(kMaxArms);
  return {};
}

}  // namespace fr

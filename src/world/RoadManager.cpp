/*
 * Picks the taxi's road at each crossing and drives the arrows that guide the player. Awake finds
 * the road network and the stage's start road, then prepares the crossings and arrows. At a road's
 * end TaxiGoEndRoad works out the crossing and arrival arm, and ResetNextRoadInfo and GetCrossRoad
 * replace the road, its direction and the passage flags. These results stay in member fields,
 * which GetTheRoadInfo copies out for others. A trip begins with RefreshCrossArrow, which aims the
 * crossing arrows at the destination.
 */
#include "world/RoadManager.h"

#include <algorithm>
#include <memory>

#include "core/ConfigClass.h"
#include "core/ConfigStage.h"
#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"

namespace fr {

FR_REGISTER(RoadManager, Behaviour);

void RoadManager::Reflect(Reflector<RoadManager>& r) {
  r.Field("preArrowRotateTime", &RoadManager::preArrowRotateTime)
      .Field("roadNetwork", &RoadManager::roadNetwork)
      .Field("m_road", &RoadManager::m_road)
      .Field("m_theRoadIndex", &RoadManager::m_theRoadIndex)
      .Field("m_nextRoadIndex", &RoadManager::m_nextRoadIndex)
      .Field("eps", &RoadManager::eps)
      .Field("m_isReverse", &RoadManager::m_isReverse)
      .Field("m_isThreeRandomDraft", &RoadManager::m_isThreeRandomDraft)
      .Field("m_isThreeDraftLeft", &RoadManager::m_isThreeDraftLeft)
      .Field("m_crossType", &RoadManager::m_crossType)
      .Field("m_isCanDraft", &RoadManager::m_isCanDraft)
      .Field("goArrow", &RoadManager::goArrow)
      .Field("tranTheArrow", &RoadManager::tranTheArrow)
      .Field("goEndArrow", &RoadManager::goEndArrow)
      .Field("goStart", &RoadManager::goStart)
      .Field("goEnd", &RoadManager::goEnd)
      .Field("startAndEndDistance", &RoadManager::startAndEndDistance)
      .Field("endRoadName", &RoadManager::endRoadName)
      .Field("crossArrowMoveScale", &RoadManager::crossArrowMoveScale)
      .Field("crossArrowMoveTime", &RoadManager::crossArrowMoveTime)
      .Method("ShowRunArrow", &RoadManager::ShowRunArrow);
}

namespace {

using CrossType = Constant::CrossType;
using Direction = Constant::Direction;

constexpr const char* kConnectionObjects = "Connection Objects";
constexpr const char* kArrowTemplate = "Prefabs/ArrowCross";
// Copies of the crossing arrow template are found again under their crossing by this name.
constexpr const char* kArrowCopyName = "ArrowCross(Clone)";
// Height of a crossing's trigger volume: tall enough for a taxi in mid-flight over a ramp.
constexpr float kCrossVolumeHeight = 10.0f;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

const char* DirectionName(Direction d) {
  switch (d) {
    case Direction::UP: return "UP";
    case Direction::DOWN: return "DOWN";
    case Direction::LEFT: return "LEFT";
    case Direction::RIGHT: return "RIGHT";
    default: return "NULL";
  }
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------

void RoadManager::Awake() {
  // A network on this object is preferred and is indexed before FindRoad is asked below;
  // RoadNetwork::Open is tried only when the object has none.
  RoadNetwork* net = GetComponent<RoadNetwork>();
  if (net && !net->indexed()) net->Index();
  if (!net) net = RoadNetwork::Open();
  roadNetwork = net;
  // Notes the owner of an arrow part that is already set, because the return below, taken when no
  // stage is selected, skips InitCrossArrow.
  if (tranTheArrow) arrowPartOwner_ = tranTheArrow->gameObject();
  if (!net) Log::Error("RoadManager on " + Quoted(name()) + ": the scene has no road network");

  const std::shared_ptr<ConfigStage> stage = GlobalStaticData::curStageConfig;
  if (!stage) {
    Log::Warning("RoadManager: no stage is selected, so no start road, crossing volumes or arrows");
    return;
  }
  const std::string& startRoad = ConfigClass::Text(stage->guset1_roadid);
  m_road = net ? net->FindRoad(startRoad) : nullptr;
  // An unknown start road does not stop the setup: crossings still get volumes and arrows, while
  // TaxiGoEndRoad returns at once for as long as m_road is null.
  if (!m_road) {
    Log::Error("RoadManager: the start road " + Quoted(startRoad) + " of stage " + Quoted(ConfigClass::Text(stage->id)) +
               " is not in the road network");
  }
  AddCrossVolumes();
  InitCrossArrow();
}

void RoadManager::OnDestroy() {
  // The reference reads null if the network is already gone, so Restore is called only on a living
  // network that is still in build mode.
  RoadNetwork* net = roadNetwork.get();
  if (net && net->inBuildMode()) net->Restore();
}

// Looks under this object first, then at the fixed scene path. Null means neither exists, and the
// callers then leave the crossings alone.
Transform* RoadManager::ConnectionObjects() const {
  if (Transform* t = transform()->FindChild(kConnectionObjects)) return t;
  if (GameObject* g = GameObject::Find(std::string("Road Network/") + kConnectionObjects)) return g->transform();
  return nullptr;
}

void RoadManager::AddCrossVolumes() {
  Transform* group = ConnectionObjects();
  if (!group) {
    Log::Warning("RoadManager: no " + Quoted(kConnectionObjects) + " group, so no crossing volumes");
    return;
  }
  const std::vector<Transform*> crossings = group->children();
  for (Transform* t : crossings) {
    GameObject* go = t->gameObject();
    // The volume keeps the crossing's footprint and is made tall.
    Vector3 fitted = Vector3::one();
    const Crossing* c = go->GetComponent<Crossing>();
    // Only x and z count as the footprint; the height is replaced in any case. A size of (8, 0, 6)
    // gives a volume of (8, 10, 6).
    if (c && c->size.x > 0.0f && c->size.z > 0.0f) {
      fitted = c->size;
    } else {
      Log::Warning("RoadManager: crossing " + Quoted(go->name()) + " has no footprint; its volume is 1 by 1");
    }
    auto* box = go->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({fitted.x, kCrossVolumeHeight, fitted.z});
    go->SetTag("Cross");
  }
}

void RoadManager::InitCrossArrow() {
  // Cleared first so that a camera arrow that is not found leaves nulls instead of earlier values;
  // ArrowPart and CameraArrowShown then make the arrow methods do nothing.
  goArrow = nullptr;
  tranTheArrow = nullptr;
  arrowPartOwner_ = nullptr;
  // Looked up through the camera so that an arrow saved hidden is found as well.
  GameObject* camera = GameObject::Find("PlayerCamera");
  Transform* arrow = camera ? camera->transform()->Find("PlayerArrow") : nullptr;
  if (arrow) {
    goArrow = arrow->gameObject();
    // Stays hidden until ShowRunArrow; until then RefreshArrow, SetCameraArrow and PreRefreshArrow
    // return early.
    arrow->gameObject()->SetActive(false);
    tranTheArrow = arrow->Find("Arrow");
    if (tranTheArrow) {
      arrowPartOwner_ = tranTheArrow->gameObject();
    } else {
      Log::Warning("RoadManager: the camera arrow has no \"Arrow\" part");
    }
  } else {
    Log::Warning("RoadManager: no camera arrow \"PlayerCamera/PlayerArrow\"");
  }

  Transform* group = ConnectionObjects();
  if (!group) return;
  const std::shared_ptr<const Prefab> prefab = Resources::LoadPrefab(kArrowTemplate);
  if (!prefab) {
    Log::Error(std::string("RoadManager: no template ") + kArrowTemplate + ", so the crossings get no arrows");
    return;
  }
  const std::vector<Transform*> crossings = group->children();
  for (Transform* crossing : crossings) {
    GameObject* copy = Instantiate(*prefab);
    if (!copy) continue;
    copy->SetName(kArrowCopyName);
    copy->SetActive(false);
    Transform* t = copy->transform();
    // Attached before the local values are set, since those are relative to the crossing. The
    // scale is a third of what the copy has once attached.
    t->SetParent(crossing, true);
    t->SetLocalPosition({0.0f, 5.0f, 0.0f});
    t->SetLocalScale(t->localScale() / 3.0f);
  }
}

// ---- choosing the road ----------------------------------------------------------------------

int32_t RoadManager::GetRoadIndexByName(const Crossing* eps, const std::string& roadName) {
  // A null crossing is allowed, since TaxiGoEndRoad calls this even when its road ends without
  // one.
  if (!eps) return 0;
  for (int i = 0; i < eps->armCount(); ++i) {
    const Road* road = eps->arm(i).road.get();
    if (road && road->roadName() == roadName) return i;
  }
  return 0;
}

// The order matters. The crossing ahead depends on the old m_isReverse: a road run in reverse ends
// at its start crossing. The arrival arm must be known before GetCrossRoad tests for the stem, and
// ResetNextRoadInfo then overwrites both road and direction. Without a crossing, road and
// direction stay as they are.
void RoadManager::TaxiGoEndRoad(bool isDraft, bool isDraftLeft, Transform* taxiTrans) {
  Road* road = m_road.get();
  if (!road) return;
  eps = m_isReverse ? road->StartCrossing() : road->EndCrossing();
  if (!eps) Log::Warning("RoadManager: road " + Quoted(road->roadName()) + " ends without a crossing");
  m_theRoadIndex = GetRoadIndexByName(eps.get(), road->roadName());
  ResetNextRoadInfo(isDraft, isDraftLeft, road);
  SetCameraArrow(taxiTrans);
}

// Expects m_theRoadIndex to be the arm of lastRoad at eps already, as it is not worked out again
// here. The direction comes from distances alone: with the new road's first point 3 units from the
// crossing and its last point 90 away, 3 > 90 is false and the road is run forward.
void RoadManager::ResetNextRoadInfo(bool isDraft, bool isDraftLeft, Road* lastRoad) {
  Crossing* cross = eps.get();
  if (!cross) return;
  const Vector3 at = cross->transform()->position();
  Road* next = GetCrossRoad(isDraft, isDraftLeft, lastRoad);
  m_road = next;
  if (!next || next->centerPoints.empty()) {
    Log::Error("RoadManager: no road to take at crossing " + Quoted(cross->name()));
    return;
  }
  // The taxi leaves the crossing from the road's nearer end; a tie runs the road forward.
  m_isReverse = Vector3::Distance(at, next->centerPoints.front()) > Vector3::Distance(at, next->centerPoints.back());
}

Road* RoadManager::GetCrossRoad(bool isDraft, bool isDraftLeft, Road* lastRoad) {
  Crossing* cross = eps.get();
  if (!cross) return lastRoad;
  m_crossType = CrossType::Four;
  const int32_t from = GetRoadIndexByName(cross, lastRoad ? lastRoad->roadName() : std::string());
  // Set before the arm is chosen, because TwoRoadPassage and GetNextRoadIndex may replace it with
  // the side of a forced turn.
  m_isThreeDraftLeft = isDraftLeft;

  int32_t missing = -1;
  for (int i = 0; i < Crossing::kMaxArms; ++i) {
    if (!cross->arm(i).connected()) {
      missing = i;
      break;
    }
  }
  int32_t speIndex = -1;
  if (missing >= 0) {
    m_crossType = CrossType::Three;
    // The stem faces the open arm: with arm 2 open it is 3, with arm 3 open it is 2. At a four-way
    // crossing speIndex stays -1 and matches no arm.
    speIndex = missing == 2 ? 3 : 2;
  }

  // Tried before the turn rules below. It writes the flags only after its last null return, so a
  // null leaves the values set so far intact.
  if (Road* other = TwoRoadPassage(*cross, from, isDraft, isDraftLeft)) return other;

  bool turn = isDraft;
  if (m_crossType == CrossType::Four) {
    m_isThreeRandomDraft = false;
    m_isCanDraft = isDraft;
  } else {
    const int32_t r = m_theRoadIndex;
    m_isThreeRandomDraft = r == speIndex && r != missing;
    // Example with arm 2 open, so the stem is 3: coming from arm 0 a left drift would lead into
    // arm 2, so canTurn becomes false and the taxi goes straight on to arm 1. A right drift from
    // arm 0 stays allowed and ends on the stem.
    bool canTurn = r == speIndex || isDraft;
    // The turns that would lead into the open arm.
    if (speIndex == 3 && ((r == 0 && isDraftLeft) || (r == 1 && !isDraftLeft))) canTurn = false;
    if (speIndex == 2 && ((r == 1 && isDraftLeft) || (r == 0 && !isDraftLeft))) canTurn = false;
    m_isCanDraft = canTurn;
    // On the stem without a drift, m_isCanDraft is true while turn is false: the passage is still
    // a turn, but GetNextRoadIndex then picks the arm and the side itself.
    turn = isDraft && canTurn;
  }

  const int32_t next = GetNextRoadIndex(m_crossType, from, turn, isDraftLeft, 0, speIndex);
  Road* road = cross->arm(next).road.get();
  if (!road) {
    // A crossing whose arms do not follow the expected order (or lead nowhere): rather than
    // drive into nothing, the taxi takes the road it came by again, away from the crossing.
    Log::Error("RoadManager: crossing " + Quoted(cross->name()) + " has no road on arm " + std::to_string(next) +
               "; the taxi turns back onto " + (lastRoad ? Quoted(lastRoad->roadName()) : std::string("no road")));
    // ResetNextRoadInfo measures this road again like any other, which is what turns the taxi
    // round: the end it arrived by is now the nearer one.
    return lastRoad;
  }
  return road;
}

Road* RoadManager::TwoRoadPassage(const Crossing& cross, int32_t from, bool isDraft, bool isDraftLeft) {
  // Two roads meet: there is one way on whatever the drift, and the turn tables (built for three
  // and four arms) would send a drift into an open arm. On facing arms (0 and 1, or 2 and 3) the
  // passage is straight and a drift changes nothing. On a corner (one arm of each pair) it is a
  // turn whose side the four-way table gives: a drift that way takes it as a drift, any other
  // passage is the forced turn of a three-way stem, swung the way the road bends.
  int32_t arms[2] = {-1, -1};
  int connected = 0;
  for (int a = 0; a < cross.armCount() && a < Crossing::kMaxArms; ++a) {
    if (!cross.arm(a).connected()) continue;
    // Counting goes on after two arms while the array keeps only the first two, so a third arm is
    // noticed without writing past the array.
    if (connected < 2) arms[connected] = a;
    ++connected;
  }
  // The check on `from` matters because GetRoadIndexByName also answers 0 for a road it does not
  // find, and arm 0 may be open here.
  if (connected != 2 || (from != arms[0] && from != arms[1])) return nullptr;
  const int32_t to = from == arms[0] ? arms[1] : arms[0];
  Road* road = cross.arm(to).road.get();
  if (!road) return nullptr;
  m_crossType = CrossType::Three;
  // Integer division pairs the arms: 0 and 1 give 0, 2 and 3 give 1. Arms 1 and 2 give 0 and 1, so
  // they form a corner.
  const bool facing = from / 2 == to / 2;
  if (facing) {
    m_isCanDraft = false;
    m_isThreeRandomDraft = false;
    return road;
  }
  // Asks where a left turn would lead; the four-way rows change no flag. From arm 0 to arm 3 the
  // left turn gives 2, so the road bends right. A right drift then counts as the player's own,
  // while a left drift or none makes it a forced turn.
  const bool bendsLeft = GetNextRoadIndex(CrossType::Four, from, true, true, 0, -1) == to;
  m_isCanDraft = true;
  m_isThreeDraftLeft = bendsLeft;
  m_isThreeRandomDraft = !(isDraft && isDraftLeft == bendsLeft);
  return road;
}

// Besides returning an arm, this can change m_isThreeDraftLeft, in the three-way case of arriving
// on the stem without a drift. An arrival arm outside the tables comes back unchanged.
int32_t RoadManager::GetNextRoadIndex(Constant::CrossType crossType, int32_t theRoadIndex, bool isDraft, bool isLeft,
                                      int32_t /*delIndex*/, int32_t speIndex) {
  const int32_t from = theRoadIndex;
  if (crossType == CrossType::Four) {
    if (isDraft) {
      switch (from) {
        case 0: return isLeft ? 2 : 3;
        case 1: return isLeft ? 3 : 2;
        case 2: return isLeft ? 1 : 0;
        case 3: return isLeft ? 0 : 1;
        default: return from;
      }
    }
    // Straight on leads to the facing arm, so 0 and 1 swap, and so do 2 and 3.
    switch (from) {
      case 0: return 1;
      case 1: return 0;
      case 2: return 3;
      case 3: return 2;
      default: return from;
    }
  }
  if (crossType == CrossType::Three) {
    if (isDraft) {
      // From the through road a drift can only end on the stem, so isLeft is not consulted;
      // GetCrossRoad has already cancelled drifts toward the open arm.
      if (from != speIndex) return (from == 0 || from == 1) ? speIndex : from;
      if (from == 2) return isLeft ? 1 : 0;
      if (from == 3) return isLeft ? 0 : 1;
      return from;
    }
    if (from != speIndex) return from == 0 ? 1 : (from == 1 ? 0 : from);
    // Straight on from the stem is impossible: the taxi is turned into arm 0. Seen from stem 3
    // that is a left turn; from stem 2 arm 0 lies to the right (the turn rows above agree), and
    // the drift swing must go that way too.
    m_isThreeDraftLeft = from != 2;
    return 0;
  }
  return from;
}

// Values are copied as they stand, so a caller needs a new copy after TaxiGoEndRoad or
// TaxiTurnBack changes the road or the direction.
RoadInfo RoadManager::GetTheRoadInfo() const {
  RoadInfo info;
  info.theCross = eps;
  info.crossType = m_crossType;
  info.theRoad = m_road;
  info.isReverse = m_isReverse;
  info.isThreeRandomDraft = m_isThreeRandomDraft;
  info.isThreeDraftLeft = m_isThreeDraftLeft;
  info.nextRoadIndex = m_nextRoadIndex;
  info.isCanDraft = m_isCanDraft;
  return info;
}

// `distance` is measured from the road's first point in both directions, so a reverse run counts
// down. On a road 120 long, a forward run ends at 120 and a reverse run at 0. Going forward
// without a road never reports an end.
bool RoadManager::JudgeRoadIsEnd(float distance) const {
  if (m_isReverse) return distance <= 0.0f;
  const Road* road = m_road.get();
  return road && distance >= road->totalLength();
}

// Only the direction flips; road and eps stay. The next TaxiGoEndRoad reads the new direction and
// so takes the crossing at the other end.
void RoadManager::TaxiTurnBack(Transform* taxiTrans) {
  m_isReverse = !m_isReverse;
  SetCameraArrow(taxiTrans);
}

// Rows are the arrival arm and columns the leaving arm, and the sides must match the turn rows of
// GetNextRoadIndex: from 0 to 2 is LEFT in both. The same arm twice, or a number outside 0 to 3,
// gives DOWN.
Constant::Direction RoadManager::GetCrossDir(int32_t pre, int32_t next) {
  if (pre == next || pre < 0 || pre > 3 || next < 0 || next > 3) return Direction::DOWN;
  static constexpr Direction kTable[4][4] = {
      {Direction::DOWN, Direction::UP, Direction::LEFT, Direction::RIGHT},
      {Direction::UP, Direction::DOWN, Direction::RIGHT, Direction::LEFT},
      {Direction::RIGHT, Direction::LEFT, Direction::DOWN, Direction::UP},
      {Direction::LEFT, Direction::RIGHT, Direction::UP, Direction::DOWN},
  };
  return kTable[pre][next];
}

// ---- arrows ---------------------------------------------------------------------------------

void RoadManager::RefreshCrossArrow(GameObject* start, GameObject* end, const std::string& ern) {
  endRoadName = ern;
  goStart = start;
  goEnd = end;
  // A missing start only costs the distance, and the arrows are still aimed. Without a destination
  // there is nothing to aim at, so the method stops.
  if (!start || !end) {
    Log::Error("RoadManager: a passenger trip needs a start and a destination marker");
    startAndEndDistance = 0.0f;
    if (!end) return;
  } else {
    startAndEndDistance = Vector3::Distance(start->transform()->position(), end->transform()->position());
  }

  Transform* endArrow = end->transform()->FindChild("ArrowEnd");
  goEndArrow = endArrow ? endArrow->gameObject() : nullptr;
  if (endArrow) {
    StartBob(endArrow, {0.0f, 0.2f, 0.0f}, 0.9f);
  } else {
    Log::Warning("RoadManager: destination " + Quoted(end->name()) + " has no \"ArrowEnd\" marker");
  }

  Transform* group = ConnectionObjects();
  if (!group) return;
  const Vector3 endPos = end->transform()->position();
  for (Transform* crossingT : group->children()) {
    const Crossing* desc = crossingT->gameObject()->GetComponent<Crossing>();
    if (!desc) continue;
    Transform* copy = crossingT->FindChild(kArrowCopyName);
    Transform* arrow = copy ? copy->FindChild("Arrow") : nullptr;
    Transform* label = copy && copy->childCount() > 1 ? copy->GetChild(1) : nullptr;

    // The arm whose road leads nearest to the destination: measured at the road's far end.
    int32_t chosen = -1;
    float best = 0.0f;
    Vector3 nearPoint;
    for (int i = 0; i < desc->armCount(); ++i) {
      const Road* road = desc->arm(i).road.get();
      if (!road) continue;
      const std::vector<Vector3>& pts = road->SplinePoints();
      if (pts.empty()) continue;
      const bool startsHere = road->StartCrossing() == desc;
      const Vector3& nearEnd = startsHere ? pts.front() : pts.back();
      const Vector3& farEnd = startsHere ? pts.back() : pts.front();
      const float d = Vector3::Distance(endPos, farEnd);
      // The first usable arm always sets `best`; later arms must be strictly nearer, so a tie
      // keeps the lower arm. With far ends 40 and 25 units from the destination on arms 0 and 2,
      // arm 2 is chosen.
      if (chosen < 0 || d < best) {
        chosen = i;
        best = d;
        nearPoint = nearEnd;
      }
    }

    // The chosen arm number is stored as the label object's name; it is -1 when no arm has a road
    // with points.
    if (label) label->gameObject()->SetName(std::to_string(chosen));
    // The arrow turns toward the point where the chosen road meets this crossing, not toward the
    // destination itself.
    if (copy && chosen >= 0) Tween::LookAt(copy, nearPoint + Vector3(0.0f, 4.5f, 0.0f), 1.0f);
    if (arrow) StartBob(arrow, {0.0f, 0.0f, crossArrowMoveScale}, crossArrowMoveTime);
  }
}

void RoadManager::StartBob(Transform* t, const Vector3& to, float duration) {
  // Entries whose object is gone are dropped first, so the list does not keep growing as
  // destinations are destroyed.
  std::erase_if(bobs_, [](const Bob& b) { return !b.owner; });
  GameObject* owner = t->gameObject();
  auto it = std::find_if(bobs_.begin(), bobs_.end(), [owner](const Bob& b) { return b.owner == owner; });
  if (it == bobs_.end()) {
    bobs_.push_back(Bob{owner, t->localPosition(), {}});
    // push_back may move the storage and invalidates the old end iterator, so `it` has to be taken
    // again.
    it = bobs_.end() - 1;
  } else {
    // The old tween is stopped and the object put back at its first position before a new bob
    // starts. Otherwise a bob cut off at 1.3 on its way from 0 to 2 would swing between 1.3 and 2
    // from then on.
    it->tween.Kill();
    t->SetLocalPosition(it->rest);
  }
  it->tween = Tween::LocalMove(t, to, duration).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

// tranTheArrow is a raw pointer and does not notice its object's destruction, so it is only
// compared here, not followed. A pointer that does not match the noted owner also gives null.
Transform* RoadManager::ArrowPart() const {
  GameObject* owner = arrowPartOwner_.get();
  return owner && owner->transform() == tranTheArrow ? tranTheArrow : nullptr;
}

bool RoadManager::CameraArrowShown() const {
  GameObject* arrow = goArrow.get();
  return arrow && arrow->activeInHierarchy();
}

void RoadManager::ShowRunArrow() {
  if (GameObject* arrow = goArrow.get()) arrow->SetActive(true);
}

void RoadManager::RefreshArrow(Transform* /*taxiTrans*/) {
  GameObject* end = goEnd.get();
  Transform* part = ArrowPart();
  if (!end || !part || !CameraArrowShown()) return;
  // The aim point lies 100 units below the destination, so the arrow tips further down as the taxi
  // gets closer instead of staying level.
  part->LookAt(end->transform()->position() + Vector3(0.0f, -100.0f, 0.0f));
}

// Does not move the arrow: it only resets the flag PreRefreshArrow reads, and only on a road
// joined to a connection at both ends.
void RoadManager::SetCameraArrow(Transform* /*taxiTrans*/) {
  const Road* road = m_road.get();
  if (!goEnd || !CameraArrowShown() || !road) return;
  if (road->StartConnection() && road->EndConnection()) isArrowReverse = false;
}

void RoadManager::PreRefreshArrow(Transform* /*tCross*/, Transform* /*crossArrowTrans*/, Transform* /*dataTrans*/,
                                  Constant::Direction dir) {
  // The shown test comes before the flag is cleared, so a call while the arrow is hidden does not
  // use up the single turn.
  if (!CameraArrowShown() || !bPreRefreshArrow) return;
  bPreRefreshArrow = false;
  Log::Info(DirectionName(dir));
  // The backward yaw of 180 applies only when dir is neither LEFT nor RIGHT; those two replace it
  // with -90 or 90.
  float yaw = isArrowReverse ? 180.0f : 0.0f;
  if (dir == Direction::LEFT) yaw = -90.0f;
  if (dir == Direction::RIGHT) yaw = 90.0f;
  if (Transform* part = ArrowPart()) Tween::LocalRotate(part, {0.0f, yaw, 0.0f}, preArrowRotateTime);
}

}  // namespace fr

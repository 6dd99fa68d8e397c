#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Constant.h"
#include "platform/math/Vector3.h"
#include "platform/roads/Crossing.h"
#include "platform/roads/Road.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/tween/TweenHandle.h"
#include "world/RoadInfo.h"

namespace fr {

template <class T>
class Reflector;
class GameObject;
class Transform;

// The route keeper of a map. The taxi only knows its lane; this class knows which road it is on,
// chooses the next road at every crossing (from the arm it arrives on, the crossing's shape and
// the drift the player holds) and says in which direction it will be driven. It also owns the
// guidance the player sees: the camera arrow, the marker over the destination and the arrow at
// each crossing.
//
// Arm numbering is the map files': arms 0/1 and 2/3 face each other, so a turn is found from the
// arm alone. A crossing with an open arm is three-way; arriving on its stem the taxi must turn.
// The choice is made once per road end and kept until the next one, so the taxi and the arrows
// always agree on the way ahead.
class RoadManager : public Behaviour {
 public:
  // Duration of the camera arrow's turn in PreRefreshArrow.
  float preArrowRotateTime = 0.3f;
  Ref<RoadNetwork> roadNetwork;
  // The road the taxi is on.
  Ref<Road> m_road;
  // Arm number, at the crossing ahead, of the road the taxi arrives on.
  int32_t m_theRoadIndex = 0;
  // Nothing assigns it; copied into RoadInfo::nextRoadIndex.
  int32_t m_nextRoadIndex = 0;
  // The crossing the taxi is passing or has last passed.
  Ref<Crossing> eps;
  // The taxi runs m_road from its last point toward its first. The controller writes it too.
  bool m_isReverse = false;
  bool m_isThreeRandomDraft = false;
  bool m_isThreeDraftLeft = false;
  Constant::CrossType m_crossType = Constant::CrossType::Three;
  bool m_isCanDraft = true;
  // The camera arrow "PlayerCamera/PlayerArrow" and its turning part "Arrow".
  Ref<GameObject> goArrow;
  Transform* tranTheArrow = nullptr;
  // The bobbing marker "ArrowEnd" under the destination.
  Ref<GameObject> goEndArrow;
  // Start and destination markers of the current passenger trip.
  Ref<GameObject> goStart;
  Ref<GameObject> goEnd;
  // Straight-line distance from goStart to goEnd, shown on the HUD at the boost.
  float startAndEndDistance = 0.0f;
  // Name of the destination's road.
  std::string endRoadName;

 private:
  // Points the camera arrow backward in PreRefreshArrow; SetCameraArrow clears it.
  bool isArrowReverse = false;

 public:
  // Reach and duration of one forward bob of a crossing arrow.
  float crossArrowMoveScale = 2.0f;
  float crossArrowMoveTime = 0.5f;

 private:
  // PreRefreshArrow acts only once.
  bool bPreRefreshArrow = true;

 public:
  static void Reflect(Reflector<RoadManager>& r);

  void Awake() override;
  void OnDestroy() override;

  // The taxi reached the crossing at the end of its road: moves on to the road beyond it.
  void TaxiGoEndRoad(bool isDraft, bool isDraftLeft, Transform* taxiTrans);
  // Chooses again at the crossing eps, coming from lastRoad.
  void ResetNextRoadInfo(bool isDraft, bool isDraftLeft, Road* lastRoad);
  Road* GetCrossRoad(bool isDraft, bool isDraftLeft, Road* lastRoad);
  // The arm the taxi leaves by, coming in on arm theRoadIndex. `delIndex` is not used.
  int32_t GetNextRoadIndex(Constant::CrossType crossType, int32_t theRoadIndex, bool isDraft, bool isLeft,
                           int32_t delIndex, int32_t speIndex);
  // Place of the first arm of `eps` whose road is called roadName; 0 when none is.
  static int32_t GetRoadIndexByName(const Crossing* eps, const std::string& roadName);
  RoadInfo GetTheRoadInfo() const;
  bool JudgeRoadIsEnd(float distance) const;
  void TaxiTurnBack(Transform* taxiTrans);
  static Constant::Direction GetCrossDir(int32_t pre, int32_t next);

  void InitCrossArrow();
  void RefreshCrossArrow(GameObject* start, GameObject* end, const std::string& ern);
  void ShowRunArrow();
  void RefreshArrow(Transform* taxiTrans);
  void SetCameraArrow(Transform* taxiTrans);
  void PreRefreshArrow(Transform* tCross, Transform* crossArrowTrans, Transform* dataTrans, Constant::Direction dir);

 private:
  // A looping bob this manager started, so that aiming the same arrow again replaces it
  // instead of stacking a second endless tween on it.
  struct Bob {
    Ref<GameObject> owner;
    Vector3 rest;
    TweenHandle tween;
  };

  Transform* ConnectionObjects() const;
  // The way on through a crossing that joins only two roads, arriving on arm `from`, with the
  // passage flags set; null for any other crossing.
  Road* TwoRoadPassage(const Crossing& cross, int32_t from, bool isDraft, bool isDraftLeft);
  void AddCrossVolumes();
  // tranTheArrow while the object it belongs to is alive.
  Transform* ArrowPart() const;
  bool CameraArrowShown() const;
  void StartBob(Transform* t, const Vector3& to, float duration);

  Ref<GameObject> arrowPartOwner_;
  std::vector<Bob> bobs_;
};

}  // namespace fr

/*
 * Checks the arrows that guide the player and the trigger volumes at the crossings, by driving the
 * RoadManager of a TestCity. Building the city makes the volumes and the hidden arrows.
 * RefreshCrossArrow then records a trip, labels and aims the crossing arrows and starts the
 * bobbing, while ShowRunArrow, PreRefreshArrow and RefreshArrow work the arrow under the camera,
 * which does not turn until it is shown. Turns and bobs are tweens, so the tests let time pass
 * with Run before they read a transform.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/roads/Crossing.h"
#include "platform/roads/Road.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "support/TestCity.h"
#include "world/RoadManager.h"
#include "support/WorldTest.h"

using namespace fr;
using fr::test::TestCity;
using Direction = Constant::Direction;

namespace {

// The helpers look the arrow up afresh on each call, so they also answer for a city built without
// the template.
class RoadManagerArrowTest : public test::WorldTest {
 protected:
  static Transform* CrossArrow(const TestCity& city, const char* crossing) {
    return city.crossing(crossing)->transform()->FindChild("ArrowCross(Clone)");
  }
  static std::string Label(const TestCity& city, const char* crossing) {
    Transform* copy = CrossArrow(city, crossing);
    // The label is the second child's name. A fixed text stands in for a missing one, so a failed
    // comparison prints something readable instead of following a null pointer.
    return copy && copy->childCount() > 1 ? copy->GetChild(1)->name() : "(no label)";
  }
};

TEST_F(RoadManagerArrowTest, CrossingsBecomeTallTriggerVolumesTaggedCross) {
  TestCity city;
  World::Get().Step(0.02f);
  for (const char* name : {"C1", "C2", "C3"}) {
    SCOPED_TRACE(name);
    GameObject* go = city.crossing(name)->gameObject();
    EXPECT_EQ(go->tag(), "Cross");
    auto* box = go->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    // The crossing's footprint of 36 by 36 is kept and the height is set to 10.
    EXPECT_TRUE(Vector3::Approx(box->size(), {36, 10, 36}));
    Vector3 lo, hi;
    ASSERT_TRUE(box->GetWorldBounds(lo, hi));
    EXPECT_NEAR(hi.y - lo.y, 10.0f, 0.1f);
    EXPECT_NEAR(hi.x - lo.x, 36.0f, 0.1f);
  }
}

TEST_F(RoadManagerArrowTest, CrossingWithoutAFootprintGetsAUnitVolume) {
  LogCapture log;
  TestCity::Options o;
  // The footprint is removed in beforeAwake because the volume is already made by the time the
  // city is built.
  o.beforeAwake = [](TestCity& city) { city.crossing("C3")->size = Vector3::zero(); };
  TestCity city(o);
  EXPECT_TRUE(log.Contains("\"C3\"")) << log.text();
  auto* box = city.crossing("C3")->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  // Only the ground sides fall back to 1; the height of 10 stays.
  EXPECT_TRUE(Vector3::Approx(box->size(), {1, 10, 1}));
}

TEST_F(RoadManagerArrowTest, ArrowsAreSetUpHiddenAtCreation) {
  TestCity city;
  RoadManager* m = city.manager();
  GameObject* playerArrow = city.camera()->transform()->FindChild("PlayerArrow")->gameObject();
  EXPECT_EQ(m->goArrow.get(), playerArrow);
  EXPECT_FALSE(playerArrow->activeSelf());
  EXPECT_EQ(m->tranTheArrow, playerArrow->transform()->FindChild("Arrow"));
  for (const char* name : {"C1", "C2", "C3"}) {
    SCOPED_TRACE(name);
    Transform* copy = CrossArrow(city, name);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->gameObject()->activeSelf());
    EXPECT_TRUE(Vector3::Approx(copy->localPosition(), {0, 5, 0}));
    EXPECT_TRUE(Vector3::Approx(copy->localScale(), Vector3::one() / 3.0f));
    EXPECT_NE(copy->FindChild("Arrow"), nullptr);
    // The two children are the bobbing part and the label, which the manager reads by position.
    EXPECT_EQ(copy->childCount(), 2);
  }
}

TEST_F(RoadManagerArrowTest, MissingTemplateOrCameraArrowIsLoggedAndTheRestWorks) {
  LogCapture log;
  TestCity::Options o;
  o.withCameraArrow = false;
  o.beforeAwake = [](TestCity&) { Resources::SetRoots({}); };
  TestCity city(o);
  RoadManager* m = city.manager();
  EXPECT_TRUE(log.Contains("Prefabs/ArrowCross")) << log.text();
  EXPECT_TRUE(log.Contains("PlayerCamera/PlayerArrow")) << log.text();
  EXPECT_EQ(CrossArrow(city, "C1"), nullptr);
  EXPECT_EQ(m->goArrow.get(), nullptr);
  EXPECT_EQ(city.crossing("C1")->tag(), "Cross");

  // Every arrow call must get through with no arrow at all, and the trip itself must still be
  // recorded, as the last check shows.
  m->RefreshCrossArrow(city.startMarker(1), city.endMarker(1), "E2");
  m->ShowRunArrow();
  m->RefreshArrow(nullptr);
  m->SetCameraArrow(nullptr);
  m->PreRefreshArrow(nullptr, nullptr, nullptr, Direction::RIGHT);
  Run(0.1f);
  EXPECT_EQ(m->goEnd.get(), city.endMarker(1));
}

TEST_F(RoadManagerArrowTest, CrossingArrowsPointAtTheArmLeadingToTheDestination) {
  TestCity::Options o;
  // A crossing with no road on any arm.
  o.beforeAwake = [](TestCity& city) { TestCity::AddCrossing(city.crossingsGroup(), "C9", {-300, 0, -300}, 36); };
  TestCity city(o);
  RoadManager* m = city.manager();
  GameObject* start = city.startMarker(1);
  GameObject* end = city.endMarker(1);
  m->RefreshCrossArrow(start, end, "E2");

  EXPECT_EQ(m->endRoadName, "E2");
  EXPECT_EQ(m->goStart.get(), start);
  EXPECT_EQ(m->goEnd.get(), end);
  EXPECT_NEAR(m->startAndEndDistance,
              Vector3::Distance(start->transform()->position(), end->transform()->position()), 1e-3f);
  EXPECT_EQ(m->goEndArrow.get(), end->transform()->FindChild("ArrowEnd")->gameObject());

  // End1 lies on E2: at C1 the way there is N1 (arm 1), at C2 it is E2 (arm 3), at C3 N3 (1).
  EXPECT_EQ(Label(city, "C1"), "1");
  EXPECT_EQ(Label(city, "C2"), "3");
  EXPECT_EQ(Label(city, "C3"), "1");
  // An arm number of -1 stands for no way on: C9 has no road, so its arrow is labelled but not
  // turned.
  EXPECT_EQ(Label(city, "C9"), "-1");

  // After its 1 s turn the C1 arrow looks at N1's near end, 4.5 up.
  Run(1.1f);
  Transform* copy = CrossArrow(city, "C1");
  // front() is the end of N1 that lies at C1; its last point would lie at the next crossing.
  const Vector3 aim = (city.road("N1")->centerPoints.front() + Vector3(0, 4.5f, 0) - copy->position()).normalized();
  // A dot product above 0.999 allows the arrow to be about 2.5 degrees off.
  EXPECT_GT(Vector3::Dot(copy->forward(), aim), 0.999f);
  // The arrow without a road stays as it was.
  EXPECT_TRUE(Quaternion::Approx(CrossArrow(city, "C9")->localRotation(), Quaternion::identity()));

  // A new trip re-aims the arrows.
  m->RefreshCrossArrow(city.startMarker(2), city.endMarker(2), "N3");
  // The way to N3 leaves C1 on arm 3, along E1 to C3, and goes on from there on arm 1.
  EXPECT_EQ(Label(city, "C1"), "3");
  EXPECT_EQ(Label(city, "C3"), "1");
  EXPECT_EQ(m->goEndArrow.get(), city.endMarker(2)->transform()->FindChild("ArrowEnd")->gameObject());
}

TEST_F(RoadManagerArrowTest, ArrowsBobLinearlyBackAndForth) {
  TestCity city;
  RoadManager* m = city.manager();
  m->RefreshCrossArrow(city.startMarker(1), city.endMarker(1), "E2");
  Transform* endArrow = city.endMarker(1)->transform()->FindChild("ArrowEnd");
  Transform* crossArrow = CrossArrow(city, "C2")->FindChild("Arrow");

  Run(0.24f);  // tweens move from their first frame on
  // The end arrow covers 0.2 in 0.9 s and the crossing arrow 2.0 in 0.5 s, so after 0.24 s they
  // stand at about 0.053 and 0.96.
  EXPECT_NEAR(endArrow->localPosition().y, 0.2f * 0.24f / 0.9f, 1e-3f);
  EXPECT_NEAR(crossArrow->localPosition().z, 2.0f * 0.24f / 0.5f, 1e-3f);
  Run(0.5f);  // 0.74 s: the crossing arrow is on its way back
  EXPECT_NEAR(endArrow->localPosition().y, 0.2f * 0.74f / 0.9f, 1e-3f);
  // At 0.74 s the crossing arrow is 0.24 s into its way back: 2.0 * (1 - 0.48) = 1.04. The slower
  // end arrow is still on its way out.
  EXPECT_NEAR(crossArrow->localPosition().z, 2.0f * (1.0f - 0.24f / 0.5f), 1e-3f);
  Run(10.0f);
  EXPECT_EQ(Tween::TweensOf(crossArrow), 1);  // still bobbing

  // Aiming again for the next trip replaces the bob rather than stacking a second one.
  m->RefreshCrossArrow(city.startMarker(1), city.endMarker(1), "E2");
  EXPECT_EQ(Tween::TweensOf(crossArrow), 1);
  EXPECT_EQ(Tween::TweensOf(endArrow), 1);
  Run(0.24f);
  // The same reading as after the first 0.24 s shows that the new bob starts from rest, not from
  // where the old one was stopped.
  EXPECT_NEAR(crossArrow->localPosition().z, 2.0f * 0.24f / 0.5f, 1e-3f);
  EXPECT_NEAR(endArrow->localPosition().y, 0.2f * 0.24f / 0.9f, 1e-3f);
}

TEST_F(RoadManagerArrowTest, BobReachAndTimeComeFromTheFields) {
  TestCity city;
  RoadManager* m = city.manager();
  m->crossArrowMoveScale = 4.0f;
  m->crossArrowMoveTime = 1.0f;
  m->RefreshCrossArrow(city.startMarker(1), city.endMarker(1), "E2");
  Run(0.5f);
  EXPECT_NEAR(CrossArrow(city, "C1")->FindChild("Arrow")->localPosition().z, 4.0f * 0.5f, 1e-3f);
}

TEST_F(RoadManagerArrowTest, CameraArrowShowsAndPointsBelowTheDestination) {
  TestCity city;
  RoadManager* m = city.manager();
  // Only this inner part turns; goArrow, which holds it, is what gets shown and hidden.
  Transform* part = m->tranTheArrow;
  ASSERT_NE(part, nullptr);
  m->RefreshCrossArrow(city.startMarker(1), city.endMarker(1), "E2");

  // Hidden: nothing turns.
  m->RefreshArrow(nullptr);
  EXPECT_TRUE(Quaternion::Approx(part->rotation(), Quaternion::identity()));

  m->ShowRunArrow();
  EXPECT_TRUE(m->goArrow->activeInHierarchy());
  m->RefreshArrow(nullptr);
  // The aim is 100 below the marker, so the arrow tips down towards the destination instead of
  // pointing level at it.
  const Vector3 target = city.endMarker(1)->transform()->position() + Vector3(0, -100, 0);
  EXPECT_GT(Vector3::Dot(part->forward(), (target - part->position()).normalized()), 0.9999f);

  // Without a destination the arrow is left alone.
  m->goEnd = nullptr;
  // Setting the rotation back makes any turn by the next call visible; the arrow would otherwise
  // still hold its earlier aim.
  part->SetRotation(Quaternion::identity());
  m->RefreshArrow(nullptr);
  EXPECT_TRUE(Quaternion::Approx(part->rotation(), Quaternion::identity()));
}

TEST_F(RoadManagerArrowTest, PreRefreshTurnsTheCameraArrowOnceWhileShown) {
  struct Row {
    Direction dir;
    float yaw;  // as read back, 0..360
    const char* logged;
  };
  // LEFT is a yaw of -90, read back as 270. Direction{} is the enum's zero value, logged as NULL
  // and turned to 0 like UP.
  const Row rows[] = {
      {Direction::LEFT, 270, "LEFT"}, {Direction::RIGHT, 90, "RIGHT"}, {Direction::UP, 0, "UP"}, {Direction{}, 0, "NULL"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.dir));
    // The turn is used up once per manager, so each row needs a fresh world and city.
    World::Reset();
    TestCity city;
    RoadManager* m = city.manager();
    Transform* part = m->tranTheArrow;
    // 45 differs from every target yaw in the table, so an arrow that did not move cannot pass for
    // one that turned.
    part->SetLocalEulerAngles({0, 45, 0});

    // The capture starts after the city is built, so lines logged during set-up do not count
    // against the exact text checked below.
    LogCapture log;
    m->PreRefreshArrow(nullptr, nullptr, nullptr, row.dir);  // hidden: no effect, not used up
    Run(0.4f);
    EXPECT_NEAR(part->localEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(log.text().empty()) << log.text();

    m->ShowRunArrow();
    m->PreRefreshArrow(nullptr, nullptr, nullptr, row.dir);
    Run(0.4f);  // preArrowRotateTime is 0.3 s
    const float y = part->localEulerAngles().y;
    // A yaw of 0 may be read back as just under 360: 359.995 becomes -0.005, which is within the
    // tolerance of 0.
    EXPECT_NEAR(y > 359.5f ? y - 360.0f : y, row.yaw, 1e-2f);
    EXPECT_NEAR(part->localEulerAngles().x, 0.0f, 1e-2f);

    // Only once.
    m->PreRefreshArrow(nullptr, nullptr, nullptr, Direction::LEFT);
    Run(0.4f);
    const float again = part->localEulerAngles().y;
    EXPECT_NEAR(again > 359.5f ? again - 360.0f : again, row.yaw, 1e-2f);
    // A single line in the log shows that neither the call while hidden nor the one after the turn
    // logged anything.
    EXPECT_EQ(log.text(), std::string(row.logged) + "\n");
  }
}

TEST_F(RoadManagerArrowTest, TripWithoutADestinationIsLogged) {
  TestCity city;
  RoadManager* m = city.manager();
  LogCapture log;
  m->RefreshCrossArrow(city.startMarker(1), nullptr, "E2");
  EXPECT_FALSE(log.text().empty());
  EXPECT_EQ(m->goEnd.get(), nullptr);
  // Without an end marker there is nothing to measure to, so the distance stays 0 and no crossing
  // gets an arm number.
  EXPECT_FLOAT_EQ(m->startAndEndDistance, 0.0f);
  EXPECT_EQ(Label(city, "C1"), "Label");  // untouched
  // Frames must also pass without trouble while a trip has no destination.
  Run(0.1f);
}

}  // namespace

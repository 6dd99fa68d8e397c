/*
 * Builds small road scenes as JSON, loads them through the scene loader and checks what the road
 * network indexes, refuses or mends. The helpers nest: point lists make a road node, arms make a
 * crossing node, and Network hangs both under the object paths that the references spell out.
 * ThreeRoads is the sound base scene, and most tests hand it a function that changes one detail
 * before loading, then compare the network with the log. The world is shared state, so the fixture
 * resets it around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Log.h"
#include "platform/roads/Crossing.h"
#include "platform/roads/Road.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/scene/ClassRegistry.h"
#include "support/LoadScene.h"

using namespace fr;

namespace {

json Ref(const std::string& path) { return json{{"ref", path}}; }
// The path has to match the object names that Network writes; renaming a node there without
// changing it here would leave each reference unresolved.
json RoadRef(const std::string& name) { return Ref("Road Network/Roads/" + name); }
json CrossRef(const std::string& name) { return Ref("Road Network/Connection Objects/" + name); }
// The marker says which end of the road meets the crossing. In ThreeRoads, R1 ends at C1 and has
// marker 1, while R2 and R3 start there and have 0.
json Arm(const std::string& road, int marker) { return json{{"road", RoadRef(road)}, {"connectedMarker", marker}}; }
json OpenArm() { return json{{"connectedMarker", -1}}; }

// A straight road along x from x0 to x1 at z = 0, `n` points, edges `width` apart.
json RoadNode(const std::string& name, float x0, float x1, int n, float width) {
  json c = json::array(), l = json::array(), r = json::array();
  for (int i = 0; i < n; ++i) {
    // Spreads the points evenly with both ends included: 10 points from 0 to 30 lie 30/9 apart,
    // and i = 9 gives 30. A single point would divide by zero, so it is put at x0.
    const float x = n > 1 ? x0 + (x1 - x0) * i / (n - 1) : x0;
    c.push_back({x, 0, 0});
    l.push_back({x, 0, -width / 2});
    r.push_back({x, 0, width / 2});
  }
  return json{{"name", name},
              {"components", json::array({json{{"type", "Road"}, {"roadWidth", width}, {"centerPoints", c},
                                               {"leftPoints", l}, {"rightPoints", r}}})}};
}

// Returns a reference into the node, so edits made through it change the scene. Take it again
// after the whole node has been replaced.
json& RoadComponent(json& road) { return road["components"][0]; }

json CrossingNode(const std::string& name, const Vector3& pos, json arms) {
  return json{{"name", name},
              {"position", {pos.x, pos.y, pos.z}},
              {"components", json::array({json{{"type", "Crossing"}, {"arms", std::move(arms)}, {"size", {12, 10, 12}}}})}};
}

json Network(json roads, json crossings) {
  // "Roads" and "Connection Objects" are the parents that RoadRef and CrossRef name in their
  // paths.
  return json{{"objects",
               json::array({json{{"name", "Road Network"},
                                 {"components", json::array({json{{"type", "RoadNetwork"}}})},
                                 {"children", json::array({json{{"name", "Roads"}, {"children", std::move(roads)}},
                                                           json{{"name", "Connection Objects"},
                                                                {"children", std::move(crossings)}}})}}})}};
}

class RoadNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    // Many of these tests provoke warnings on purpose. TearDown switches the output on again,
    // because the setting would outlast the fixture.
    Log::SetStderr(false);
  }
  void TearDown() override {
    World::Reset();
    Log::SetStderr(true);
  }

  // Expects that the loader knew each field and could read its value, so a misspelt key in the
  // helpers fails here and not as a puzzling network. The result is null when the scene has no
  // network.
  RoadNetwork* Load(const json& doc) {
    EXPECT_TRUE(test::LoadScene(doc).fieldProblems().empty());
    return RoadNetwork::Open();
  }

  // R1 runs from x = 0 into crossing C1 at x = 30; R2 and R3 leave C1.
  json ThreeRoads(const std::function<void(json& r1, json& r2, json& r3, json& arms)>& edit = nullptr) {
    json r1 = RoadNode("R1", 0, 30, 10, 19), r2 = RoadNode("R2", 30, 60, 12, 27), r3 = RoadNode("R3", 30, 50, 5, 11);
    RoadComponent(r1)["endCrossing"] = CrossRef("C1");
    RoadComponent(r2)["startCrossing"] = CrossRef("C1");
    RoadComponent(r3)["startCrossing"] = CrossRef("C1");
    json arms = json::array({Arm("R1", 1), Arm("R2", 0), Arm("R3", 0)});
    // Runs after the links are set and before the nodes are copied into the arrays, so an edit can
    // undo a link. An edit that replaces a whole road also drops its link to C1.
    if (edit) edit(r1, r2, r3, arms);
    return Network(json::array({r1, r2, r3}), json::array({CrossingNode("C1", {30, 0, 0}, arms)}));
  }
};

TEST_F(RoadNetworkTest, LoadsRoadsAndCrossingsFromTheScene) {
  RoadNetwork* net = Load(ThreeRoads([](json& r1, json&, json& r3, json&) {
    RoadComponent(r1)["splinePoints"] = json::array({{0, 0, 0}, {15, 0, 1}, {30, 0, 0}});
    RoadComponent(r3)["endConnection"] = Ref("Marker");
  }));
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net, GameObject::Find("Road Network")->GetComponent<RoadNetwork>());
  EXPECT_EQ(net->roads().size(), 3u);
  ASSERT_EQ(net->crossings().size(), 1u);

  Road* r1 = net->FindRoad("R1");
  Road* r2 = net->FindRoad("R2");
  Road* r3 = net->FindRoad("R3");
  ASSERT_TRUE(r1 && r2 && r3);
  EXPECT_EQ(net->FindRoad("R4"), nullptr);
  EXPECT_EQ(r1->roadName(), "R1");
  EXPECT_EQ(Road::Wrap(r1->gameObject()), r1);
  EXPECT_TRUE(r1->accepted());
  EXPECT_EQ(r1->pointCount(), 10);
  EXPECT_EQ(r1->leftPoints.size(), 10u);
  EXPECT_FLOAT_EQ(r1->roadWidth, 19.0f);
  EXPECT_NEAR(r1->totalLength(), 30.0f, 1e-4f);
  EXPECT_NEAR(r2->totalLength(), 30.0f, 1e-4f);
  // Three written spline points are used although the road has ten center points.
  EXPECT_EQ(r1->SplinePoints().size(), 3u);  // as written
  EXPECT_EQ(r2->SplinePoints().size(), 12u);  // the center points stand in

  // The crossing: its object, its component and its arms lead to one another.
  Crossing* c1 = net->crossings()[0];
  GameObject* c1Object = GameObject::Find("Road Network/Connection Objects/C1");
  EXPECT_EQ(c1->gameObject(), c1Object);
  EXPECT_EQ(c1Object->GetComponent<Crossing>(), c1);
  EXPECT_EQ(r1->EndCrossing(), c1);
  EXPECT_EQ(r1->StartCrossing(), nullptr);
  EXPECT_EQ(r1->EndConnection(), c1Object);  // no connection object given: the crossing's
  EXPECT_EQ(r1->StartConnection(), nullptr);  // a dead end
  EXPECT_EQ(r3->EndConnection(), nullptr);    // "Marker" does not exist
  EXPECT_FLOAT_EQ(c1->transform()->position().x, 30.0f);
  EXPECT_FLOAT_EQ(c1->size.x, 12.0f);

  ASSERT_EQ(c1->armCount(), 4);  // padded with an open arm
  EXPECT_EQ(c1->arm(0).road.get(), r1);
  EXPECT_EQ(c1->arm(0).connectedMarker, 1);
  EXPECT_EQ(c1->arm(2).road.get(), r3);
  EXPECT_TRUE(c1->arm(2).connected());
  EXPECT_FALSE(c1->arm(3).connected());
  EXPECT_EQ(c1->arm(3).road.get(), nullptr);
  EXPECT_LT(c1->arm(3).connectedMarker, 0);
  // An index past the four arms gives an unconnected arm, so callers may probe without checking
  // the count first.
  EXPECT_FALSE(c1->arm(7).connected());
  EXPECT_EQ(c1->ArmOf(r3), 2);
  // Arm 3 holds a null road too, yet asking for null gives -1: an open arm is not a match.
  EXPECT_EQ(c1->ArmOf(nullptr), -1);
}

TEST_F(RoadNetworkTest, BadRoadsAreRefusedByName) {
  // Each case spoils R2 alone, and the logged text ties the refusal to its reason.
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    const char* logged;
  };
  // Removing one of R2's 12 left points gives the counts 12/11/12, in the order center, left,
  // right. The width 36 is just over the limit, and 3 is too narrow for a lane.
  const Case cases[] = {
      {"counts differ", [](json& r) { RoadComponent(r)["leftPoints"].erase(0); }, "point counts differ (12/11/12)"},
      {"too few points", [](json& r) { r = RoadNode("R2", 30, 60, 2, 27); }, "fewer than 3"},
      {"too wide", [](json& r) { RoadComponent(r)["roadWidth"] = 36; }, "over the limit of 35"},
      {"no lane", [](json& r) { RoadComponent(r)["roadWidth"] = 3; }, "no room for a lane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World::Reset();
    LogCapture log;
    RoadNetwork* net = Load(ThreeRoads([&](json&, json& r2, json&, json&) {
      c.spoil(r2);
      // The "too few points" case replaces the whole node, which loses the link to C1. Setting it
      // again leaves the spoiled detail as the only difference.
      RoadComponent(r2)["startCrossing"] = CrossRef("C1");
    }));
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->FindRoad("R2"), nullptr);
    // The component stays in the scene with accepted() false; only the network's index leaves it
    // out. RestoreIndexesAnEditedNetworkAgain builds on this.
    EXPECT_FALSE(GameObject::Find("Road Network/Roads/R2")->GetComponent<Road>()->accepted());
    EXPECT_TRUE(log.Contains("road \"R2\" refused")) << log.text();
    EXPECT_TRUE(log.Contains(c.logged)) << log.text();
    // The rest of the network stands, and the arm that led to the refused road is open.
    EXPECT_NE(net->FindRoad("R1"), nullptr);
    EXPECT_NE(net->FindRoad("R3"), nullptr);
    Crossing* c1 = net->crossings().at(0);
    EXPECT_EQ(c1->arm(1).road.get(), nullptr);
    EXPECT_FALSE(c1->arm(1).connected());
    EXPECT_TRUE(c1->arm(2).connected());
    EXPECT_TRUE(log.Contains("crossing \"C1\" arm 1: road \"R2\" is not usable")) << log.text();
  }
  // A road wider than the limit is refused, one exactly at it is not.
  World::Reset();
  RoadNetwork* net = Load(ThreeRoads([](json&, json& r2, json&, json&) { RoadComponent(r2)["roadWidth"] = 35; }));
  EXPECT_NE(net->FindRoad("R2"), nullptr);
}

TEST_F(RoadNetworkTest, CrossingWithTooManyArmsIsRefused) {
  LogCapture log;
  RoadNetwork* net = Load(ThreeRoads([](json&, json&, json&, json& arms) {
    // ThreeRoads has three arms, so these two make five, one over the limit, even though they lead
    // nowhere.
    arms.push_back(OpenArm());
    arms.push_back(OpenArm());
  }));
  EXPECT_TRUE(net->crossings().empty());
  EXPECT_TRUE(log.Contains("crossing \"C1\" refused: has 5 arms, more than 4")) << log.text();
  // The roads stay, with a dead end where the crossing was.
  Road* r1 = net->FindRoad("R1");
  ASSERT_NE(r1, nullptr);
  EXPECT_EQ(r1->EndCrossing(), nullptr);
  EXPECT_EQ(r1->EndConnection(), nullptr);
  EXPECT_EQ(net->FindRoad("R2")->StartCrossing(), nullptr);
  EXPECT_TRUE(log.Contains("road \"R1\": crossing \"C1\" is not usable")) << log.text();
}

TEST_F(RoadNetworkTest, InconsistentArmsAndNamesAreMended) {
  LogCapture log;
  json doc = ThreeRoads([](json&, json&, json& r3, json& arms) {
    // The links are paths, so arm 2 still asks for ".../Roads/R3", which no longer exists after
    // the renaming.
    r3["name"] = "R1";                                          // a second "R1"
    arms.push_back(json{{"road", RoadRef("Nowhere")}, {"connectedMarker", 0}});  // a road that is not there
  });
  RoadNetwork* net = Load(doc);
  EXPECT_EQ(net->roads().size(), 2u);
  EXPECT_TRUE(log.Contains("road \"R1\" refused: another road already has that name")) << log.text();
  Road* r1 = net->FindRoad("R1");
  ASSERT_NE(r1, nullptr);
  // The first R1 is 30 long and the renamed R3 only 20 (from x = 30 to 50), so the length tells
  // which of them was kept.
  EXPECT_NEAR(r1->totalLength(), 30.0f, 1e-4f);  // the first of the two keeps the name
  Crossing* c1 = net->crossings().at(0);
  EXPECT_FALSE(c1->arm(3).connected());
  // The file gave this arm marker 0. It is made negative together with the missing road, so that
  // the arm reads as open by either test.
  EXPECT_LT(c1->arm(3).connectedMarker, 0);
  EXPECT_TRUE(log.Contains("crossing \"C1\" arm 3 names no road")) << log.text();
}

TEST_F(RoadNetworkTest, ArmToARoadThatDoesNotEndThereIsReported) {
  LogCapture log;
  // The two sides now disagree: C1 lists R3 as an arm, while R3 names no crossing at its start.
  Load(ThreeRoads([](json&, json&, json& r3, json&) { RoadComponent(r3).erase("startCrossing"); }));
  EXPECT_TRUE(log.Contains("arm 2: road \"R3\" does not end at this crossing")) << log.text();
}

TEST_F(RoadNetworkTest, RestoreIndexesAnEditedNetworkAgain) {
  // A width of 50 is over the limit of 35, so R2 begins outside the index and is reached through
  // its object below.
  RoadNetwork* net = Load(ThreeRoads([](json&, json& r2, json&, json&) { RoadComponent(r2)["roadWidth"] = 50; }));
  EXPECT_EQ(net->FindRoad("R2"), nullptr);
  net->BeginBuild();
  EXPECT_TRUE(net->inBuildMode());
  Road* r2 = GameObject::Find("Road Network/Roads/R2")->GetComponent<Road>();
  r2->roadWidth = 27;
  // The three lists must grow together, since differing counts would have the road refused again.
  // The new edge points lie at half the width, 27 / 2 = 13.5.
  r2->centerPoints.push_back({70, 0, 0});
  r2->leftPoints.push_back({70, 0, -13.5f});
  r2->rightPoints.push_back({70, 0, 13.5f});
  net->Restore();
  EXPECT_FALSE(net->inBuildMode());
  EXPECT_EQ(net->FindRoad("R2"), r2);
  // From x = 30 to 70. The old length of 30 would mean that Restore took the road back without
  // measuring it again.
  EXPECT_NEAR(r2->totalLength(), 40.0f, 1e-4f);
}

TEST_F(RoadNetworkTest, NoNetworkInTheScene) {
  GameObject::Create("Something");
  EXPECT_EQ(RoadNetwork::Open(), nullptr);
}

}  // namespace

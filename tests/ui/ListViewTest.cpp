/*
 * Builds a list from a prefab written to a temporary directory, fills it with items and checks its
 * order, content length, animation, centring and scrolling. MakeList writes the template, loads it
 * and instantiates it under the canvas that SetUp made; Item supplies the children and Names reads
 * them back in list order. Tests that set AnimationTime to 0 can check a change at once, while the
 * animated ones advance frames of 0.02 s and check the state in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIFixture.h"
#include "support/TempDir.h"
#include "ui/ListView.h"

using namespace fr;

namespace {

// A 600 x 200 horizontal list in a canvas; its items are 100 units long unless a test says.
class ListViewTest : public fr::testing::UIFixture {
 protected:
  // The roots must point at the temporary directory before a prefab is loaded, and the canvas must
  // exist before MakeList looks it up by name.
  void SetUp() override {
    UIFixture::SetUp();
    Resources::SetRoots({dir_.path()});
    MakeCanvas();
  }
  void TearDown() override {
    UIFixture::TearDown();
    Resources::SetRoots({});
  }
  // listFields is pasted straight after "_layout": 1, so it must be empty or start with a comma.
  // Column and Row both start inactive, which lets a test see which of the two the list switches
  // on.
  ListView* MakeList(const std::string& listFields, const char* cls = "ListView") {
    dir_.Write("Prefabs/List.json", std::string(R"({"name": "List", "components": [
        {"type": "RectTransform", "sizeDelta": [600, 200]},
        {"type": "ScrollRect", "movementType": 2},
        {"type": ")") + cls + R"(", "_layout": 1)" + listFields + R"(}],
      "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [
          {"name": "Column", "active": false, "components": [{"type": "RectTransform"}, {"type": "VerticalLayoutGroup"}]},
          {"name": "Row", "active": false, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [0, 0]},
            {"type": "HorizontalLayoutGroup", "childAlignment": 3}]}]}]})");
    // Each list is written to the same path, so the unload sits between the write and the load for
    // the load to see the new text.
    Resources::UnloadUnused();
    auto prefab = Resources::LoadPrefab("Prefabs/List");
    GameObject* go = Instantiate(*prefab, GameObject::Find("Canvas")->transform());
    return go->GetComponent<ListView>();
  }
  // The item is made without a parent; adding it to a list is what places it. Only the x size
  // counts as length in these horizontal lists, the 150 is its height.
  static GameObject* Item(const std::string& name, float length = 100) {
    GameObject* go = GameObject::Create(name);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = {length, 150};
    return go;
  }
  // This reads the list's own order, not that of the transform's children, so sibling indexes are
  // checked separately.
  static std::vector<std::string> Names(ListView* l) {
    std::vector<std::string> out;
    for (int i = 0; i < l->ItemCount(); ++i) out.push_back(l->GetItem(i)->name());
    return out;
  }
  fr::test::TempDir dir_;
};

TEST_F(ListViewTest, TheChosenGroupHoldsTheItemsAndTheContentFollowsTheirLength) {
  ListView* l = MakeList(R"(, "_spacing": 10, "_padding": [20, 30, 0, 0], "AnimationTime": 0)");
  ASSERT_NE(l->content(), nullptr);
  EXPECT_EQ(l->content()->gameObject()->name(), "Row");
  EXPECT_TRUE(l->content()->gameObject()->activeSelf());
  auto* scroll = l->GetComponent<ScrollRect>();
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);
  EXPECT_EQ(scroll->content, l->content());

  for (const char* n : {"a", "b", "c"}) l->AddItem(Item(n));
  EXPECT_EQ(l->content()->transform()->children().size(), 3u);
  EXPECT_FLOAT_EQ(l->contentLength(), 3 * (100 + 10));  // the step per item, no margins
  // Two gaps of 10, three items of 100 and margins of 20 + 30 make 370, while the running length
  // above is 3 * 110 = 330.
  EXPECT_FLOAT_EQ(l->CalcContentLength(), 10 * 2 + 300 + 50);
  l->SetSpacing(10);  // a property set recomputes from the children
  EXPECT_FLOAT_EQ(l->contentLength(), 370);

  // With fixed lengths the first measured length counts for every item.
  l->AddItem(Item("wide", 300));
  EXPECT_FLOAT_EQ(l->contentLength(), 370 + 110);
  // From here an added item counts with its own length: 300 + 10 brings 480 to 790, where "wide"
  // had added only 110.
  l->FixedElementLength = false;
  l->AddItem(Item("wider", 300));
  EXPECT_FLOAT_EQ(l->contentLength(), 480 + 310);
}

TEST_F(ListViewTest, InsertAndRemoveKeepListAndChildOrderInStep) {
  ListView* l = MakeList(R"(, "AnimationTime": 0)");
  for (const char* n : {"a", "b", "c"}) l->AddItem(Item(n));
  LogCapture log;
  l->AddItem(Item("far"), 10);  // cut to the end
  EXPECT_NE(log.text().find("被自动裁剪为【3】"), std::string::npos);
  l->AddItemToTop(Item("top"));
  // The list was top, a, b, c, far, so index 2 puts the new item between a and b.
  l->AddItem(Item("mid"), 2);
  EXPECT_EQ(Names(l), (std::vector<std::string>{"top", "a", "mid", "b", "c", "far"}));
  EXPECT_EQ(l->GetItem(2)->transform()->GetSiblingIndex(), 2);
  // With this flag an add without an index goes to the front instead of the end.
  l->NewElementOnTop = true;
  l->AddItem(Item("first"));
  EXPECT_EQ(l->GetItem(0)->name(), "first");
  EXPECT_EQ(l->GetItem(0)->transform()->GetSiblingIndex(), 0);

  GameObject* b = l->FindItem([](GameObject* g) { return g->name() == "b"; });
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(l->RemoveItem(b));
  EXPECT_FALSE(l->RemoveItem(b));
  EXPECT_EQ(b->transform()->parent(), nullptr);  // no animation: detached and disposed at once
  EXPECT_FALSE(l->RemoveItem(99));
  EXPECT_NE(log.text().find("没有索引为【99】的元素"), std::string::npos);
  // After b is gone the order is first, top, a, mid, c, far; two off the top and one off the
  // bottom leave a, mid, c.
  l->RemoveTop(2);
  l->RemoveBottom(1);
  EXPECT_EQ(Names(l), (std::vector<std::string>{"a", "mid", "c"}));
  // The comparison answers whether x goes before y, so "greater" gives descending names.
  l->Sort([](GameObject* x, GameObject* y) { return x->name() > y->name(); });
  EXPECT_EQ(Names(l), (std::vector<std::string>{"mid", "c", "a"}));
  EXPECT_EQ(l->GetItem(2)->transform()->GetSiblingIndex(), 2);
  EXPECT_EQ(l->RemoveAllItems(), 3);
  EXPECT_EQ(l->ItemCount(), 0);
  EXPECT_NEAR(l->contentLength(), 0, 1e-3);
  l->RemoveTop(1);  // an empty list only warns
  // A frame runs before the lookup by name, which gives a deferred destroy time to take effect.
  Frames(1);
  EXPECT_EQ(GameObject::Find("mid"), nullptr);  // disposed items are destroyed by default
}

TEST_F(ListViewTest, ItemsGrowInAndShrinkOutOverTheAnimationTime) {
  ListView* l = MakeList(R"(, "AnimationTime": 0.2)");
  Frames(1);  // adds come from a frame's handlers, with that frame's time
  GameObject* a = Item("a");
  l->AddItem(a);
  auto* rt = a->GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, 100 * 0.02f / 0.2f);  // the first step ran at once
  // Together with the step made by the add this is five steps, 0.1 s of 0.2 s, so half the length.
  Frames(4);
  EXPECT_NEAR(rt->sizeDelta.x, 100 * 0.1f / 0.2f, 1e-3);
  // Fifteen steps are 0.3 s, past the end of the animation, and the length must stop at exactly
  // 100.
  Frames(10);
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, 100);

  std::vector<std::string> disposed;
  // A custom disposal takes the place of the default destroy, so the item stays alive and its
  // parent can still be read at the end.
  l->RemoveMethod = [&](GameObject* g) { disposed.push_back(g->name()); };
  l->RemoveItem(a);
  EXPECT_EQ(l->ItemCount(), 0);  // no longer counted while it shrinks
  EXPECT_TRUE(disposed.empty());
  Frames(12);
  EXPECT_EQ(disposed, (std::vector<std::string>{"a"}));
  EXPECT_EQ(a->transform()->parent(), nullptr);
}

TEST_F(ListViewTest, AnItemRemovedWhileGrowingIsLeftAloneByTheGrow) {
  // Emptying the list at once (animations off) right after adding it, then destroying the
  // items, must not leave the grow stepping on them.
  ListView* l = MakeList(R"(, "AnimationTime": 0.2)");
  GameObject* a = Item("a");
  l->AddItem(a);
  Frames(2);
  // The grow started with 0.2 s is only partly done; a time of 0 makes the removal immediate while
  // that grow is still pending.
  l->AnimationTime = 0;
  l->RemoveAllItems();
  Frames(20);  // under the sanitizer a step on the destroyed item would be reported
  EXPECT_EQ(GameObject::Find("a"), nullptr);
  EXPECT_EQ(l->ItemCount(), 0);
}

TEST_F(ListViewTest, TheCentreItemIsTheNearestAndDrawnLarger) {
  ListView* l = MakeList(R"(, "AnimationTime": 0)");
  // The 7 is a marker: an empty list must overwrite it with -1 and not leave the caller's value
  // standing.
  int index = 7;
  EXPECT_FLOAT_EQ(l->FindClosestChildPos(0, index), 0);
  EXPECT_EQ(index, -1);
  for (const char* n : {"a", "b", "c", "d", "e"}) l->AddItem(Item(n));
  // Laid edge to edge, the centres are at -250, -150, -50, 50 and 150 from the middle. Items 2 and
  // 3 are equally near, and the earlier one is taken.
  Frames(2);
  // The control sits at the middle of its 600-unit rect; items start at its left edge.
  EXPECT_EQ(l->_curCenterChildIndex, 2);
  EXPECT_FLOAT_EQ(l->GetItem(2)->transform()->localScale().x, 1.2f);
  EXPECT_FLOAT_EQ(l->GetItem(1)->transform()->localScale().x, 1.0f);
  // Half-way between two items the earlier one wins.
  const float b = l->GetItem(1)->transform()->position().x;
  const float c = l->GetItem(2)->transform()->position().x;
  EXPECT_FLOAT_EQ(l->FindClosestChildPos((b + c) / 2, index), b);
  EXPECT_EQ(index, 1);
}

TEST_F(ListViewTest, LocateToMapsIndexToTheScrollPosition) {
  ListView* l = MakeList(R"(, "AnimationTime": 0)");
  // Four items of 300 fill 1200 units, of which 600 show, leaving 600 to scroll. Index 1 starts at
  // 300, so 0.5; index 3 starts at 900 and is held at 1, as are indexes past the end.
  for (int i = 0; i < 4; ++i) l->AddItem(Item("i" + std::to_string(i), 300));
  Frames(1);
  auto* scroll = l->GetComponent<ScrollRect>();
  struct Case {
    int index;
    float percent;
  };
  for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{1, 0.5f}, Case{3, 1}, Case{9, 1}}) {
    l->LocateTo(c.index);
    Frames(1);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.percent, 1e-3) << c.index;
  }
}

TEST_F(ListViewTest, TheSecondListDefaultsToOverlappingCells) {
  // MakeList fetches the component as a ListView, so the non-null result also shows that this
  // class is found through that type.
  ListView* l = MakeList(R"(, "AnimationTime": 0)", "ListView1");
  ASSERT_NE(l, nullptr);
  EXPECT_FLOAT_EQ(l->Spacing(), -50);
  l->AddItem(Item("a"));
  l->AddItem(Item("b"));
  EXPECT_FLOAT_EQ(l->contentLength(), 2 * (100 - 50));
}

}  // namespace

#include <filesystem>
#include <fstream>

#include "UIFixture.h"
#include "platform/Log.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Outline.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIBatcher.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITween.h"
#include "support/TempDir.h"

using namespace fr;
using namespace fr::testing;

namespace {
// Leans every vertex above the lowest line of its quad to the right: the kind of edit the
// mesh-effect hook exists for.
class LeanEffect : public BaseMeshEffect {
 public:
  float slope = 10;
  int calls = 0;
  void ModifyMesh(VertexHelper& vh) override {
    ++calls;
    auto& v = vh.vertices();
    for (size_t q = 0; q + 6 <= v.size(); q += 6) {
      float low = v[q].position.y;
      for (size_t i = q; i < q + 6; ++i) low = std::min(low, v[i].position.y);
      for (size_t i = q; i < q + 6; ++i) {
        if (v[i].position.y != low) v[i].position.x += slope;
      }
    }
  }
};

class Graphics : public UIFixture {};
}  // namespace

TEST_F(Graphics, MeshEffectEditsTheVerticesAndRunsOnlyOnRebuild) {
  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage(canvas->transform(), "Img", {0, 0}, {100, 100});
  auto* fx = img->gameObject()->AddComponent<LeanEffect>();
  const auto& mesh = img->GetMesh(0.5f);
  ASSERT_EQ(mesh.size(), 6u);
  int leaned = 0;
  for (const auto& v : mesh) leaned += v.position.y > 0 && (v.position.x == -40 || v.position.x == 60);
  EXPECT_EQ(leaned, 3);  // the two top corners (one of them twice)
  const int calls = fx->calls;
  img->GetMesh(0.5f);
  EXPECT_EQ(fx->calls, calls);  // cached
  fx->slope = 0;
  img->SetVerticesDirty();
  img->GetMesh(0.5f);
  EXPECT_EQ(fx->calls, calls + 1);
  // Disabled, the effect leaves the mesh alone.
  fx->slope = 10;
  fx->SetEnabled(false);
  for (const auto& v : img->GetMesh(0.5f)) EXPECT_TRUE(v.position.x == -50 || v.position.x == 50);
}

TEST_F(Graphics, OutlineAddsFourCopiesBehindInItsColour) {
  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage(canvas->transform(), "Img", {0, 0}, {100, 100});
  auto* o = img->gameObject()->AddComponent<Outline>();
  o->effectColor = {1, 0, 0, 1};
  img->SetAlpha(0.5f);
  const auto& m = img->GetMesh(1);
  ASSERT_EQ(m.size(), 30u);
  EXPECT_EQ(m[0].color.r, 1);
  EXPECT_EQ(m[0].color.a, 0.5f);
  EXPECT_EQ(m[24].color, img->color());  // the graphic itself last, in front
}

TEST_F(Graphics, UITweensFadeFillAndMoveThroughTheTweening) {
  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage(canvas->transform(), "Img", {0, 0}, {100, 100});
  img->SetType(Image::Type::Filled);
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  UITween::Fade(img, 0, 0.5f).SetEase(Ease::Linear);
  UITween::FillAmount(img, 0.2f, 0.5f).SetEase(Ease::Linear);
  UITween::Fade(group, 0.25f, 1.0f).SetEase(Ease::Linear);
  UITween::AnchorPos(img->rectTransform(), {200, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(13);  // made before the tweens run, they move on the first frame: 0.26 s played
  EXPECT_NEAR(img->alpha(), 1 - 0.26f / 0.5f, 1e-3f);
  EXPECT_NEAR(img->fillAmount(), 1 - 0.8f * 0.26f / 0.5f, 1e-3f);
  EXPECT_NEAR(group->alpha, 1 - 0.75f * 0.26f, 1e-3f);
  Frames(60);
  EXPECT_EQ(img->alpha(), 0);
  EXPECT_NEAR(img->fillAmount(), 0.2f, 1e-5f);
  EXPECT_NEAR(group->alpha, 0.25f, 1e-5f);
  EXPECT_NEAR(img->rectTransform()->anchoredPosition.x, 200, 1e-3f);
  // Destroying the image drops a tween running on it.
  UITween::Fade(img, 1, 1.0f);
  EXPECT_EQ(Tween::TweensOf(img), 1);
  Destroy(img->gameObject());
  Frames(2);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(Graphics, AtlasPagesLoadAndMissingNamesDrawThePlaceholderOnce) {
  fr::test::TempDir dir;
  const std::string atlas = dir.path() + "/Atlas";
  std::filesystem::create_directories(atlas);
  std::vector<uint8_t> px(64 * 32 * 4, 255);
  ASSERT_TRUE(Screenshot::SavePng(atlas + "/ui_0.png", px, 64, 32));
  std::ofstream(atlas + "/ui_0.json") << R"({"texture": "ui_0.png", "sprites": {
      "Icons/coin": {"rect": [0, 0, 32, 16], "border": [0, 0, 0, 0], "pivot": [0.5, 0.5]},
      "Frames/panel": {"rect": [32, 0, 32, 32], "border": [8, 6, 8, 10], "pivot": [0.5, 0.5]},
      "Bad/outside": {"rect": [60, 0, 32, 32]},
      "Bad/border": {"rect": [0, 16, 16, 16], "border": [10, 0, 10, 0]}}})";
  std::ofstream(atlas + "/index.json") << R"({"pages": ["ui_0.json"]})";
  const auto roots = Resources::Roots();
  Resources::SetRoots({dir.path()});
  SpriteRegistry::SetAtlasFolder("Atlas");

  auto coin = SpriteRegistry::Get("Icons/coin");
  ASSERT_FALSE(coin->isPlaceholder());
  // Top-left pixel rect [0, 0, 32, 16] of a 64 x 32 page: the upper half of the left half in uv.
  EXPECT_FLOAT_EQ(coin->uv().x, 0);
  EXPECT_FLOAT_EQ(coin->uv().y, 0.5f);
  EXPECT_FLOAT_EQ(coin->uv().width, 0.5f);
  EXPECT_FLOAT_EQ(coin->uv().height, 0.5f);
  EXPECT_FALSE(SpriteRegistry::Has("Bad/outside"));  // refused: outside the page
  EXPECT_FALSE(SpriteRegistry::Get("Bad/border")->hasBorder());  // corners wider than it: not sliced

  // A sliced frame keeps its border in reference units and its uv border on the page.
  Canvas* canvas = MakeCanvas();
  Image* frame = MakeImage(canvas->transform(), "Frame", {0, 0}, {300, 200});
  frame->SetSprite(SpriteRegistry::Get("Frames/panel"));
  frame->SetType(Image::Type::Sliced);
  EXPECT_EQ(frame->GetMesh(1).size(), 9u * 6u);

  auto missing = SpriteRegistry::Get("Icons/nothing_here");
  SpriteRegistry::Get("Icons/nothing_here");
  EXPECT_TRUE(missing->isPlaceholder());
  EXPECT_EQ(missing->name(), "Icons/nothing_here");
  EXPECT_EQ(std::count(SpriteRegistry::missing().begin(), SpriteRegistry::missing().end(), "Icons/nothing_here"), 1);
  Resources::SetRoots(roots);
  SpriteRegistry::Clear();
}

// A small screen draws the half-scale set: the same sprites at the same sizes and borders, so a
// sliced frame's mesh is the same, taken from a page of a quarter of the texels. A folder
// without the whole half set (a package that left it out) draws the full pages.
TEST_F(Graphics, HalfScaleAtlasSetLaysOutLikeTheFullOneAndIsOnlyUsedWhenComplete) {
  fr::test::TempDir dir;
  const std::string atlas = dir.path() + "/Atlas";
  std::filesystem::create_directories(atlas);
  std::vector<uint8_t> full(64 * 32 * 4, 255), half(32 * 16 * 4, 255);
  ASSERT_TRUE(Screenshot::SavePng(atlas + "/ui_0.png", full, 64, 32));
  ASSERT_TRUE(Screenshot::SavePng(atlas + "/ui_0@half.png", half, 32, 16));
  const std::string sprites = R"("sprites": {
      "Icons/coin": {"rect": [0, 0, 32, 16]},
      "Frames/panel": {"rect": [32, 0, 30, 32], "border": [8, 6, 8, 10]}}})";
  std::ofstream(atlas + "/ui_0.json") << R"({"texture": "ui_0.png", )" << sprites;
  std::ofstream(atlas + "/ui_0@half.json") << R"({"texture": "ui_0@half.png", "scale": 0.5, )" << sprites;
  std::ofstream(atlas + "/index.json") << R"({"pages": ["ui_0.json"]})";
  std::ofstream(atlas + "/index@half.json") << R"({"pages": ["ui_0@half.json"], "scale": 0.5})";
  const auto roots = Resources::Roots();
  Resources::SetRoots({dir.path()});
  SpriteRegistry::SetAtlasFolder("Atlas");

  Canvas* canvas = MakeCanvas();
  Image* frame = MakeImage(canvas->transform(), "Frame", {0, 0}, {300, 200});
  frame->SetType(Image::Type::Sliced);
  auto mesh = [&] {
    frame->SetSprite(SpriteRegistry::Get("Frames/panel"));
    return frame->GetMesh(1);
  };
  struct Seen {
    float atlasScale;
    int pageWidth;
    Vector2 size;
    Rect uv;
    std::vector<UIVertex> mesh;
  };
  auto look = [&](float screenScale) {
    SpriteRegistry::SetScreenScale(screenScale);
    auto panel = SpriteRegistry::Get("Frames/panel");
    EXPECT_FALSE(panel->isPlaceholder());
    return Seen{SpriteRegistry::atlasScale(), panel->texture()->width(), panel->size(), panel->uv(), mesh()};
  };
  // Prefetched for a window's points, then asked again for its bigger drawable: the full set.
  SpriteRegistry::SetScreenScale(0.5f);
  SpriteRegistry::PrefetchAtlas();
  const Seen big = look(1.0f), small = look(0.5f), edge = look(SpriteRegistry::kHalfSetScale + 0.01f);
  EXPECT_EQ(big.atlasScale, 1.0f);
  EXPECT_EQ(big.pageWidth, 64);
  EXPECT_EQ(small.atlasScale, 0.5f);
  EXPECT_EQ(small.pageWidth, 32);
  EXPECT_EQ(edge.pageWidth, 64);
  EXPECT_EQ(small.size, big.size);
  EXPECT_FLOAT_EQ(small.uv.x, big.uv.x);
  EXPECT_FLOAT_EQ(small.uv.width, big.uv.width);
  EXPECT_FLOAT_EQ(small.uv.height, big.uv.height);
  ASSERT_EQ(big.mesh.size(), 9u * 6u);
  ASSERT_EQ(small.mesh.size(), big.mesh.size());
  for (size_t i = 0; i < big.mesh.size(); ++i) {
    EXPECT_EQ(small.mesh[i].position, big.mesh[i].position) << i;
    EXPECT_NEAR(small.mesh[i].uv.x, big.mesh[i].uv.x, 1e-6f) << i;
    EXPECT_NEAR(small.mesh[i].uv.y, big.mesh[i].uv.y, 1e-6f) << i;
  }

  // The half page's picture missing: the full set, though the screen is small.
  std::filesystem::remove(atlas + "/ui_0@half.png");
  look(1.0f);  // a change of set forgets the pages: the next lookup reads the folder again
  const Seen fallback = look(0.5f);
  EXPECT_EQ(fallback.atlasScale, 1.0f);
  EXPECT_EQ(fallback.pageWidth, 64);
  EXPECT_FALSE(SpriteRegistry::Get("Icons/coin")->isPlaceholder());

  SpriteRegistry::SetScreenScale(1.0f);
  Resources::SetRoots(roots);
  SpriteRegistry::Clear();
}

// Pages of groups a scene does not keep let go of their texture (headless: only the mark);
// drawing one of their sprites anyway is counted, once per release, and the page is back.
TEST_F(Graphics, AtlasPagesOfGroupsNotKeptAreLetGoAndDrawingThemIsCounted) {
  fr::test::TempDir dir;
  const std::string atlas = dir.path() + "/Atlas";
  std::filesystem::create_directories(atlas);
  std::vector<uint8_t> px(32 * 32 * 4, 255);
  for (const char* page : {"ui_0", "ui_1", "ui_2"}) ASSERT_TRUE(Screenshot::SavePng(atlas + "/" + page + ".png", px, 32, 32));
  std::ofstream(atlas + "/ui_0.json") << R"({"texture": "ui_0.png", "group": "stage", "sprites": {"Hud/a": {"rect": [0, 0, 8, 8]}}})";
  std::ofstream(atlas + "/ui_1.json") << R"({"texture": "ui_1.png", "group": "menu", "sprites": {"Menu/b": {"rect": [0, 0, 8, 8]}}})";
  std::ofstream(atlas + "/ui_2.json") << R"({"texture": "ui_2.png", "sprites": {"Any/c": {"rect": [0, 0, 8, 8]}}})";
  std::ofstream(atlas + "/index.json") << R"({"pages": ["ui_0.json", "ui_1.json", "ui_2.json"]})";
  const auto roots = Resources::Roots();
  Resources::SetRoots({dir.path()});
  SpriteRegistry::SetAtlasFolder("Atlas");
  SpriteRegistry::KeepGroups({"stage"});

  auto a = SpriteRegistry::Get("Hud/a"), b = SpriteRegistry::Get("Menu/b"), c = SpriteRegistry::Get("Any/c");
  EXPECT_EQ(SpriteRegistry::GroupOf("Hud/a"), "stage");
  EXPECT_EQ(SpriteRegistry::GroupOf("Menu/b"), "menu");
  EXPECT_FALSE(a->texture()->released());
  EXPECT_TRUE(b->texture()->released());
  EXPECT_FALSE(c->texture()->released());  // no group: every scene keeps it

  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage(canvas->transform(), "Img", {0, 0}, {100, 100});
  img->SetSprite(a);
  const int before = Texture::drawnAfterRelease();
  UISystem::Draw();
  EXPECT_EQ(Texture::drawnAfterRelease(), before);
  img->SetSprite(b);
  UISystem::Draw();
  UISystem::Draw();
  EXPECT_EQ(Texture::drawnAfterRelease(), before + 1);
  EXPECT_FALSE(b->texture()->released());

  // Back to every group (a menu): nothing let go; then a stage again lets the menu page go.
  SpriteRegistry::KeepGroups({});
  EXPECT_FALSE(b->texture()->released());
  SpriteRegistry::KeepGroups({"stage"});
  EXPECT_TRUE(b->texture()->released());
  EXPECT_FALSE(a->texture()->released());
  SpriteRegistry::KeepGroups({});
  Resources::SetRoots(roots);
  SpriteRegistry::Clear();
}

TEST_F(Graphics, MissingFontDrawsAPlaceholderOverTheRect) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas->transform(), "T", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {320, 64});
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->SetFont("Fonts/NoSuchFont.ttf");
  t->SetText("Hello");
  const auto& m = t->GetMesh(1);
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(t->mainTexture(), SpriteRegistry::Placeholder()->texture());
}

TEST_F(Graphics, TextBestFitShrinksToTheRectAndWrapsWords) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas->transform(), "T", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->SetFont("");  // replaced below with the shipped font's file
  const auto roots = Resources::Roots();
  Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources"});
  t->SetFont("Fonts/DejaVuSans.ttf");
  t->SetWrap(false);
  t->SetText("A rather long line of text");
  t->SetBestFit(true, 8, 60);
  UISystem::UpdateLayout();
  t->GetMesh(1);
  EXPECT_LT(t->shownFontSize(), 30);
  EXPECT_GE(t->shownFontSize(), 8);
  float maxX = -1e9f;
  for (const auto& v : t->GetMesh(1)) maxX = std::max(maxX, v.position.x);
  EXPECT_LE(maxX, 150 + 1);
  // Wrapped at a fixed size, the words go on more lines.
  t->SetBestFit(false, 8, 60);
  t->SetWrap(true);
  t->SetFontSize(30);
  EXPECT_GT(t->preferredHeight(), 60);
  Resources::SetRoots(roots);
}

// A label that does not wrap is drawn smaller rather than spilling out of its box, never below
// half its size; one that fits, or that opted out, keeps its size.
TEST_F(Graphics, TextTooWideForItsBoxShrinksToFitUnlessTurnedOff) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas->transform(), "T", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
  auto* t = rt->gameObject()->AddComponent<Text>();
  const auto roots = Resources::Roots();
  Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources"});
  t->SetFont("Fonts/DejaVuSans.ttf");
  t->SetWrap(false);
  t->SetFontSize(40);
  auto maxX = [&] {
    float m = -1e9f;
    for (const auto& v : t->GetMesh(1)) m = std::max(m, v.position.x);
    return m;
  };
  struct Case {
    const char* text;
    int lowest, highest;
  };
  for (const Case& c : {Case{"Ada", 40, 40}, Case{"crazy1798157794", 20, 39}, Case{"Short\ncrazy1798157794", 20, 39}}) {
    SCOPED_TRACE(c.text);
    t->SetText(c.text);
    UISystem::UpdateLayout();
    t->GetMesh(1);
    EXPECT_GE(t->shownFontSize(), c.lowest);
    EXPECT_LE(t->shownFontSize(), c.highest);
    EXPECT_LE(maxX(), 150 + 1);
  }
  // Far too long: held at half size, so it still reads (and overflows).
  t->SetText("An extremely long line of text that cannot possibly fit in three hundred units");
  t->GetMesh(1);
  EXPECT_EQ(t->shownFontSize(), 20);
  t->SetShrinkToFit(false);
  t->SetText("crazy1798157794");
  t->GetMesh(1);
  EXPECT_EQ(t->shownFontSize(), 40);
  EXPECT_GT(maxX(), 150 + 1);
  Resources::SetRoots(roots);
}

TEST_F(Graphics, ListOfCellsBatchesIntoOneCallPerTextureAndMasksClip) {
  Canvas* canvas = MakeCanvas();
  auto page = std::make_shared<Texture>(4, 4);
  auto glyphs = std::make_shared<Texture>(4, 4);
  auto bg = std::make_shared<Sprite>("bg", page, Rect{0, 0, 2, 2});
  auto icon = std::make_shared<Sprite>("icon", page, Rect{2, 2, 2, 2});
  UIBatcher b;
  b.Begin();
  // 30 cells: background, icon on it, label on both (another texture).
  for (int i = 0; i < 30; ++i) {
    const float y = i * 60.0f;
    std::vector<UIVertex> v;
    Canvas2D::BuildQuad(v, {0, y, 500, 50}, {0, 0, 1, 1}, Color::white());
    b.Add(page.get(), v, nullptr);
    v.clear();
    Canvas2D::BuildQuad(v, {10, y + 5, 40, 40}, {0, 0, 1, 1}, Color::white());
    b.Add(page.get(), v, nullptr);
    v.clear();
    Canvas2D::BuildQuad(v, {60, y + 10, 200, 30}, {0, 0, 1, 1}, Color::white());
    b.Add(glyphs.get(), v, nullptr);
  }
  Canvas2D::Clear();
  EXPECT_EQ(b.Flush(), 2);
  EXPECT_EQ(b.calls()[0].texture, page.get());
  EXPECT_EQ(b.calls()[0].vertexCount, 30u * 12u);
  // An atlas quad over a label must stay in front of it: three calls then.
  std::vector<UIVertex> v;
  Canvas2D::BuildQuad(v, {100, 15, 20, 20}, {0, 0, 1, 1}, Color::white());
  b.Add(page.get(), v, nullptr);
  Canvas2D::Clear();
  EXPECT_EQ(b.Flush(), 3);
  // Clipping cuts a quad across the mask edge and drops one outside.
  std::vector<UIVertex> cut;
  std::vector<UIVertex> q;
  Canvas2D::BuildQuad(q, {0, 0, 100, 100}, {0, 0, 1, 1}, Color::white());
  Canvas2D::BuildQuad(q, {200, 0, 10, 10}, {0, 0, 1, 1}, Color::white());
  UIBatcher::ClipTriangles(q.data(), q.size(), {50, 0, 100, 100}, cut);
  float area = 0, minU = 1;
  for (size_t i = 0; i + 2 < cut.size(); i += 3) {
    const Vector2 a = cut[i].position, c = cut[i + 1].position, d = cut[i + 2].position;
    area += std::fabs((c.x - a.x) * (d.y - a.y) - (d.x - a.x) * (c.y - a.y)) * 0.5f;
    for (int k = 0; k < 3; ++k) minU = std::min(minU, cut[i + k].uv.x);
  }
  EXPECT_NEAR(area, 50 * 100, 1e-2f);
  EXPECT_NEAR(minU, 0.5f, 1e-5f);
  (void)bg;
  (void)icon;
  (void)canvas;
}

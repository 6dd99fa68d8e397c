// The gallery's page of the tutorial's skeletal animations: the guide character idle and
// talking, the finger's five gestures caught mid-move, the arrow, and the garage's unlock and
// upgrade bursts, each posed at a moment that shows its shape. Written by `farerush --ui-gallery DIR`.
#include <string>

#include "platform/math/Color.h"
#include "platform/scene/GameObject.h"
#include "platform/skeletal/SkeletonGraphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIGallery.h"
#include "platform/ui/UIGalleryKit.h"

namespace fr {

namespace {
using K = UIGalleryKit;
using P = UIGalleryKit::Palette;

// A card with one skeleton posed `at` seconds into `anim`, scaled to fit.
void Pose(Transform* root, const std::string& file, const std::string& anim, float at, Vector2 pos, Vector2 size,
          float scale, Vector2 offset = {0, 0}, bool dark = false) {
  RectTransform* card = K::Card(root, anim, pos, size);
  if (dark) {
    // The finger's press ring is white, as it shows over the road: a dark inset lets it show here.
    auto* inset = K::Rect(card->transform(), "Inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -22}, {-32, -76})
                      ->gameObject()
                      ->AddComponent<Image>();
    inset->SetColor(K::Darker(P::ink(), 1.2f));
    inset->raycastTarget = false;
  }
  RectTransform* rt = K::Box(card->transform(), file, offset, {size.x / scale, size.y / scale});
  rt->transform()->SetLocalScale(Vector3(scale, scale, 1));
  auto* g = rt->gameObject()->AddComponent<SkeletonGraphic>();
  g->skeletonDataPath = "Spine/" + file;
  g->Load();
  g->SetDefaultMix(0);
  g->SetAnimation(0, anim, true);
  g->Advance(at);
  // Stills: the page is a photograph of these moments, not of whatever the frame loop adds.
  g->SetTimeScale(0);
}

void GuidePage(Transform* root) {
  K::Background(root);
  K::Title(root, "GUIDE ANIMATIONS", "skeletal rigs from the atlas sprites");
  Pose(root, "guider", "idle", 0.6f, {-260, 420}, {480, 520}, 0.72f, {0, 0});
  Pose(root, "guider", "talking", 0.3f, {260, 420}, {480, 520}, 0.72f, {0, 0});
  Pose(root, "finger", "zuo", 0.78f, {-340, 0}, {320, 320}, 0.7f, {-30, 0}, true);
  Pose(root, "finger", "you", 0.78f, {0, 0}, {320, 320}, 0.7f, {-30, 0}, true);
  Pose(root, "finger", "xiahua", 0.78f, {340, 0}, {320, 320}, 0.7f, {-30, 0}, true);
  Pose(root, "finger", "dian", 0.4f, {-340, -360}, {320, 320}, 0.7f, {-30, 10}, true);
  Pose(root, "finger", "changan", 1.0f, {0, -360}, {320, 320}, 0.7f, {-30, 10}, true);
  Pose(root, "arrow", "bob", 0.46f, {340, -360}, {320, 320}, 0.8f, {0, -60});
  Pose(root, "unlock", "newAnimation", 0.4f, {-260, -720}, {480, 340}, 0.55f);
  Pose(root, "upgrade", "newAnimation", 0.4f, {260, -720}, {480, 340}, 0.55f);
}

[[maybe_unused]] const bool kRegistered = (UIGallery::AddPage("guide_animations", GuidePage), true);

}  // namespace

}  // namespace fr

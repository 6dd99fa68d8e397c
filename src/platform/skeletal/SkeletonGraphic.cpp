/*
 * Ties a skeleton data file to a mesh on the UI canvas. Loading ends in SetSkeletonData, which
 * drops the old pose, animation state and sprites and builds new ones, so skeleton and state exist
 * together or not at all. Each frame Update hands a time step to Advance, which moves the state,
 * poses the skeleton and marks the mesh dirty; OnPopulateMesh then turns the posed slots into
 * quads. Time scale, mix and callbacks are kept here as well as in the state, so they outlast a
 * change of data.
 */
#include "platform/skeletal/SkeletonGraphic.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/skeletal/SkeletonJson.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRegistry.h"

namespace fr {

FR_REGISTER(SkeletonGraphic, Graphic);

void SkeletonGraphic::Reflect(Reflector<SkeletonGraphic>& r) {
  r.Field("skeletonDataPath", &SkeletonGraphic::skeletonDataPath)
      .Field("startingAnimation", &SkeletonGraphic::startingAnimation)
      .Field("startingLoop", &SkeletonGraphic::startingLoop)
      .Field("unscaledTime", &SkeletonGraphic::unscaledTime)
      .Field("timeScale", &SkeletonGraphic::timeScale_);
}

void SkeletonGraphic::Awake() {
  // Data handed over before Awake is kept; the path is read only while there is none.
  if (!skeletonDataPath.empty() && !data_) Load();
}

bool SkeletonGraphic::Load() { return Load(skeletonDataPath); }

bool SkeletonGraphic::Load(const std::string& path) {
  // Load() passes this very member, so the string may be assigned to itself, which std::string
  // allows.
  skeletonDataPath = path;
  std::string error;
  auto data = SkeletonJson::Load(path, &error);
  // Runs for null data too, so a refused file also clears what was shown before.
  SetSkeletonData(data);
  loadError_ = data ? "" : error;
  return data != nullptr;
}

void SkeletonGraphic::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
  data_ = std::move(data);
  sprites_.clear();
  skeleton_.reset();
  state_.reset();
  warnedPages_ = false;
  if (data_) {
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    // The settings go in before the first SetAnimation, so the starting animation already runs
    // under them.
    state_->timeScale = timeScale_;
    state_->defaultMix = defaultMix_;
    state_->onEvent = onEvent_;
    state_->onComplete = onComplete_;
    // One entry per attachment in the same order, null ones included, so a slot's attachment index
    // also finds its sprite.
    for (const SkeletonAttachmentData& a : data_->attachments) sprites_.push_back(SpriteRegistry::Get(a.sprite));
    if (!startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
    state_->Apply(*skeleton_);
  }
  SetVerticesDirty();
}

bool SkeletonGraphic::SetAnimation(int track, const std::string& name, bool loop) {
  if (!state_) return false;
  if (!state_->SetAnimation(track, name, loop)) {
    Log::Warning("skeleton " + data_->file + " has no animation \"" + name + "\"");
    return false;
  }
  // Posing at once shows the new animation without waiting for the next Update.
  state_->Apply(*skeleton_);
  SetVerticesDirty();
  return true;
}

bool SkeletonGraphic::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  if (!state_) return false;
  if (!state_->AddAnimation(track, name, loop, delay)) {
    Log::Warning("skeleton " + data_->file + " has no animation \"" + name + "\"");
    return false;
  }
  return true;
}

std::string SkeletonGraphic::currentAnimation(int track) const {
  return state_ ? state_->currentAnimation(track) : "";
}

float SkeletonGraphic::timeScale() const { return timeScale_; }

void SkeletonGraphic::SetTimeScale(float s) {
  timeScale_ = s;
  if (state_) state_->timeScale = s;
}

void SkeletonGraphic::SetDefaultMix(float seconds) {
  defaultMix_ = seconds;
  if (state_) state_->defaultMix = seconds;
}

void SkeletonGraphic::SetEventCallback(AnimationState::EventCallback cb) {
  onEvent_ = std::move(cb);
  if (state_) state_->onEvent = onEvent_;
}

void SkeletonGraphic::SetCompleteCallback(AnimationState::CompleteCallback cb) {
  onComplete_ = std::move(cb);
  if (state_) state_->onComplete = onComplete_;
}

void SkeletonGraphic::Advance(double dt) {
  if (!state_) return;
  state_->Update(dt);
  // A callback may have emptied the graphic (a new file, say).
  if (!state_) return;
  state_->Apply(*skeleton_);
  SetVerticesDirty();
}

void SkeletonGraphic::Update() { Advance(unscaledTime ? Time::unscaledDeltaTimeAsDouble() : Time::deltaTimeAsDouble()); }

Texture* SkeletonGraphic::mainTexture() const {
  // The first attachment with a texture, in file order and not draw order, picks the atlas page
  // for the whole graphic.
  for (const auto& s : sprites_) {
    if (s && s->texture()) return s->texture();
  }
  return nullptr;
}

bool SkeletonGraphic::Raycast(Vector2 screenPoint) const { return skeleton_ && Graphic::Raycast(screenPoint); }

void SkeletonGraphic::OnPopulateMesh(VertexHelper& vh) {
  if (!skeleton_) return;
  const RectTransform* rt = rectTransform();
  // The rectangle's centre in its own coordinates: x = 0 and width 100 give 50, x = -50 gives 0.
  const Vector2 origin = rt ? Vector2(rt->rect().x + rt->rect().width * 0.5f, rt->rect().y + rt->rect().height * 0.5f) : Vector2{};
  Texture* tex = mainTexture();
  for (int slot : skeleton_->drawOrder()) {
    const Skeleton::Slot& s = skeleton_->slots()[static_cast<size_t>(slot)];
    if (s.attachment < 0) continue;
    const std::shared_ptr<Sprite>& sprite = sprites_[static_cast<size_t>(s.attachment)];
    if (!sprite) continue;
    // One graphic draws with one texture: pictures of another atlas page cannot join its mesh.
    if (sprite->texture() != tex) {
      // The mesh is rebuilt after each Advance, so without this flag the warning would fill the
      // log. SetSkeletonData clears it for new data.
      if (!warnedPages_) {
        warnedPages_ = true;
        Log::Warning("skeleton " + data_->file + ": sprite \"" + sprite->name() +
                     "\" is on another atlas page than the rest; it is not drawn");
      }
      continue;
    }
    Vector2 q[4];
    if (!skeleton_->AttachmentQuad(slot, sprite->size(), q)) continue;
    // The graphic's colour multiplies each slot's, so fading the graphic fades the whole skeleton:
    // 0.5 over a slot at 0.5 gives 0.25.
    const Color c(color_.r * s.color.r, color_.g * s.color.g, color_.b * s.color.b, color_.a * s.color.a);
    if (c.a <= 0) continue;
    const SkeletonAttachmentData& att = data_->attachments[static_cast<size_t>(s.attachment)];
    Rect uv = sprite->uv();
    if (att.hasRegion && sprite->size().x > 0 && sprite->size().y > 0) {
      // The region counts from the sprite's top-left; uv runs from the bottom-left.
      const float sx = uv.width / sprite->size().x, sy = uv.height / sprite->size().y;
      // For a 100 x 50 sprite with uv (0, 0, 1, 1), region [10, 5, 20, 10] gives x = 0.1, y = 1 -
      // 15 * 0.02 = 0.7, width 0.2 and height 0.2.
      uv = {uv.x + att.region[0] * sx, uv.y + uv.height - (att.region[1] + att.region[3]) * sy, att.region[2] * sx,
            att.region[3] * sy};
    }
    // The corners pair with uv in the order bottom-left, bottom-right, top-right, top-left; the
    // two triangles share the diagonal v0 to v2.
    const UIVertex v0{origin + q[0], {uv.x, uv.y}, c};
    const UIVertex v1{origin + q[1], {uv.x + uv.width, uv.y}, c};
    const UIVertex v2{origin + q[2], {uv.x + uv.width, uv.y + uv.height}, c};
    const UIVertex v3{origin + q[3], {uv.x, uv.y + uv.height}, c};
    vh.AddTriangle(v0, v1, v2);
    vh.AddTriangle(v2, v3, v0);
  }
}

}  // namespace fr

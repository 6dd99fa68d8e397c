#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/skeletal/AnimationState.h"
#include "platform/skeletal/Skeleton.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace fr {

// A skeleton drawn by the UI canvas: each frame the animation state moves on, poses the bones,
// and the mesh is rebuilt from the attachments' sprite quads (so it batches with other images
// of the same atlas page). The skeleton's origin sits at the centre of the rectangle, one
// skeleton unit per reference unit. A file that is refused leaves the graphic empty: it draws
// nothing and every call is a harmless no-op.
class SkeletonGraphic : public Graphic {
 public:
  SkeletonGraphic() { raycastTarget = false; }

  // Resource path of the skeleton file ("Spine/finger"), read on Awake or by Load.
  std::string skeletonDataPath;
  // Started on load when not empty.
  std::string startingAnimation;
  bool startingLoop = true;
  // Plays on while the game's time is paused (overlays over a paused game).
  bool unscaledTime = false;

  // Loads `skeletonDataPath`; false (and nothing shown) when the file is refused.
  bool Load();
  bool Load(const std::string& path);
  // Uses data read elsewhere (tests, tools); null empties the graphic.
  void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
  bool valid() const { return skeleton_ != nullptr; }
  const std::string& loadError() const { return loadError_; }

  bool SetAnimation(int track, const std::string& name, bool loop);
  bool AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
  std::string currentAnimation(int track = 0) const;
  float timeScale() const;
  void SetTimeScale(float s);
  void SetDefaultMix(float seconds);
  void SetEventCallback(AnimationState::EventCallback cb);
  void SetCompleteCallback(AnimationState::CompleteCallback cb);

  AnimationState* state() { return state_.get(); }
  Skeleton* skeleton() { return skeleton_.get(); }

  // Moves the animation on by `dt` seconds (Update does this with the frame's time).
  void Advance(double dt);

  void Awake() override;
  void Update() override;
  Texture* mainTexture() const override;
  bool Raycast(Vector2 screenPoint) const override;

  static void Reflect(Reflector<SkeletonGraphic>& r);

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  std::vector<std::shared_ptr<Sprite>> sprites_;  // per attachment
  std::string loadError_;
  float timeScale_ = 1.0f;
  float defaultMix_ = 0.2f;
  AnimationState::EventCallback onEvent_;
  AnimationState::CompleteCallback onComplete_;
  bool warnedPages_ = false;
};

}  // namespace fr

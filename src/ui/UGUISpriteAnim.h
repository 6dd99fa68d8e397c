#pragma once
#include <memory>
#include <vector>

#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/ui/Sprite.h"

namespace fr {

class Image;

// A flip-book for UI icons: steps an image through its sprites at a set rate. A frame advances
// only after more than a whole frame time has gathered and the rest is dropped, so a slow frame
// never makes it skip ahead; it runs a touch slow, which the icons can afford. It stops on its
// last frame and does nothing with no frames.
class UGUISpriteAnim : public Behaviour {
 public:
  float FPS = 5;
  std::vector<std::shared_ptr<Sprite>> SpriteFrames;
  bool IsPlaying = false;
  bool Foward = true;
  bool AutoPlay = false;
  bool Loop = false;

  int FrameCount() const { return static_cast<int>(SpriteFrames.size()); }
  int currentFrame() const { return mCurFrame; }

  void Play();
  void PlayReverse();
  void Pause();
  void Resume();
  void Stop();
  void Rewind();
  void SetSprite(int idx);

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(Reflector<UGUISpriteAnim>& r);

 private:
  Image* ImageSource = nullptr;
  int mCurFrame = 0;
  float mDelta = 0;
};

}  // namespace fr

#pragma once
#include <memory>
#include <vector>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Sprite.h"

namespace fr {

class Image;

// Flip-book animation of an image's sprite. A frame advances only once strictly more than
// 1 / FPS seconds have gathered, and the excess is dropped, so it runs a touch slower than FPS;
// the icons it animates do not need more.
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

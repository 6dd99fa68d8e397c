/*
 * Steps an Image through a list of sprites on a timer kept in Update. The control methods only
 * change the playing flag, direction and index that Update reads; Stop and Rewind also show the
 * first sprite at once.
 */
#include "ui/UGUISpriteAnim.h"

#include "platform/Time.h"
#include "platform/ui/Image.h"

namespace fr {

FR_REGISTER(UGUISpriteAnim, Behaviour);

void UGUISpriteAnim::Reflect(Reflector<UGUISpriteAnim>& r) {
  r.Field("FPS", &UGUISpriteAnim::FPS)
      .Field("SpriteFrames", &UGUISpriteAnim::SpriteFrames)
      .Field("IsPlaying", &UGUISpriteAnim::IsPlaying)
      .Field("Foward", &UGUISpriteAnim::Foward)
      .Field("AutoPlay", &UGUISpriteAnim::AutoPlay)
      .Field("Loop", &UGUISpriteAnim::Loop)
      .Method("Play", &UGUISpriteAnim::Play)
      .Method("PlayReverse", &UGUISpriteAnim::PlayReverse)
      .Method("Pause", &UGUISpriteAnim::Pause)
      .Method("Resume", &UGUISpriteAnim::Resume)
      .Method("Stop", &UGUISpriteAnim::Stop)
      .Method("Rewind", &UGUISpriteAnim::Rewind);
}

void UGUISpriteAnim::Awake() { ImageSource = GetComponent<Image>(); }

void UGUISpriteAnim::Start() {
  // AutoPlay overrides whatever IsPlaying was set to, and forces forward play when it is on.
  IsPlaying = AutoPlay;
  if (AutoPlay) Foward = true;
}

void UGUISpriteAnim::Play() {
  // The index is not moved, so a run without Loop that ended on its last frame needs Rewind to be
  // seen again.
  IsPlaying = true;
  Foward = true;
}

void UGUISpriteAnim::PlayReverse() {
  IsPlaying = true;
  Foward = false;
}

void UGUISpriteAnim::Pause() { IsPlaying = false; }

void UGUISpriteAnim::Resume() { IsPlaying = true; }

void UGUISpriteAnim::Stop() {
  mCurFrame = 0;
  if (FrameCount() > 0) SetSprite(0);
  IsPlaying = false;
}

void UGUISpriteAnim::Rewind() {
  mCurFrame = 0;
  if (FrameCount() > 0) SetSprite(0);
  IsPlaying = true;
  Foward = true;
}

void UGUISpriteAnim::SetSprite(int idx) {
  if (idx < 0 || idx >= FrameCount() || !ImageSource) return;
  ImageSource->SetSprite(SpriteFrames[static_cast<size_t>(idx)]);
  // The image is resized to each sprite, so frames of different sizes change its size as they
  // play.
  ImageSource->SetNativeSize();
}

void UGUISpriteAnim::Update() {
  if (!IsPlaying || FrameCount() == 0) return;
  mDelta += Time::deltaTime();
  // At 5 FPS a frame lasts 0.2 s: two updates of 0.15 s gather 0.3, advance one frame and drop the
  // remaining 0.1.
  if (!(mDelta > 1.0f / FPS)) return;
  mCurFrame += Foward ? 1 : -1;
  mDelta = 0;
  // Running off either end stops on the end frame, so the index always names a frame.
  if (mCurFrame >= FrameCount()) {
    // With 4 frames, looping forward goes from 3 to 0, and in reverse from 0 to 3.
    if (Loop) {
      mCurFrame = 0;
    } else {
      mCurFrame = FrameCount() - 1;
      IsPlaying = false;
    }
  } else if (mCurFrame < 0) {
    if (Loop) {
      mCurFrame = FrameCount() - 1;
    } else {
      mCurFrame = 0;
      IsPlaying = false;
    }
  }
  SetSprite(mCurFrame);
}

}  // namespace fr

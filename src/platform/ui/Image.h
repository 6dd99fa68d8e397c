#pragma once
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace fr {

// A sprite (or plain colour without one) in the rectangle: stretched (Simple), as a nine-slice
// frame whose corners keep their size (Sliced, from the sprite's border), or partly filled
// (Filled: horizontal, vertical or radial, by `fillAmount` 0..1, from `fillOrigin`).
class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Filled = 2 };

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s);
  Type type() const { return type_; }
  void SetType(Type t);
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float a);  // clamped to 0..1
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool cw);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on);
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool on);
  // Border size on screen per sprite pixel, for sliced images (bigger corners above 1).
  float pixelsPerUnitMultiplier() const { return borderScale_; }
  void SetPixelsPerUnitMultiplier(float k);

  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();

  Texture* mainTexture() const override;
  float preferredWidth() override;
  float preferredHeight() override;

  static void Reflect(Reflector<Image>& r);

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1.0f;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  float borderScale_ = 1.0f;
};

}  // namespace fr

#pragma once
#include <memory>

#include "platform/ui/Graphic.h"

namespace fr {

// A whole texture (not an atlas sprite) drawn in the rectangle through `uvRect`, the part of
// the texture shown (0..1; outside that range the texture repeats): scrolling backgrounds move
// the rectangle's x every frame. No texture draws the placeholder checker.
class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> t);
  const Rect& uvRect() const { return uvRect_; }
  void SetUVRect(const Rect& r);

  Texture* mainTexture() const override;
  float preferredWidth() override { return texture_ ? static_cast<float>(texture_->width()) : 0; }
  float preferredHeight() override { return texture_ ? static_cast<float>(texture_->height()) : 0; }

  static void Reflect(Reflector<RawImage>& r);

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

template <>
struct FieldCodec<Rect> {
  static bool Read(Rect& r, const json& j, RefContext*, GameObject*) {
    float v[4];
    if (!ReadFloats(j, v, 4)) return false;
    r = {v[0], v[1], v[2], v[3]};
    return true;
  }
  static json Write(const Rect& r, RefContext*) { return json::array({r.x, r.y, r.width, r.height}); }
};

}  // namespace fr

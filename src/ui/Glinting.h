#pragma once
#include <string>

#include "platform/math/Color.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace fr {

class Material;
class MeshRenderer;

// A glow for 3D pickups and props: brightens the material's emission once, then holds it, so a
// prize catches the eye without blinking at the player for the rest of the stage.
class Glinting : public Behaviour {
 public:
  float minBrightness = 0;
  float maxBrightness = 0.5f;
  float rate = 1;

  void Awake() override;
  void TurnGreen();
  void TurnRed();
  void StartGlinting(Color theColor);
  void StopGlinting();
  // Puts settings back in range after an edit (not while the game runs).
  void OnValidate();

  Material* material() const { return _material; }
  float brightness() const { return _v; }

  static void Reflect(Reflector<Glinting>& r);

 private:
  Routine IEGlinting(Color theColor);
  void SetColorFromHsv();
  float _h = 0, _s = 0, _v = 0;
  float _deltaBrightness = 0.5f;
  MeshRenderer* _renderer = nullptr;
  Material* _material = nullptr;
  std::string _keyword = "_EMISSION";
  std::string _colorName = "_EmissionColor";
  int _glinting = 0;
};

}  // namespace fr

#pragma once

namespace fr {

// The toolkit's own shapes, drawn in code on one small page, for screens and tools that want
// clean rounded shapes before (or without) an authored atlas: "UI/white", "UI/rounded" (a
// nine-slice rounded box), "UI/rounded_small", "UI/rounded_grad" (the same, lighter at the top),
// "UI/gloss" (a highlight for the upper half of a button), "UI/shadow" (a soft box shadow),
// "UI/circle", "UI/ring", "UI/pill" and "UI/check". All white, meant to be tinted. A name an
// authored atlas already has is left to the atlas.
class UIDefaultSprites {
 public:
  static void Register();
};

}  // namespace fr

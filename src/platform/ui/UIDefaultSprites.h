#pragma once

namespace fr {

// The toolkit's own shapes, drawn in code on one small page, for tools and screens that want
// clean rounded shapes whatever the authored atlas holds: "Builtin/white", "Builtin/rounded" (a
// nine-slice rounded box), "Builtin/rounded_small", "Builtin/rounded_grad" (lighter at the top),
// "Builtin/gloss" (a highlight for a button's upper half), "Builtin/shadow" (a soft box shadow),
// "Builtin/circle", "Builtin/ring", "Builtin/pill" and "Builtin/check". All white, to be tinted.
class UIDefaultSprites {
 public:
  static void Register();
};

}  // namespace fr

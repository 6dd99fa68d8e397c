#include "platform/render/Screen.h"

namespace fr {

namespace {
struct State {
  int w = 540, h = 960;
  float dpi = 160.0f;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int Screen::width() { return S().w; }
int Screen::height() { return S().h; }
float Screen::dpi() { return S().dpi; }
void Screen::SetSize(int w, int h, float dpi) {
  S().w = w > 0 ? w : 1;
  S().h = h > 0 ? h : 1;
  S().dpi = dpi;
}

}  // namespace fr

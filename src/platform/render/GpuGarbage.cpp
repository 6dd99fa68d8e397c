/*
 * Holds the queues of dead GL handles and the context generation in function-local statics, built
 * on first use and then shared by all callers.
 */
#include "platform/render/GpuGarbage.h"

namespace fr {

std::vector<unsigned>& GpuGarbage::textures() {
  static std::vector<unsigned> v;
  return v;
}
std::vector<unsigned>& GpuGarbage::buffers() {
  static std::vector<unsigned> v;
  return v;
}
unsigned& GpuGarbage::generation() {
  static unsigned g = 0;
  return g;
}
std::vector<unsigned>& GpuGarbage::vertexArrays() {
  static std::vector<unsigned> v;
  return v;
}

}  // namespace fr

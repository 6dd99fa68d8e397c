#include "platform/render/MeshFilter.h"

namespace fr {
FR_REGISTER(MeshFilter, Component);
}  // namespace fr

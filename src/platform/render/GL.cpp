/*
 * Defines the OpenGL function pointers listed in FR_GL_FUNCTIONS and fills them through SDL, which
 * needs a current context.
 */
#include "platform/render/GL.h"

#include <SDL.h>

#include "platform/Log.h"

namespace fr::gl {

#define FR_GL_DEFINE(type, name) type name = nullptr;
FR_GL_FUNCTIONS(FR_GL_DEFINE)
#undef FR_GL_DEFINE

bool Load() {
  // Logs the first missing function only, but still looks up the rest.
  bool ok = true;
#define FR_GL_LOAD(type, name)                                                   \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));              \
  if (!name && ok) {                                                             \
    Log::Error("OpenGL function missing: gl" #name);                             \
    ok = false;                                                                  \
  }
  FR_GL_FUNCTIONS(FR_GL_LOAD)
#undef FR_GL_LOAD
  return ok;
}

}  // namespace fr::gl

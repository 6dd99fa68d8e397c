/*
 * Draws a RenderFrame and the queued Canvas2D batches with OpenGL 3.3 or OpenGL ES 3.0. Init
 * builds the shader programs and the streaming buffers, Draw then runs once per frame, and
 * Shutdown frees what Init and the blur target made; all of them need the context current.
 * Textures and meshes reach the GPU lazily, when Bind or Upload finds that their stored generation
 * or revision is out of date. Within a frame the order is sky, opaque meshes, shadows, transparent
 * meshes, particles, the optional blur and last the canvas.
 */
#include "platform/render/GlRenderer.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/Log.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/GL.h"
#include "platform/render/GpuGarbage.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace fr {

namespace {
// Shader bodies: valid GLSL 330 core and GLSL ES 300 once the version header is put in front.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
uniform mat4 uViewProj;
uniform vec4 uUvST;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
  mat4 m = mat4(aM0, aM1, aM2, aM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(m) * aNormal;
  vColor = aColor;
  vUv = aUv * uUvST.xy + uUvST.zw;
  gl_Position = uViewProj * w;
}
)";

// The ambient light blends by the normal's height: straight up takes uAmbSky, sideways half of
// each, straight down uAmbGround. Back faces flip their normal so that double-sided materials are
// lit from the side being seen. Emission is added after the unlit mix but before fog, so distance
// hides glowing surfaces too. With fog from 10 to 50, a point at distance 30 gets f = (50 - 30) /
// 40 = 0.5, half its own colour and half fog. uFog.z is the on/off flag.
const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec4 uFog;
uniform vec3 uFogColor;
uniform float uUnlit;
out vec4 fragColor;
void main() {
  vec4 base = texture(uTex, vUv) * vColor * uColor;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
  float sun = max(dot(n, uToSun), 0.0);
  vec3 lit = base.rgb * (ambient + uSunColor * sun);
  lit = mix(lit, base.rgb, uUnlit) + uEmission;
  if (uFog.z > 0.5) {
    float d = length(vWorld - uCamPos);
    float f = clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0);
    lit = mix(uFogColor, lit, f);
  }
  fragColor = vec4(lit, base.a);
}
)";

// Makes one triangle from gl_VertexID alone, with no vertex buffer: corners (-1,-1), (3,-1) and
// (-1,3) cover the whole screen, and the parts beyond it are clipped. The sky and the blur share
// it.
const char* kFullScreenVs = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Unprojects the pixel at the far plane (z = 1) and takes the direction from the camera to that
// point. The exponents are below 1, so the colour leaves the horizon quickly: at t = 0.1 the upper
// mix is already about 0.25.
const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
out vec4 fragColor;
void main() {
  vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(w.xyz / w.w - uCamPos);
  float t = dir.y;
  vec3 c = t > 0.0 ? mix(uSkyHorizon, uSkyTop, pow(t, 0.6)) : mix(uSkyHorizon, uSkyBottom, pow(-t, 0.4));
  fragColor = vec4(c, 1.0);
}
)";

const char* kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPos;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Fog fades alpha here instead of mixing in a fog colour. This suits both blend modes: an additive
// sprite with alpha 0 adds nothing, while a fog colour would brighten the picture behind it.
const char* kSpriteFs = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform vec4 uFog;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  if (uFog.z > 0.5) {
    float d = length(vWorld - uCamPos);
    c.a *= clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0);
  }
  fragColor = c;
}
)";

// Positions arrive in canvas units, and uProj maps them to clip space. Depth plays no part, so the
// draw order alone decides what covers what.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Averages 12 samples on the line from the pixel towards the blur centre. With strength 0.2, a
// pixel 0.5 from the centre reaches 0.1 inwards at its last sample (k = 1). At the centre dir is
// zero, so the picture stays sharp there. Dividing by 12 keeps the brightness.
const char* kBlurFs = R"(
in vec2 vNdc;
uniform sampler2D uTex;
uniform vec2 uBlurCenter;
uniform float uBlurStrength;
out vec4 fragColor;
void main() {
  vec2 uv = vNdc * 0.5 + 0.5;
  vec2 dir = uv - uBlurCenter;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 12; ++i) {
    float k = float(i) / 11.0;
    sum += texture(uTex, uv - dir * uBlurStrength * k);
  }
  fragColor = sum / 12.0;
}
)";

// Interleaved layouts sent to the GPU as they stand. The attribute setup takes its offsets and
// strides from offsetof and sizeof, but the component counts and types there must be changed by
// hand along with these fields.
struct GpuVertex {
  float pos[3];
  float normal[3];
  uint8_t color[4];
  float uv[2];
};
struct GpuSprite {
  float pos[3];
  float uv[2];
  uint8_t color[4];
};
struct GpuUi {
  float pos[2];
  float uv[2];
  uint8_t color[4];
};

// Adding 0.5 rounds to the nearest step, as the cast cuts off the fraction: 0.5 becomes 128 and 1
// becomes 255. Values outside 0 to 1 are clamped first, since they would not fit the byte.
uint8_t Byte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

// While a buffer is bound, glVertexAttribPointer reads its pointer argument as a byte offset into
// that buffer.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// Alpha has its own factors so that blending does not thin out the target's alpha. Additive leaves
// it unchanged; transparent gives a + old * (1 - a), so alpha 0.5 drawn over an opaque pixel
// yields 0.5 + 0.5 = 1.
void SetBlend(BlendMode b) {
  if (b == BlendMode::Opaque) {
    gl::Disable(GL_BLEND);
    return;
  }
  gl::Enable(GL_BLEND);
  if (b == BlendMode::Additive) gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
}  // namespace

// Returns 0 on failure, after logging the GL message under `name`.
unsigned GlRenderer::Compile(const char* vs, const char* fs, const char* name) {
  auto stage = [&](GLenum type, const char* body) -> unsigned {
    const unsigned s = gl::CreateShader(type);
    // The version header goes in as the first source string, because #version must come before
    // anything else in the shader.
    const char* parts[2] = {header_.c_str(), body};
    gl::ShaderSource(s, 2, parts, nullptr);
    gl::CompileShader(s);
    int ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048];
      gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
      Log::Error(std::string("shader ") + name + ": " + log);
      gl::DeleteShader(s);
      return 0;
    }
    return s;
  };
  const unsigned v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
  if (!v || !f) return 0;
  const unsigned p = gl::CreateProgram();
  gl::AttachShader(p, v);
  gl::AttachShader(p, f);
  gl::LinkProgram(p);
  // Deleting a shader that is still attached only marks it; it goes away with the program.
  gl::DeleteShader(v);
  gl::DeleteShader(f);
  int ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(std::string("program ") + name + ": " + log);
    gl::DeleteProgram(p);
    return 0;
  }
  return p;
}

// Looks up the same list of uniforms for every program. A name the program lacks gives -1, and GL
// silently ignores a glUniform call on location -1, so one Program type serves all of the shaders.
// On a failed compile or link the result has id 0.
GlRenderer::Program GlRenderer::Link(const char* vs, const char* fs, const char* name) {
  Program p;
  p.id = Compile(vs, fs, name);
  if (!p.id) return p;
  auto u = [&](const char* n) { return gl::GetUniformLocation(p.id, n); };
  p.viewProj = u("uViewProj");
  p.color = u("uColor");
  p.emission = u("uEmission");
  p.toSun = u("uToSun");
  p.sunColor = u("uSunColor");
  p.ambSky = u("uAmbSky");
  p.ambGround = u("uAmbGround");
  p.camPos = u("uCamPos");
  p.fog = u("uFog");
  p.fogColor = u("uFogColor");
  p.unlit = u("uUnlit");
  p.uvST = u("uUvST");
  p.tex = u("uTex");
  p.invViewProj = u("uInvViewProj");
  p.skyTop = u("uSkyTop");
  p.skyHorizon = u("uSkyHorizon");
  p.skyBottom = u("uSkyBottom");
  p.blurCenter = u("uBlurCenter");
  p.blurStrength = u("uBlurStrength");
  p.proj = u("uProj");
  return p;
}

bool GlRenderer::Init(bool gles) {
  // Objects of an earlier context died with it.
  ++GpuGarbage::generation();
  // These names belong to the old context. The new one may hand out the same numbers again, and
  // deleting them later would then destroy live objects. Raising the generation likewise makes
  // Bind and Upload drop the handles that textures and meshes still store.
  GpuGarbage::textures().clear();
  GpuGarbage::buffers().clear();
  GpuGarbage::vertexArrays().clear();
  header_ = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  mesh_ = Link(kMeshVs, kMeshFs, "mesh");
  sky_ = Link(kFullScreenVs, kSkyFs, "sky");
  sprite_ = Link(kSpriteVs, kSpriteFs, "sprite");
  ui_ = Link(kUiVs, kUiFs, "ui");
  blur_ = Link(kFullScreenVs, kBlurFs, "radial blur");
  // One failed program fails the whole call, before any vertex array or buffer is made.
  if (!mesh_.id || !sky_.id || !sprite_.id || !ui_.id || !blur_.id) return false;

  // Holds no attributes. A core profile refuses to draw without a bound vertex array, even when
  // the shader needs only gl_VertexID.
  gl::GenVertexArrays(1, &emptyVao_);
  gl::GenBuffers(1, &instanceVbo_);

  gl::GenVertexArrays(1, &spriteVao_);
  gl::GenBuffers(1, &spriteVbo_);
  gl::BindVertexArray(spriteVao_);
  // glVertexAttribPointer records the buffer bound at that moment in the vertex array. That is why
  // this setup is done once and later frames only refill the same buffer.
  gl::BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuSprite), Offset(offsetof(GpuSprite, pos)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuSprite), Offset(offsetof(GpuSprite, uv)));
  gl::EnableVertexAttribArray(2);
  // GL_TRUE scales the bytes from 0..255 back to 0..1 for the shader.
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuSprite), Offset(offsetof(GpuSprite, color)));

  gl::GenVertexArrays(1, &uiVao_);
  gl::GenBuffers(1, &uiVbo_);
  gl::BindVertexArray(uiVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuUi), Offset(offsetof(GpuUi, pos)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuUi), Offset(offsetof(GpuUi, uv)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuUi), Offset(offsetof(GpuUi, color)));
  gl::BindVertexArray(0);
  ready_ = true;
  return true;
}

// Does nothing unless Init succeeded, so a second call is harmless. It must run before the context
// is destroyed, as it still makes GL calls.
void GlRenderer::Shutdown() {
  if (!ready_) return;
  Collect();
  for (Program* p : {&mesh_, &sky_, &sprite_, &ui_, &blur_}) {
    if (p->id) gl::DeleteProgram(p->id);
    *p = Program{};
  }
  const unsigned vaos[3] = {emptyVao_, spriteVao_, uiVao_};
  gl::DeleteVertexArrays(3, vaos);
  const unsigned bufs[3] = {instanceVbo_, spriteVbo_, uiVbo_};
  gl::DeleteBuffers(3, bufs);
  // The blur target exists only if some frame has asked for blur.
  if (fbo_) {
    gl::DeleteFramebuffers(1, &fbo_);
    gl::DeleteTextures(1, &fboColor_);
    gl::DeleteRenderbuffers(1, &fboDepth_);
  }
  fbo_ = fboColor_ = fboDepth_ = 0;
  fboW_ = fboH_ = 0;
  ready_ = false;
}

// Deletes the GL objects whose names were queued in GpuGarbage. Draw does this at the start of
// each frame and Shutdown once more, so the deletions happen where the context is current. clear()
// keeps the vectors' capacity for the next round.
void GlRenderer::Collect() {
  auto& t = GpuGarbage::textures();
  if (!t.empty()) gl::DeleteTextures(static_cast<int>(t.size()), t.data());
  t.clear();
  auto& b = GpuGarbage::buffers();
  if (!b.empty()) gl::DeleteBuffers(static_cast<int>(b.size()), b.data());
  b.clear();
  auto& v = GpuGarbage::vertexArrays();
  if (!v.empty()) gl::DeleteVertexArrays(static_cast<int>(v.size()), v.data());
  v.clear();
}

// Binds the texture to unit 0, uploading it first if its revision has changed. A null pointer
// selects Texture::White(), so untextured draws can use the same shaders. The const_cast is there
// because the GPU handle and its bookkeeping live in the texture itself.
void GlRenderer::Bind(const Texture* ctex) {
  auto* tex = const_cast<Texture*>(ctex ? ctex : Texture::White().get());
  gl::ActiveTexture(GL_TEXTURE0);
  // A handle from an earlier context means nothing in this one, so it is forgotten, not deleted.
  if (tex->gpuGeneration != GpuGarbage::generation()) {
    tex->gpuHandle = 0;
    tex->gpuGeneration = GpuGarbage::generation();
  }
  if (!tex->gpuHandle) {
    gl::GenTextures(1, &tex->gpuHandle);
    tex->gpuRevision = 0;
  }
  gl::BindTexture(GL_TEXTURE_2D, tex->gpuHandle);
  if (tex->gpuRevision != tex->revision()) {
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   std::as_const(*tex).pixels().data());
    // Filter and wrap settings are applied only along with an upload. Changing linearFilter,
    // mipmaps or repeat afterwards has no effect until the revision changes as well.
    const GLint filter = tex->linearFilter ? GL_LINEAR : GL_NEAREST;
    if (tex->mipmaps) {
      gl::GenerateMipmap(GL_TEXTURE_2D);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tex->linearFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    } else {
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    tex->gpuRevision = tex->revision();
    tex->ReleasePixels();
  }
}

// Leaves the mesh's vertex array bound when it returns true, and DrawItems relies on that. Returns
// false when the mesh needs an upload but its arrays have been released; the caller then skips the
// item.
bool GlRenderer::Upload(Mesh& m) {
  if (m.gpuGeneration != GpuGarbage::generation()) {
    m.gpuVao = m.gpuVbo = m.gpuIbo = 0;
    m.gpuGeneration = GpuGarbage::generation();
  }
  if (m.gpuVao && m.gpuRevision == m.revision()) {
    gl::BindVertexArray(m.gpuVao);
    return true;
  }
  if (m.released()) return false;
  if (!m.gpuVao) {
    gl::GenVertexArrays(1, &m.gpuVao);
    gl::GenBuffers(1, &m.gpuVbo);
    gl::GenBuffers(1, &m.gpuIbo);
  }
  std::vector<GpuVertex> v(m.positions.size());
  // Normals, colours and uvs may be shorter than positions or empty. The gaps are filled with an
  // up normal, white and a zero uv.
  for (size_t i = 0; i < v.size(); ++i) {
    const Vector3& p = m.positions[i];
    const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::up();
    const Color c = i < m.colors.size() ? m.colors[i] : Color::white();
    const Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2::zero();
    v[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}, {uv.x, uv.y}};
  }
  gl::BindVertexArray(m.gpuVao);
  gl::BindBuffer(GL_ARRAY_BUFFER, m.gpuVbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(GpuVertex)), v.data(), GL_STATIC_DRAW);
  // The index buffer binding is stored in the vertex array, so it has to be made while gpuVao is
  // bound.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpuIbo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, pos)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, normal)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, color)));
  gl::EnableVertexAttribArray(3);
  gl::VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, uv)));
  // Attributes 4 to 7 carry the four columns of the instance matrix. Divisor 1 moves them on once
  // per instance, not per vertex. Their pointers are set in DrawItems, as they differ from draw to
  // draw.
  for (int i = 0; i < 4; ++i) {
    gl::EnableVertexAttribArray(4 + i);
    gl::VertexAttribDivisor(4 + i, 1);
  }
  m.gpuRevision = m.revision();
  if (m.releaseAfterUpload) m.ReleaseArrays();
  return true;
}

// Expects the mesh program to be in use already, since glUniform writes to the current program.
// Fog needs both the frame's and the material's switch. uvST packs tiling in xy and offset in zw.
void GlRenderer::SetMaterial(const Material& m, const RenderFrame& f) {
  gl::Uniform4f(mesh_.color, m.color.r, m.color.g, m.color.b, m.color.a);
  const Color e = m.emissionOn() ? m.emission : Color::black();
  gl::Uniform3f(mesh_.emission, e.r, e.g, e.b);
  gl::Uniform1f(mesh_.unlit, m.unlit ? 1.0f : 0.0f);
  gl::Uniform4f(mesh_.uvST, m.tiling.x, m.tiling.y, m.offset.x, m.offset.y);
  gl::Uniform4f(mesh_.fog, f.fogStart, f.fogEnd, f.fog && m.fog ? 1.0f : 0.0f, 0.0f);
  if (m.doubleSided) gl::Disable(GL_CULL_FACE);
  else gl::Enable(GL_CULL_FACE);
  Bind(m.texture.get());
}

// Creates the off-screen target for the blur, or resizes its storage when the window size changes;
// with the same size it returns at once. The names are reused across sizes. Clamping to the edge
// keeps blur samples that fall outside the picture from wrapping to the other side.
void GlRenderer::EnsureTarget(int w, int h) {
  if (fbo_ && fboW_ == w && fboH_ == h) return;
  if (!fbo_) {
    gl::GenFramebuffers(1, &fbo_);
    gl::GenTextures(1, &fboColor_);
    gl::GenRenderbuffers(1, &fboDepth_);
  }
  gl::BindTexture(GL_TEXTURE_2D, fboColor_);
  // A null data pointer allocates the texels without filling them; Draw clears the target before
  // using it.
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::BindRenderbuffer(GL_RENDERBUFFER, fboDepth_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor_, 0);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth_);
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("blur target incomplete");
  fboW_ = w;
  fboH_ = h;
}

void GlRenderer::DrawSky(const RenderFrame& f, RenderStats& stats) {
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_BLEND);
  // The full-screen triangle winds counter-clockwise, which counts as a back face under the GL_CW
  // setting made in Draw. With culling left on, it would vanish.
  gl::Disable(GL_CULL_FACE);
  gl::UseProgram(sky_.id);
  // Rays from the camera position: the view-projection without translation would do as well.
  gl::UniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, f.viewProjection.Inverse().m);
  gl::Uniform3f(sky_.camPos, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
  gl::Uniform3f(sky_.skyTop, f.skyTop.r, f.skyTop.g, f.skyTop.b);
  gl::Uniform3f(sky_.skyHorizon, f.skyHorizon.r, f.skyHorizon.g, f.skyHorizon.b);
  gl::Uniform3f(sky_.skyBottom, f.skyBottom.r, f.skyBottom.g, f.skyBottom.b);
  gl::BindVertexArray(emptyVao_);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

// Draws meshes as instanced batches, with matrices read from instanceVbo_, which Draw must have
// filled before. Blended items are tested against depth but do not write it, so they cannot hide
// one another; their order in the list decides how they mix.
void GlRenderer::DrawItems(const std::vector<DrawItem>& items, const RenderFrame& f, bool blended, RenderStats& stats) {
  if (items.empty()) return;
  gl::UseProgram(mesh_.id);
  gl::Uniform1i(mesh_.tex, 0);
  gl::UniformMatrix4fv(mesh_.viewProj, 1, GL_FALSE, f.viewProjection.m);
  gl::Uniform3f(mesh_.toSun, f.toSun.x, f.toSun.y, f.toSun.z);
  gl::Uniform3f(mesh_.sunColor, f.sunColor.r, f.sunColor.g, f.sunColor.b);
  gl::Uniform3f(mesh_.ambSky, f.ambientSky.r, f.ambientSky.g, f.ambientSky.b);
  gl::Uniform3f(mesh_.ambGround, f.ambientGround.r, f.ambientGround.g, f.ambientGround.b);
  gl::Uniform3f(mesh_.camPos, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
  gl::Uniform3f(mesh_.fogColor, f.fogColor.r, f.fogColor.g, f.fogColor.b);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthMask(blended ? GL_FALSE : GL_TRUE);
  const Material* last = nullptr;
  for (const DrawItem& d : items) {
    // Uniforms and blend state are sent again only when the material differs from the previous
    // item's, so neighbours sharing a material cost less. `last` starts at null on each call,
    // because other passes change this state in between.
    if (d.material != last) {
      SetMaterial(*d.material, f);
      SetBlend(blended ? d.material->blend : BlendMode::Opaque);
      last = d.material;
    }
    if (!Upload(*d.mesh)) continue;
    // Upload may have left the mesh's own vertex buffer bound, and the pointers below take
    // whichever buffer is bound now.
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int i = 0; i < 4; ++i) {
      // The pointers are moved to the batch's first matrix, because these GL versions have no draw
      // call that takes a base instance. With 64-byte matrices, firstInstance 2 and column 1 give
      // 2 * 64 + 16 = 144.
      gl::VertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                              Offset(d.firstInstance * sizeof(Matrix4x4) + i * 4 * sizeof(float)));
    }
    // The count comes from indexCount() and not from the size of the index array, which may have
    // been released after the upload.
    gl::DrawElementsInstanced(GL_TRIANGLES, static_cast<int>(d.mesh->indexCount()), GL_UNSIGNED_INT, nullptr,
                              static_cast<int>(d.instanceCount));
    ++stats.drawCalls;
  }
  gl::BindVertexArray(0);
}

// Shadows and particles both come through here, as ranges of the one spriteVbo_ that Draw fills
// beforehand. Depth is tested but not written, so sprites go behind solid objects without cutting
// into each other.
void GlRenderer::DrawSprites(const std::vector<SpriteBatch>& batches, const RenderFrame& f, RenderStats& stats) {
  if (batches.empty()) return;
  gl::UseProgram(sprite_.id);
  gl::Uniform1i(sprite_.tex, 0);
  gl::UniformMatrix4fv(sprite_.viewProj, 1, GL_FALSE, f.viewProjection.m);
  gl::Uniform3f(sprite_.camPos, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
  gl::Uniform4f(sprite_.fog, f.fogStart, f.fogEnd, f.fog ? 1.0f : 0.0f, 0.0f);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  gl::BindVertexArray(spriteVao_);
  for (const SpriteBatch& b : batches) {
    SetBlend(b.blend);
    Bind(b.texture);
    gl::BindVertexArray(spriteVao_);
    gl::DrawArrays(GL_TRIANGLES, static_cast<int>(b.firstVertex), static_cast<int>(b.vertexCount));
    ++stats.drawCalls;
  }
  gl::BindVertexArray(0);
}

void GlRenderer::DrawCanvas(int w, int h, RenderStats& stats) {
  const auto& verts = Canvas2D::vertices();
  const auto& batches = Canvas2D::batches();
  if (batches.empty()) return;
  // Kept between frames, like every per-frame buffer of the renderer: a steady frame allocates nothing.
  static std::vector<GpuUi> g;
  g.resize(verts.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const UIVertex& v = verts[i];
    g[i] = {{v.position.x, v.position.y}, {v.uv.x, v.uv.y},
            {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)}};
  }
  const Vector2 size = Canvas2D::canvasSize();
  gl::Viewport(0, 0, w, h);
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  SetBlend(BlendMode::Transparent);
  gl::UseProgram(ui_.id);
  gl::Uniform1i(ui_.tex, 0);
  // Puts the canvas origin at the bottom left with y up, whatever the size of the window in
  // pixels.
  gl::UniformMatrix4fv(ui_.proj, 1, GL_FALSE, Matrix4x4::Ortho(0, size.x, 0, size.y, -1, 1).m);
  gl::BindVertexArray(uiVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.size() * sizeof(GpuUi)), g.data(), GL_STREAM_DRAW);
  // Scissor boxes are in pixels, clip rects in canvas units. A canvas 960 wide on a 1920 window
  // gives sx = 2, so a clip at x = 10 starts at pixel 20. Both count y from the bottom, so no flip
  // is needed.
  const float sx = w / size.x, sy = h / size.y;
  for (const auto& b : batches) {
    if (b.clipped) {
      gl::Enable(GL_SCISSOR_TEST);
      gl::Scissor(static_cast<int>(b.clip.x * sx), static_cast<int>(b.clip.y * sy),
                  static_cast<int>(b.clip.width * sx + 0.5f), static_cast<int>(b.clip.height * sy + 0.5f));
    } else {
      gl::Disable(GL_SCISSOR_TEST);
    }
    Bind(b.texture);
    gl::BindVertexArray(uiVao_);
    gl::DrawArrays(GL_TRIANGLES, static_cast<int>(b.firstVertex), static_cast<int>(b.vertexCount));
    ++stats.drawCalls;
    ++stats.uiBatches;
  }
  // glClear obeys the scissor box, so leaving the test on would limit the next frame's clear to
  // the last clip rect.
  gl::Disable(GL_SCISSOR_TEST);
  gl::BindVertexArray(0);
}

void GlRenderer::Draw(const RenderFrame& f, int w, int h, RenderStats& stats) {
  if (!ready_) return;
  Collect();
  // With blur the scene goes to the off-screen target first, since the blur shader has to read the
  // finished picture as a texture.
  const bool blur = f.hasCamera && f.blurStrength > 0;
  if (blur) {
    EnsureTarget(w, h);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  } else {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  gl::Viewport(0, 0, w, h);
  gl::FrontFace(GL_CW);
  gl::CullFace(GL_BACK);
  gl::DepthFunc(GL_LEQUAL);
  // glClear also obeys the depth and colour masks, so both must be open before it.
  gl::DepthMask(GL_TRUE);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Without a camera the frame is plain black with the canvas on top.
  const Color clear = !f.hasCamera ? Color::black() : f.drawSky ? f.skyHorizon : f.clearColor;
  gl::ClearColor(clear.r, clear.g, clear.b, 1.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (f.hasCamera) {
    if (f.drawSky) DrawSky(f, stats);
    // One upload serves the opaque and the transparent items; each finds its matrices through
    // firstInstance.
    if (!f.instances.empty()) {
      gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
      gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.instances.size() * sizeof(Matrix4x4)),
                     f.instances.data(), GL_STREAM_DRAW);
    }
    DrawItems(f.opaque, f, false, stats);
    if (!f.spriteVertices.empty()) {
      static std::vector<GpuSprite> g;  // kept between frames
      g.resize(f.spriteVertices.size());
      for (size_t i = 0; i < g.size(); ++i) {
        const SpriteVertex& v = f.spriteVertices[i];
        g[i] = {{v.position.x, v.position.y, v.position.z}, {v.uv.x, v.uv.y},
                {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)}};
      }
      gl::BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
      gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.size() * sizeof(GpuSprite)), g.data(),
                     GL_STREAM_DRAW);
    }
    // Pulls the shadows slightly towards the viewer, so that quads lying on a surface pass the
    // depth test against it without flickering. They follow the opaque pass, whose depth they are
    // tested against.
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(-1.0f, -1.0f);
    DrawSprites(f.shadows, f, stats);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    DrawItems(f.transparent, f, true, stats);
    DrawSprites(f.particles, f, stats);
  }
  if (blur) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, w, h);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(blur_.id);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, fboColor_);
    gl::Uniform1i(blur_.tex, 0);
    gl::Uniform2f(blur_.blurCenter, f.blurCenter.x, f.blurCenter.y);
    gl::Uniform1f(blur_.blurStrength, f.blurStrength);
    gl::BindVertexArray(emptyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
  }
  // The window's framebuffer is bound by now on either path, so the canvas is drawn after the blur
  // and stays sharp.
  DrawCanvas(w, h, stats);
  gl::DepthMask(GL_TRUE);
  gl::UseProgram(0);
}

// Reads the window's framebuffer as RGBA with the top row first. Call it after Draw and before the
// buffers are swapped, as a swap leaves the back buffer's contents undefined.
bool GlRenderer::ReadPixels(int w, int h, std::vector<uint8_t>& rgba) {
  if (!ready_ || w <= 0 || h <= 0) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(w) * 4;
  // GL returns the bottom row first, so the rows are copied in reverse: with h = 3, output row 0
  // comes from raw row 2.
  for (int y = 0; y < h; ++y) std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row], row);
  return gl::GetError() == GL_NO_ERROR;
}

}  // namespace fr

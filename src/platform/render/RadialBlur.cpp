/*
 * Forwards the component's calls to the renderer's one blur state, so playing from a second
 * component replaces the running blur.
 */
#include "platform/render/RadialBlur.h"

#include "platform/render/Renderer.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(RadialBlur, Component);

void RadialBlur::Play(float duration) { Renderer::PlayRadialBlur(duration, strength, center); }
void RadialBlur::Stop() { Renderer::StopRadialBlur(); }
bool RadialBlur::isPlaying() const { return Renderer::radialBlurStrength() > 0; }

}  // namespace fr

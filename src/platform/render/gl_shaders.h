// GLSL sources of the renderer, written once for OpenGL 3.3 core and OpenGL ES 3.0: the backend
// prepends the platform's #version line and precision defaults (ShaderHeader).
#pragma once

namespace qf::GlShaders {

const char* ShaderHeader(bool gles);
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace qf::GlShaders

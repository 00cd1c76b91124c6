// GLSL sources of the renderer, written once for OpenGL 3.3 core and OpenGL ES 3.0: the backend
// prepends the platform's #version line and precision defaults (ShaderHeader).
#pragma once

#include <string>

namespace qf::GlShaders {

const char* ShaderHeader(bool gles);
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

// The terms one surface's fragment shader computes. Each combination is a program of its own.
struct SurfaceVariant {
  bool lit = true;
  bool specular = true;     // a highlight (lit surfaces with a specular strength above zero)
  bool seeThrough = false;  // the rim of a faded occluder
  bool vertexColor = false; // the mesh has colours of its own
  bool emission = false;
  bool additive = false;    // fog darkens instead of tinting
  int fog = 0;              // 0 off, 1 linear, 2 exponential, 3 exponential squared
  bool allTerms = false;    // every term, each chosen by a uniform (the others are ignored)

  int Key() const {
    if (allTerms) return 1 << 8;
    return (lit ? 1 : 0) | (specular ? 2 : 0) | (seeThrough ? 4 : 0) | (vertexColor ? 8 : 0) | (emission ? 16 : 0) |
           (additive ? 32 : 0) | (fog << 6);
  }
};

// The #define lines that select a variant's terms in kLitFragment.
std::string SurfaceDefines(const SurfaceVariant& variant);

}  // namespace qf::GlShaders

#include "platform/render/gl_shaders.h"

#include <string>

namespace qf::GlShaders {

const char* ShaderHeader(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
              : "#version 330 core\n";
}

// Surfaces: world-space lighting from one directional light with hemisphere ambient,
// half-Lambert diffuse and a Blinn-Phong highlight, then distance fog. Colours arrive in sRGB;
// lighting happens in linear space and the result is encoded back to sRGB. The fragment shader
// is built per SurfaceVariant: a term that cannot show on a surface is left out of its program
// (a software rasteriser runs every branch of a shader, taken or not). Blended surfaces, a few
// small ones, share one program with every term chosen by uniforms, so no kind of them makes the
// rasteriser compile a shader when it first appears in the middle of a game.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
// Per object: one value for a single draw, one per copy for an instanced draw.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;  // scale xy, offset zw
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = aNormalMatrix * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform vec4 uColor;         // linear rgb, alpha
uniform vec3 uEye;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;      // linear, times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uSpecular;
uniform float uGlossiness;
uniform vec3 uEmission;
uniform vec4 uFog;           // mode, density, start, end
uniform vec3 uFogColor;

vec3 toLinear(vec3 c) { return pow(c, vec3(2.2)); }
vec3 toSrgb(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

// T_* name each term: a constant in a program made for one kind of surface (the compiler drops
// what is off), a uniform in the program with every term (ALL_TERMS).
#ifdef ALL_TERMS
uniform bool uLit;
uniform bool uHighlight;
uniform bool uSeeThrough;
uniform bool uVertexColor;
uniform bool uAdditive;
#define T_LIT uLit
#define T_SPECULAR uHighlight
#define T_SEE_THROUGH uSeeThrough
#define T_VERTEX_COLOR uVertexColor
#define T_EMISSION true
#define T_ADDITIVE uAdditive
#define T_FOG int(uFog.x + 0.5)
#endif

void main() {
  vec4 tex = texture(uTexture, vUv);
  vec4 base;
  if (T_VERTEX_COLOR) base = tex * vec4(toLinear(vColor.rgb), vColor.a) * uColor;
  else base = tex * uColor;
  vec3 color = base.rgb;
  float alpha = base.a;
  if (T_LIT) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uLightDirection;
    float ndl = dot(n, l);
    float wrapped = ndl * 0.5 + 0.5;
    float diffuse = wrapped * wrapped;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 v = normalize(uEye - vWorld);
    if (T_SPECULAR) {
      vec3 h = normalize(l + v);
      float power = mix(8.0, 160.0, uGlossiness);
      float spec = pow(max(dot(n, h), 0.0), power) * uSpecular * smoothstep(0.0, 0.15, ndl) * (power + 8.0) / 40.0;
      color = base.rgb * (ambient + uLightColor * diffuse) + uLightColor * spec;
    } else {
      color = base.rgb * (ambient + uLightColor * diffuse);
    }
    if (T_SEE_THROUGH) {
      float rim = 1.0 - abs(dot(n, v));
      alpha = mix(alpha, 1.0, rim * rim * 0.5);
      color += vec3(rim * rim * 0.15);
    }
  }
  if (T_EMISSION) color += uEmission;
  int fogMode = T_FOG;
  if (fogMode > 0) {
    float d = length(uEye - vWorld);
    float f;
    if (fogMode == 1) f = clamp((uFog.w - d) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
    else if (fogMode == 2) f = exp(-uFog.y * d);
    else f = exp(-(uFog.y * d) * (uFog.y * d));
    if (T_ADDITIVE) color = color * f;
    else color = mix(uFogColor, color, f);
  }
  fragColor = vec4(toSrgb(color), alpha);
}
)";

std::string SurfaceDefines(const SurfaceVariant& v) {
  if (v.allTerms) return "#define ALL_TERMS\n";
  auto term = [](const char* name, bool on) { return std::string("#define ") + name + (on ? " true\n" : " false\n"); };
  return term("T_LIT", v.lit) + term("T_SPECULAR", v.lit && v.specular) + term("T_SEE_THROUGH", v.lit && v.seeThrough) +
         term("T_VERTEX_COLOR", v.vertexColor) + term("T_EMISSION", v.emission) +
         term("T_ADDITIVE", v.fog > 0 && v.additive) + "#define T_FOG " + std::to_string(v.fog) + "\n";
}

// Sky: a full-screen triangle; each pixel's view direction picks a colour from the horizon up
// to the zenith (and down to the ground colour), with a soft glow around the sun.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uTop;      // linear
uniform vec3 uHorizon;  // linear
uniform vec3 uGround;   // linear
uniform vec3 uSunDirection;  // toward the sun
uniform vec3 uSunColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uEye);
  vec3 c;
  if (dir.y >= 0.0) c = mix(uHorizon, uTop, pow(dir.y, 0.6));
  else c = mix(uHorizon, uGround, pow(-dir.y, 0.4));
  float sun = max(dot(dir, uSunDirection), 0.0);
  c += uSunColor * (pow(sun, 24.0) * 0.25 + pow(sun, 600.0) * 1.5);
  fragColor = vec4(pow(c, vec3(1.0 / 2.2)), 1.0);
}
)";

}  // namespace qf::GlShaders

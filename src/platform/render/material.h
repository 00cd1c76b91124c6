// Material: how a surface looks — colour, main texture with offset/scale (scrolling surfaces) and
// a mode. Materials are shared through shared_ptr; copy one to make a variant (for instance a
// see-through copy swapped in while scenery hides the ball, and the original swapped back).
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace qf {

enum class MaterialMode {
  Opaque,       // lit, writes depth
  Transparent,  // lit, alpha blended, sorted back to front
  SeeThrough,   // lit, blended with a brighter rim, for scenery between camera and ball
  Unlit,        // colour x texture; blended when either has alpha below 1
  Additive,     // unlit, added to what is behind (sparks, glows)
};

class Material {
 public:
  Material() = default;
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;
  explicit Material(const Color& c, MaterialMode m = MaterialMode::Opaque) : color(c), mode(m) {}

  static std::shared_ptr<Material> Make(const Color& c, MaterialMode m = MaterialMode::Opaque,
                                        std::shared_ptr<Texture> texture = nullptr) {
    auto mat = std::make_shared<Material>(c, m);
    mat->mainTexture = std::move(texture);
    return mat;
  }

  std::string name;
  Color color = Color::White();
  std::shared_ptr<Texture> mainTexture;
  Vector2 mainTextureOffset{0.0f};
  Vector2 mainTextureScale{1.0f};
  MaterialMode mode = MaterialMode::Opaque;
  bool doubleSided = false;
  float specular = 0.25f;    // highlight strength
  float glossiness = 0.55f;  // 0 broad ... 1 tight highlight
  Color emission = Color::Black();
  int renderQueue = 0;  // draws earlier (lower) or later within its pass

  bool lit() const { return mode == MaterialMode::Opaque || mode == MaterialMode::Transparent || mode == MaterialMode::SeeThrough; }
  // True when the material draws in the blended pass, after every opaque surface.
  bool blended() const;
};

}  // namespace qf

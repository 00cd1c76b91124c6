// UiRenderer: draws a UiMesh with OpenGL 3.3 core / OpenGL ES 3.0 (through libepoxy): one shader
// for textured, coloured quads and distance-field text, straight-alpha blending, a scissor per
// clipped command, depth test and culling off. Textures are uploaded on first use and again
// (only the changed rows) when their version changes; GL names of textures that have been freed
// are deleted at the next draw. Needs a current GL context for every call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qf {

class UiMesh;
struct UiTexture;

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;

  bool Init(std::string* error);
  void Draw(const UiMesh& mesh, int screenWidth, int screenHeight);
  // Waits until the GPU has done everything asked of it (warm-up draws before the first frame).
  void Finish();
  void Release();

 private:
  void Upload(UiTexture& t);
  void CollectGarbage();

  uint32_t program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
  int uScreen_ = -1, uTex_ = -1;
  size_t vboBytes_ = 0, eboBytes_ = 0;
  struct Owned {
    std::weak_ptr<int> life;
    UiTexture* texture;  // valid while life has not expired
    uint32_t name;
  };
  std::vector<Owned> textures_;
};

}  // namespace qf

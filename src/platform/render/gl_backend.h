// GlBackend: everything that talks to OpenGL — shaders, GPU copies of meshes and textures, the
// scene framebuffer (multisampled where the GPU allows) and reading pixels back. The render
// system gives it sorted draw lists; it needs a current GL 3.3 core (or ES 3.0) context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/gl_shaders.h"

namespace qf {

class Camera;
class Material;
class Texture;

struct SceneLighting {
  Vector3 lightDirection{0.3f, -0.8f, 0.5f};
  Color lightColor = Color::White();
  float lightIntensity = 1.0f;
  bool hasLight = false;
};

struct FrameStats {
  int cameras = 0;
  int drawCalls = 0;
  int instancedCopies = 0;  // objects drawn by instanced draws (each of those is one draw call)
  long long triangles = 0;
};

class GlBackend {
 public:
  GlBackend();
  ~GlBackend();
  // Compiles shaders and makes the fixed objects; false with the reason when it cannot.
  bool Init(bool gles, int msaaSamples, std::string* error);

  // Starts a frame of the given pixel size: the scene framebuffer is bound and cleared.
  void BeginFrame(int width, int height);
  void DrawCamera(const Camera& camera, const RenderView& view, const DrawList& list, const SceneLighting& light);
  // The same draws, none of them rasterised: a software rasteriser builds a shader's machine code
  // at its first draw with a new state (60-100 ms), so the render system warms a scene's whole
  // list, culled items included, in its first frame rather than meet them one by one in play.
  void WarmCamera(const Camera& camera, const RenderView& view, const DrawList& list, const SceneLighting& light);
  // Leaves the scene framebuffer bound with neutral state, for the interface pass.
  void EndScene();
  // Copies the scene framebuffer to the window's (default) framebuffer.
  void BlitToDefault(int windowWidth, int windowHeight);
  void Finish();
  // The last frame as RGBA8, top row first.
  bool ReadPixels(std::vector<uint8_t>* rgba, int* width, int* height, std::string* error);
  // The GL texture name for a texture, uploading it if needed (for the interface pass).
  unsigned TextureName(const Texture* texture);

  // Textures uploaded from now on filter without anisotropy (a software rasteriser pays dearly for it).
  void DisableAnisotropy();
  // Multisampling of the scene framebuffer from the next frame on (0 off, 2, 4; capped by the GPU).
  void SetSamples(int samples);
  const FrameStats& stats() const { return stats_; }
  bool frameReady() const { return frameReady_; }
  int samples() const { return samples_; }

 private:
  struct GpuMesh;
  struct Program;
  struct ObjectAttributes;
  void EnsureTargets(int width, int height);
  void ReleaseTargets();
  GpuMesh* StaticMesh(const DrawItem& item);
  void StreamMesh(const MeshData& mesh);
  bool UploadMesh(const MeshData& mesh, unsigned vao, unsigned vbo, unsigned ibo, bool dynamic);
  void DrawItemNow(const DrawItem& item, const RenderView& view);
  // Binds the program and state of a material for a mesh; false when its program is missing.
  bool UseMaterial(const Material& material, const MeshData& mesh);
  // Copies of one static mesh with one material in one instanced draw.
  void DrawInstanced(const std::vector<const DrawItem*>& copies);
  // Draws the bound mesh once for each of instanceData_, the matrices read per copy.
  void DrawWithInstances(int indexCount);
  void DrawOpaque(const DrawList& list, const RenderView& view);
  // The surface program of a variant, built on first use (null when it does not build).
  Program* SurfaceProgram(const GlShaders::SurfaceVariant& variant, std::string* error);
  GlShaders::SurfaceVariant VariantFor(const Material& material, const MeshData& mesh) const;
  // Binds a surface program and gives it this camera's uniforms if it has not had them.
  void UseSurface(Program& program);
  void DrawSky(const RenderView& view, const SceneLighting& light);
  void SweepMeshes();

  bool gles_ = false;
  int wantSamples_ = 4;
  int samples_ = 0;
  int width_ = 0, height_ = 0;
  unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  unsigned resolveFbo_ = 0, resolveColor_ = 0;
  unsigned skyVao_ = 0;
  unsigned streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
  unsigned instanceVbo_ = 0;
  struct PairHash {
    size_t operator()(const std::pair<const MeshData*, const Material*>& k) const {
      return std::hash<const void*>()(k.first) * 31 + std::hash<const void*>()(k.second);
    }
  };
  std::vector<std::vector<const DrawItem*>> groups_;
  std::unordered_map<std::pair<const MeshData*, const Material*>, size_t, PairHash> groupOf_;
  std::vector<ObjectAttributes> instanceData_;
  // What the camera being drawn gives every surface program.
  struct CameraUniforms {
    Matrix4 viewProjection{1.0f};
    Vector3 eye{0.0f}, lightDirection{0.0f, -1.0f, 0.0f}, lightColor{0.0f};
    Vector3 ambientSky{0.0f}, ambientGround{0.0f}, fogColor{0.0f};
    Vector3 fog{0.0f};  // density, start, end
    int fogMode = 0;
    bool hasLight = false;
  };
  std::unordered_map<int, std::unique_ptr<Program>> surfaces_;
  std::unique_ptr<Program> sky_;
  Program* current_ = nullptr;
  CameraUniforms camera_;
  long long cameraStamp_ = 0;
  bool warming_ = false;
  unsigned whiteTexture_ = 0;
  float maxAniso_ = 0.0f;
  std::unordered_map<const MeshData*, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_set<const MeshData*> warned_;
  std::shared_ptr<int> alive_;  // textures' GPU handles check this before freeing
  long long frame_ = 0;
  bool frameReady_ = false;
  FrameStats stats_;
};

}  // namespace qf

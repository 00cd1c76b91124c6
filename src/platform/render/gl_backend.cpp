/*
 * Draws sorted lists of meshes through OpenGL into an offscreen, possibly multisampled target,
 * then copies the result to the window or back to memory. BeginFrame binds and clears the target,
 * DrawCamera runs the opaque, sky and blended passes for one camera, and EndScene resets the state
 * and marks the frame readable. Shared meshes, textures and shader programs are uploaded or
 * compiled on first use and cached; other meshes are streamed at each draw. The passes share
 * camera_, cameraStamp_ and current_, which spare repeated uniform uploads and program switches.
 * The GL context must be current for these calls, the destructor included.
 */
#include "platform/render/gl_backend.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>

#include "platform/core/debug.h"
#include "platform/render/camera.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/material.h"
#include "platform/render/mesh_tools.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture.h"

namespace qf {
namespace {

// One interleaved vertex as it lies in the buffer. UploadMesh describes it to GL with offsetof, so
// a changed field needs a matching attribute call there.
struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

// A matrix attribute takes one slot per column, so the model matrix fills 4 to 7 and the normal
// matrix 8 to 10, after the vertex's own 0 to 3. DrawWithInstances switches off seven slots in a
// row and relies on the two ranges touching.
constexpr unsigned kModelLocation = 4, kNormalMatrixLocation = 8;  // 4 + 3 attribute slots

// Clamps first, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1.7 becomes 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }
// Approximates sRGB decoding with a plain power, so 0.5 becomes about 0.22. Alpha is dropped, and
// callers that need it pass it on unchanged.
Vector3 Linear(const Color& c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

// A texture's GL copy; freed when the texture goes, unless its context has gone first.
struct GlTexture final : GpuHandle {
  unsigned name = 0;
  // Watches the backend's alive_ token. Once that has expired the name belongs to a dead context
  // and must not be deleted through another one.
  std::weak_ptr<int> alive;
  ~GlTexture() override {
    if (name && !alive.expired()) glDeleteTextures(1, &name);
  }
};

// Returns 0 on failure and writes the driver's log to error, which must not be null. On success
// the caller owns the shader.
unsigned Compile(GLenum type, const std::string& source, std::string* error) {
  unsigned s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    *error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// What an object gives the vertex shader: its model matrix and the matrix for its normals.
struct GlBackend::ObjectAttributes {
  float model[16];
  float normal[9];

  static ObjectAttributes Of(const Matrix4& m) {
    ObjectAttributes o;
    std::memcpy(o.model, &m[0][0], sizeof o.model);
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // scales a normal's x by 0.5. It does not keep their length.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    std::memcpy(o.normal, &nm[0][0], sizeof o.normal);
    return o;
  }
};

// The GL copy of one shared mesh. It holds the mesh only weakly, so caching it does not keep the
// mesh data alive; SweepMeshes drops the copy later.
struct GlBackend::GpuMesh {
  std::weak_ptr<MeshData> owner;
  unsigned vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
  bool valid = false;
  long long lastUsed = 0;
  ~GpuMesh() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
  }
};

struct GlBackend::Program {
  unsigned id = 0;
  long long cameraStamp = -1;  // the camera whose uniforms it holds
  std::unordered_map<std::string, int> locations;
  ~Program() {
    if (id) glDeleteProgram(id);
  }
  // A missing uniform is cached as -1, which glUniform calls silently ignore. That lets UseSurface
  // and UseMaterial set uniforms that a given variant does not have.
  int Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    int l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
  }
  // Compiles both stages with the same header and defines, then links. After a failed link the id
  // stays set, and the destructor frees it.
  bool Build(bool gles, const char* vs, const char* fs, std::string* error, const std::string& defines = {}) {
    std::string header = GlShaders::ShaderHeader(gles) + defines;
    unsigned v = Compile(GL_VERTEX_SHADER, header + vs, error);
    if (!v) return false;
    unsigned f = Compile(GL_FRAGMENT_SHADER, header + fs, error);
    if (!f) {
      glDeleteShader(v);
      return false;
    }
    id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(id, sizeof log, nullptr, log);
      *error = std::string("shaders do not link: ") + log;
      return false;
    }
    return true;
  }
};

GlBackend::GlBackend() : alive_(std::make_shared<int>(1)) {}

GlBackend::~GlBackend() {
  alive_.reset();  // texture handles made by this context must not touch GL any more
  meshes_.clear();
  ReleaseTargets();
  surfaces_.clear();
  sky_.reset();
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteVertexArrays(1, &streamVao_);
  glDeleteBuffers(1, &streamVbo_);
  glDeleteBuffers(1, &streamIbo_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteTextures(1, &whiteTexture_);
}

// Needs a current context and a non-null error. On failure the objects made so far are left to the
// destructor.
bool GlBackend::Init(bool gles, int msaaSamples, std::string* error) {
  gles_ = gles;
  wantSamples_ = std::max(msaaSamples, 0);
  sky_ = std::make_unique<Program>();
  // The plain lit surface now, so a driver that cannot build the surface shader says so at once.
  if (!SurfaceProgram(GlShaders::SurfaceVariant{}, error)) return false;
  if (!sky_->Build(gles, GlShaders::kSkyVertex, GlShaders::kSkyFragment, error)) return false;
  glGenVertexArrays(1, &skyVao_);
  glGenVertexArrays(1, &streamVao_);
  glGenBuffers(1, &streamVbo_);
  glGenBuffers(1, &streamIbo_);
  glGenBuffers(1, &instanceVbo_);
  glGenTextures(1, &whiteTexture_);
  // A single white pixel, bound by TextureName for materials that have no usable texture, so the
  // shader can sample without a special case.
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps, and without them this one-level texture would
  // count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso_);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    *error = "GL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

// Affects only textures uploaded from now on, since TextureName sets anisotropy as part of an
// upload.
void GlBackend::DisableAnisotropy() { maxAniso_ = 0.0f; }

void GlBackend::SetSamples(int samples) {
  samples = std::max(samples, 0);
  if (samples == wantSamples_) return;
  wantSamples_ = samples;
  ReleaseTargets();  // made again at the next frame's size
  // The old picture went with the targets, so ReadPixels must refuse until another EndScene.
  frameReady_ = false;
}

// GL ignores the name 0 in these deletes, so this also works when the targets are missing or half
// made. Zeroing the names and size makes EnsureTargets build again.
void GlBackend::ReleaseTargets() {
  glDeleteFramebuffers(1, &msaaFbo_);
  glDeleteRenderbuffers(1, &msaaColor_);
  glDeleteRenderbuffers(1, &msaaDepth_);
  glDeleteFramebuffers(1, &resolveFbo_);
  glDeleteRenderbuffers(1, &resolveColor_);
  msaaFbo_ = msaaColor_ = msaaDepth_ = resolveFbo_ = resolveColor_ = 0;
  width_ = height_ = 0;
}

// Does nothing while size and targets still match. Otherwise it makes a colour and depth target
// with the wanted samples, capped at the driver's limit, and a single-sampled colour target to
// resolve into.
void GlBackend::EnsureTargets(int width, int height) {
  if (width == width_ && height == height_ && msaaFbo_) return;
  ReleaseTargets();
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::min(wantSamples_, static_cast<int>(maxSamples));
  glGenFramebuffers(1, &msaaFbo_);
  glGenRenderbuffers(1, &msaaColor_);
  glGenRenderbuffers(1, &msaaDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  // The retry runs with wantSamples_ at 0, which makes samples_ 0, so this branch cannot be taken
  // a second time and the recursion ends after one level.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE && samples_ > 0) {
    Debug::LogWarning("renderer: multisampled framebuffer refused, drawing without anti-aliasing");
    wantSamples_ = 0;
    ReleaseTargets();
    EnsureTargets(width, height);
    return;
  }
  glGenFramebuffers(1, &resolveFbo_);
  glGenRenderbuffers(1, &resolveColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  width_ = width;
  height_ = height;
}

void GlBackend::BeginFrame(int width, int height) {
  ++frame_;
  stats_ = {};
  // A window may report a size of zero, for example when minimised; a target needs at least one
  // pixel.
  EnsureTargets(std::max(width, 1), std::max(height, 1));
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glViewport(0, 0, width_, height_);
  // Clearing obeys the scissor box and the write masks, so anything left over from earlier drawing
  // is undone first.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (frame_ % 120 == 0) SweepMeshes();
}

// Frees GL copies whose mesh is gone. The warnings are keyed by address, which a new mesh may
// reuse, so they are forgotten too; a mesh that is still broken is then reported again.
void GlBackend::SweepMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second->owner.expired()) it = meshes_.erase(it);
    else ++it;
  }
  warned_.clear();
}

// Returns the GL name for a texture, uploading it when this backend has no copy or the revision
// has moved on. Filter, wrap and anisotropy are set only during an upload. It binds to whichever
// texture unit is active, so UseMaterial selects unit 0 first.
unsigned GlBackend::TextureName(const Texture* t) {
  if (!t || t->width() <= 0 || t->height() <= 0) return whiteTexture_;
  auto* h = dynamic_cast<GlTexture*>(t->gpu.get());
  // A handle left by another backend fails this test, because its token is either expired or a
  // different one, and is replaced.
  bool mine = h && h->alive.lock() == alive_;
  if (mine && h->revision == t->revision()) return h->name;
  if (!mine) {
    auto fresh = std::make_shared<GlTexture>();
    fresh->alive = alive_;
    fresh->device = this;
    glGenTextures(1, &fresh->name);
    t->gpu = fresh;
    h = fresh.get();
  }
  h->revision = t->revision();
  glBindTexture(GL_TEXTURE_2D, h->name);
  // Rows go bottom-up so that uv (0, 0) is the picture's bottom-left corner.
  const int w = t->width(), ht = t->height();
  // In a picture of 3 rows, row 0 of the copy takes source row 2. The pixels must be tightly
  // packed with 4 bytes each.
  std::vector<uint8_t> flipped(t->pixels().size());
  for (int y = 0; y < ht; ++y)
    std::memcpy(&flipped[static_cast<size_t>(y) * w * 4], &t->pixels()[static_cast<size_t>(ht - 1 - y) * w * 4],
                static_cast<size_t>(w) * 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The sRGB format makes GL decode to linear when sampling, which matches the colours passed
  // through Linear.
  glTexImage2D(GL_TEXTURE_2D, 0, t->srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, ht, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  bool mips = t->mipmaps && t->filterMode != FilterMode::Point;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  GLint minF = t->filterMode == FilterMode::Point ? GL_NEAREST
               : !mips                            ? GL_LINEAR
               : t->filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                        : GL_LINEAR_MIPMAP_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
  GLint wrap = t->wrapMode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : t->wrapMode == WrapMode::Mirror ? GL_MIRRORED_REPEAT : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (maxAniso_ > 1.0f && mips)
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::clamp(t->anisoLevel, 1.0f, maxAniso_));
  return h->name;
}

// Packs a mesh into one vertex buffer and fills the given GL objects. Missing normals become
// straight up, missing uvs zero and missing colours white. On success the vertex array is left
// bound, which the streamed path in DrawItemNow depends on. An invalid mesh uploads nothing and is
// reported once until the next sweep.
bool GlBackend::UploadMesh(const MeshData& mesh, unsigned vao, unsigned vbo, unsigned ibo, bool dynamic) {
  std::string why;
  if (!MeshTools::Validate(mesh, &why)) {
    if (warned_.insert(&mesh).second) Debug::LogWarning("renderer: not drawn: " + why);
    return false;
  }
  std::vector<Vertex> verts(mesh.positions.size());
  const bool hasN = !mesh.normals.empty(), hasUv = !mesh.uvs.empty(), hasC = !mesh.colors.empty();
  for (size_t i = 0; i < verts.size(); ++i) {
    Vertex& v = verts[i];
    const Vector3& p = mesh.positions[i];
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    Vector3 n = hasN ? mesh.normals[i] : Vector3(0, 1, 0);
    v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
    Vector2 uv = hasUv ? mesh.uvs[i] : Vector2(0.0f);
    v.uv[0] = uv.x, v.uv[1] = uv.y;
    Color c = hasC ? mesh.colors[i] : Color::White();
    v.color[0] = Byte(c.r), v.color[1] = Byte(c.g), v.color[2] = Byte(c.b), v.color[3] = Byte(c.a);
  }
  GLenum usage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // Giving up the old storage first lets the driver hand out new memory instead of waiting for
  // draws that still read the old.
  glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(Vertex), nullptr, usage);  // orphan the old store
  glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(Vertex), verts.data(), usage);
  // The index buffer binding is stored in the bound vertex array, so this has to come after
  // glBindVertexArray.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(uint32_t), nullptr, usage);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(uint32_t), mesh.indices.data(), usage);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  return true;
}

// Finds or makes the GL copy of a shared mesh, and uploads again when the item is marked dirty.
// The result can be invalid, so callers check valid before drawing.
GlBackend::GpuMesh* GlBackend::StaticMesh(const DrawItem& item) {
  const MeshData* key = item.mesh;
  auto it = meshes_.find(key);
  const std::shared_ptr<MeshData>& owner = *item.sharedMesh;
  // Equal addresses are not enough, since a new mesh may sit where a freed one was. Neither
  // pointer ordering before the other means both share one owner.
  bool same = it != meshes_.end() && !it->second->owner.owner_before(owner) && !owner.owner_before(it->second->owner) &&
              !it->second->owner.expired();
  if (same && !(item.dirty && *item.dirty)) return it->second.get();
  if (!same) {
    auto m = std::make_unique<GpuMesh>();
    m->owner = owner;
    glGenVertexArrays(1, &m->vao);
    glGenBuffers(1, &m->vbo);
    glGenBuffers(1, &m->ibo);
    it = meshes_.insert_or_assign(key, std::move(m)).first;
  }
  GpuMesh* g = it->second.get();
  g->valid = UploadMesh(*key, g->vao, g->vbo, g->ibo, false);
  g->indexCount = static_cast<int>(key->indices.size());
  // Cleared even when the upload failed, so a broken mesh is not checked again until it changes.
  if (item.dirty) *item.dirty = false;
  return g;
}

// Compiles a variant the first time it is asked for. A failure is stored as null, so it costs one
// compile and one warning; later calls return null without filling error.
GlBackend::Program* GlBackend::SurfaceProgram(const GlShaders::SurfaceVariant& variant, std::string* error) {
  const int key = variant.Key();
  auto it = surfaces_.find(key);
  if (it != surfaces_.end()) return it->second.get();
  auto p = std::make_unique<Program>();
  std::string why;
  if (!p->Build(gles_, GlShaders::kLitVertex, GlShaders::kLitFragment, &why, GlShaders::SurfaceDefines(variant))) {
    if (error) *error = why;
    Debug::LogWarning("renderer: surface shader " + std::to_string(key) + ": " + why);
    p.reset();  // remembered as missing: its surfaces are not drawn
  }
  return surfaces_.emplace(key, std::move(p)).first->second.get();
}

// Picks the shader features an item needs. It reads the light and fog from camera_, so DrawCamera
// must have filled that in before any drawing starts.
GlShaders::SurfaceVariant GlBackend::VariantFor(const Material& mat, const MeshData& mesh) const {
  GlShaders::SurfaceVariant v;
  v.lit = mat.lit();
  v.specular = v.lit && mat.specular > 0.0f && camera_.hasLight;
  v.seeThrough = mat.mode == MaterialMode::SeeThrough;
  v.vertexColor = !mesh.colors.empty();
  v.emission = mat.emission.r > 0.0f || mat.emission.g > 0.0f || mat.emission.b > 0.0f;
  v.fog = camera_.fogMode;
  v.additive = v.fog > 0 && mat.mode == MaterialMode::Additive;
  if (!v.lit) v.specular = v.seeThrough = false;
  if (mat.blended()) {
    // The blended pass shares one program; UseMaterial sets the terms it switches.
    GlShaders::SurfaceVariant all;
    all.allTerms = true;
    return all;
  }
  return v;
}

// Uniform values stay with their program, so the camera's are sent only when the stamp shows this
// program has not had them. Ten items in a row with one program cost one upload per camera.
void GlBackend::UseSurface(Program& p) {
  if (current_ != &p) {
    glUseProgram(p.id);
    current_ = &p;
  }
  if (p.cameraStamp == cameraStamp_) return;
  p.cameraStamp = cameraStamp_;
  const CameraUniforms& c = camera_;
  glUniform1i(p.Loc("uTexture"), 0);
  glUniformMatrix4fv(p.Loc("uViewProjection"), 1, GL_FALSE, &c.viewProjection[0][0]);
  glUniform3f(p.Loc("uEye"), c.eye.x, c.eye.y, c.eye.z);
  glUniform3f(p.Loc("uLightDirection"), c.lightDirection.x, c.lightDirection.y, c.lightDirection.z);
  glUniform3f(p.Loc("uLightColor"), c.lightColor.x, c.lightColor.y, c.lightColor.z);
  glUniform3f(p.Loc("uAmbientSky"), c.ambientSky.x, c.ambientSky.y, c.ambientSky.z);
  glUniform3f(p.Loc("uAmbientGround"), c.ambientGround.x, c.ambientGround.y, c.ambientGround.z);
  glUniform4f(p.Loc("uFog"), static_cast<float>(c.fogMode), c.fog.x, c.fog.y, c.fog.z);
  glUniform3f(p.Loc("uFogColor"), c.fogColor.x, c.fogColor.y, c.fogColor.z);
}

// Sets the program, uniforms, texture and face culling for one material. When it returns false the
// shader is missing and the caller must skip the draw. The vertex array binding is left alone.
bool GlBackend::UseMaterial(const Material& mat, const MeshData& mesh) {
  const GlShaders::SurfaceVariant variant = VariantFor(mat, mesh);
  Program* surface = SurfaceProgram(variant, nullptr);
  if (!surface) return false;
  Program& p = *surface;
  UseSurface(p);
  // Only the shared blended program reads these switches at run time; the other variants have them
  // compiled in.
  if (variant.allTerms) {
    glUniform1i(p.Loc("uLit"), mat.lit() ? 1 : 0);
    glUniform1i(p.Loc("uHighlight"), mat.lit() ? 1 : 0);
    glUniform1i(p.Loc("uSeeThrough"), mat.mode == MaterialMode::SeeThrough ? 1 : 0);
    glUniform1i(p.Loc("uVertexColor"), mesh.colors.empty() ? 0 : 1);
    glUniform1i(p.Loc("uAdditive"), mat.mode == MaterialMode::Additive ? 1 : 0);
  }
  glUniform4f(p.Loc("uUvTransform"), mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x,
              mat.mainTextureOffset.y);
  Vector3 c = Linear(mat.color);
  glUniform4f(p.Loc("uColor"), c.x, c.y, c.z, mat.color.a);
  glUniform1f(p.Loc("uSpecular"), mat.specular);
  glUniform1f(p.Loc("uGlossiness"), Mathf::Clamp01(mat.glossiness));
  Vector3 e = Linear(mat.emission);
  glUniform3f(p.Loc("uEmission"), e.x, e.y, e.z);
  // Must come before TextureName, which may bind the texture itself while uploading.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureName(mat.mainTexture.get()));
  if (mat.doubleSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  return true;
}

// Draws one item. A shared mesh comes from the cache; without one the mesh is written into the
// stream buffers for this draw alone.
void GlBackend::DrawItemNow(const DrawItem& item, const RenderView& view) {
  int indexCount = 0;
  if (item.sharedMesh && *item.sharedMesh) {
    GpuMesh* g = StaticMesh(item);
    if (!g || !g->valid) return;
    glBindVertexArray(g->vao);
    indexCount = g->indexCount;
  } else {
    if (!UploadMesh(*item.mesh, streamVao_, streamVbo_, streamIbo_, true)) return;
    indexCount = static_cast<int>(item.mesh->indices.size());
  }
  if (!UseMaterial(*item.material, *item.mesh)) return;
  // One object: its matrices are constant attribute values (the instance arrays are off).
  const ObjectAttributes o = ObjectAttributes::Of(item.model);
  // With the arrays off, GL reads these current values for every vertex. They are set for each
  // draw because an instanced draw leaves them undefined.
  for (unsigned i = 0; i < 4; ++i) glVertexAttrib4fv(kModelLocation + i, &o.model[i * 4]);
  for (unsigned i = 0; i < 3; ++i) glVertexAttrib3fv(kNormalMatrixLocation + i, &o.normal[i * 3]);
  if (item.depthOffset) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative offsets bring the surface nearer in depth, so a decal wins over the surface it lies
    // on. Switched off again after the draw so that it does not leak into later items.
    glPolygonOffset(-1.0f, -2.0f);
  }
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
  if (item.depthOffset) glDisable(GL_POLYGON_OFFSET_FILL);
  ++stats_.drawCalls;
  stats_.triangles += indexCount / 3;
  (void)view;
}

// Expects a non-empty list whose items share mesh, material and queue; the first one supplies all
// three, and the others add only their matrices.
void GlBackend::DrawInstanced(const std::vector<const DrawItem*>& copies) {
  const DrawItem& first = *copies.front();
  GpuMesh* g = StaticMesh(first);
  if (!g || !g->valid || !UseMaterial(*first.material, *first.mesh)) return;
  instanceData_.clear();
  for (const DrawItem* item : copies) instanceData_.push_back(ObjectAttributes::Of(item->model));
  glBindVertexArray(g->vao);
  DrawWithInstances(g->indexCount);
  const auto count = static_cast<GLsizei>(copies.size());
  ++stats_.drawCalls;
  stats_.instancedCopies += count;
  // Widened before multiplying so that large counts do not overflow an int: 36 indices in 5 copies
  // count as 12 * 5 = 60 triangles.
  stats_.triangles += static_cast<long long>(g->indexCount / 3) * count;
}

// Expects the mesh's vertex array to be bound and instanceData_ to be filled, and adds the
// per-copy matrices to that array for the length of the draw.
void GlBackend::DrawWithInstances(int indexCount) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(instanceData_.size() * sizeof(ObjectAttributes));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferData(GL_ARRAY_BUFFER, bytes, instanceData_.data(), GL_STREAM_DRAW);
  const GLsizei stride = sizeof(ObjectAttributes);
  for (unsigned i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(kModelLocation + i);
    glVertexAttribPointer(kModelLocation + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ObjectAttributes, model) + i * 4 * sizeof(float)));
    glVertexAttribDivisor(kModelLocation + i, 1);
  }
  for (unsigned i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(kNormalMatrixLocation + i);
    glVertexAttribPointer(kNormalMatrixLocation + i, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ObjectAttributes, normal) + i * 3 * sizeof(float)));
    glVertexAttribDivisor(kNormalMatrixLocation + i, 1);
  }
  glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(instanceData_.size()));
  // The mesh's own arrays stay as they were: single draws read the matrices as constants.
  for (unsigned i = 0; i < 7; ++i) glDisableVertexAttribArray(kModelLocation + i);
}

// For items A, B, A, where both A share mesh and material, the groups become [A, A] and [B], so
// three items take two draw calls. Groups point into list.opaque, which must not change until they
// are drawn.
void GlBackend::DrawOpaque(const DrawList& list, const RenderView& view) {
  // Copies of one static mesh with one material are drawn together where the first of them
  // comes in the front-to-back order (the depth test makes the order of opaque surfaces free).
  groups_.clear();
  groupOf_.clear();
  for (const DrawItem& item : list.opaque) {
    const bool batchable = item.sharedMesh && *item.sharedMesh && !item.depthOffset;
    if (batchable) {
      // The stored number is the index the new group gets from the push_back below.
      auto [it, fresh] = groupOf_.try_emplace(std::make_pair(item.mesh, item.material), groups_.size());
      if (!fresh && groups_[it->second].front()->queue == item.queue) {
        groups_[it->second].push_back(&item);
        continue;
      }
      if (!fresh) it->second = groups_.size();  // another queue: a group of its own from here on
    }
    groups_.push_back({&item});
  }
  for (const auto& group : groups_) {
    if (group.size() == 1) DrawItemNow(*group.front(), view);
    else DrawInstanced(group);
  }
}

void GlBackend::DrawSky(const RenderView& view, const SceneLighting& light) {
  const RenderSettingsState& rs = RenderSettings::state();
  Program& p = *sky_;
  glUseProgram(p.id);
  // This program is bound without UseSurface, so current_ is updated by hand; otherwise the next
  // surface draw could wrongly skip its glUseProgram.
  current_ = &p;
  Matrix4 inv = glm::inverse(view.viewProjection);
  glUniformMatrix4fv(p.Loc("uInverseViewProjection"), 1, GL_FALSE, &inv[0][0]);
  glUniform3f(p.Loc("uEye"), view.position.x, view.position.y, view.position.z);
  Vector3 top = Linear(rs.skyTopColor), hor = Linear(rs.skyHorizonColor), gr = Linear(rs.skyGroundColor);
  glUniform3f(p.Loc("uTop"), top.x, top.y, top.z);
  glUniform3f(p.Loc("uHorizon"), hor.x, hor.y, hor.z);
  glUniform3f(p.Loc("uGround"), gr.x, gr.y, gr.z);
  // The light direction points the way the light travels, so the sun lies the opposite way.
  Vector3 sun = -Vec3::Normalized(light.lightDirection);
  glUniform3f(p.Loc("uSunDirection"), sun.x, sun.y, sun.z);
  Vector3 sc = light.hasLight ? Linear(light.lightColor) * light.lightIntensity : Vector3(0.0f);
  glUniform3f(p.Loc("uSunColor"), sc.x, sc.y, sc.z);
  // At the far plane behind everything drawn: only uncovered pixels are shaded.
  glEnable(GL_DEPTH_TEST);
  // The sky sits at the same depth as a cleared pixel, so a strict less-than test would reject it
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // The triangle has no vertex buffers, but a core profile context still needs a vertex array
  // bound in order to draw.
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void GlBackend::WarmCamera(const Camera& camera, const RenderView& view, const DrawList& list,
                           const SceneLighting& light) {
  // Everything drawn into an empty scissor box: nothing is rasterised, but each program, mesh,
  // texture and state meets the GL once, so what a rasteriser builds at a first draw is built now.
  const FrameStats kept = stats_;
  warming_ = true;
  DrawCamera(camera, view, list, light);
  warming_ = false;
  stats_ = kept;
}

// Draws one camera into the bound target, so BeginFrame must have run, and the list must already
// be sorted. Opaque items fill the depth buffer first, the sky takes what is left, and blended
// items go on top.
void GlBackend::DrawCamera(const Camera& camera, const RenderView& view, const DrawList& list, const SceneLighting& light) {
  ++stats_.cameras;
  const Camera::View& v = view.view;
  glViewport(static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.width), static_cast<int>(v.height));
  glEnable(GL_SCISSOR_TEST);
  if (warming_) glScissor(0, 0, 0, 0);
  else glScissor(static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.width), static_cast<int>(v.height));
  // The depth clear below has no effect while depth writes are off, so they are switched on first.
  glDepthMask(GL_TRUE);
  switch (warming_ ? CameraClearFlags::Nothing : camera.clearFlags) {
    case CameraClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      // The sky is drawn after the opaque pass, only where nothing covers it.
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, camera.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  // What every surface program of this camera shares; each program takes it on first use.
  const RenderSettingsState& rs = RenderSettings::state();
  CameraUniforms& c = camera_;
  // A new stamp makes every surface program count as out of date, so each takes the values below
  // when it is next used.
  ++cameraStamp_;
  c.viewProjection = view.viewProjection;
  c.eye = view.position;
  c.lightDirection = Vec3::Normalized(light.lightDirection);
  c.hasLight = light.hasLight;
  c.lightColor = light.hasLight ? Linear(light.lightColor) * light.lightIntensity : Vector3(0.0f);
  c.ambientSky = Linear(rs.ambientLight) * rs.ambientIntensity;
  c.ambientGround = Linear(rs.ambientGroundColor) * rs.ambientIntensity;
  // 0 means no fog, 1 linear, 2 exponential and 3 any remaining mode. VariantFor uses the number
  // to choose a program, and UseSurface also sends it as a uniform.
  c.fogMode = !rs.fog ? 0 : rs.fogMode == FogMode::Linear ? 1 : rs.fogMode == FogMode::Exponential ? 2 : 3;
  c.fog = Vector3(rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
  c.fogColor = Linear(rs.fogColor);

  glFrontFace(GL_CW);  // clockwise seen from the front, as MeshData is wound
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  DrawOpaque(list, view);
  // Looks at the camera's own flag, not the one replaced while warming, so the sky program is
  // warmed up too.
  if (camera.clearFlags == CameraClearFlags::Skybox) {
    DrawSky(view, light);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  }
  glEnable(GL_BLEND);
  // Blended items still test against opaque depth but do not write their own, so one cannot hide
  // another drawn after it.
  glDepthMask(GL_FALSE);
  for (const DrawItem& item : list.blended) {
    // With source 1.0 at alpha 0.5 over 0.2, additive gives 0.5 + 0.2 = 0.7 and normal blending
    // 0.5 + 0.1 = 0.6. Additive leaves the target's alpha as it was.
    if (item.material->mode == MaterialMode::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawItemNow(item, view);
  }
  glDepthMask(GL_TRUE);
}

// Leaves plain state and the whole target bound for whatever draws next. current_ is cleared along
// with the program, so the next surface draw binds its own again.
void GlBackend::EndScene() {
  glBindVertexArray(0);
  glUseProgram(0);
  current_ = nullptr;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glViewport(0, 0, width_, height_);
  frameReady_ = true;
}

void GlBackend::BlitToDefault(int windowWidth, int windowHeight) {
  if (!msaaFbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A multisampled source must be blitted at its own size; a resize is picked up next frame.
  if (samples_ > 0 && (windowWidth != width_ || windowHeight != height_)) {
    // A 1000 by 600 target shown in a 1280 by 720 window is first resolved at 1000 by 600, and
    // that single-sampled copy is then stretched.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  }
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                    windowWidth == width_ && windowHeight == height_ ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
}

void GlBackend::Finish() { glFinish(); }

// Copies the last finished frame out as RGBA with the top row first. The three output pointers
// must not be null, error may be, and the outputs are untouched on failure.
bool GlBackend::ReadPixels(std::vector<uint8_t>* rgba, int* width, int* height, std::string* error) {
  if (!frameReady_ || !msaaFbo_) {
    if (error) *error = "no frame has been rendered yet";
    return false;
  }
  // glReadPixels cannot read a multisampled framebuffer, so the picture is resolved first.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  std::vector<uint8_t> raw(static_cast<size_t>(width_) * height_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  // The GL error flag is sticky, so an error left by an earlier call is reported here as well.
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = "reading the frame back failed (GL error " + std::to_string(err) + ")";
    return false;
  }
  rgba->resize(raw.size());
  const size_t row = static_cast<size_t>(width_) * 4;
  // GL returns the bottom row first, so output row 0 takes the last raw row.
  for (int y = 0; y < height_; ++y) std::memcpy(&(*rgba)[y * row], &raw[(height_ - 1 - y) * row], row);
  // The picture is opaque whatever blending left in the alpha channel.
  for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
  *width = width_;
  *height = height_;
  return true;
}

}  // namespace qf

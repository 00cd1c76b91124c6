/*
 * Sends a UiMesh to OpenGL. Init builds the shader program and the vertex layout; Draw copies the
 * mesh into two streaming buffers and walks its commands, uploading a new or changed texture just
 * before the command that needs it. textures_ pairs each GL texture name made here with a weak
 * pointer to its owner, so CollectGarbage and Release can delete names without touching a freed
 * UiTexture. Draw does nothing until Init has succeeded.
 */
#include "platform/ui/ui_renderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include "platform/ui/ui_mesh.h"

namespace qf {
namespace {
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aSdf;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vSdf;
void main() {
  vUv = aUv;
  vColor = aColor;
  vSdf = aSdf;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The edge value of the vertex picks one of three modes, so all three can share a draw call: -2
// takes alpha from red, -1 multiplies the RGBA texel by the tint, and 0 or more treats red as a
// distance. The test value -1.5 lies midway between -2 and -1, so small interpolation errors do
// not matter. The floor on w keeps the two edges of smoothstep apart where the distance is flat.
const char* kFragment = R"(
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
in vec2 vSdf;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (vSdf.x < -1.5) {
    fragColor = vec4(vColor.rgb, vColor.a * t.r);
  } else if (vSdf.x < 0.0) {
    fragColor = t * vColor;
  } else {
    float d = t.r;
    float w = max(fwidth(d) * 0.7 + vSdf.y, 1e-4);
    float a = smoothstep(vSdf.x - w, vSdf.x + w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  }
}
)";

GLuint Compile(GLenum type, const char* body, std::string* error) {
  // The version line must come first in the source, so it is joined on here and the bodies carry
  // none. ES also needs a default float precision in fragment shaders.
  std::string src = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\n";
  src += body;
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    *error = std::string("interface shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

// Deletes no GL objects; Release does that and has to be called beforehand.
UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init(std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // GL defers the deletion while a shader is attached, so the linked program keeps working.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    *error = "interface shader does not link";
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uTex_ = glGetUniformLocation(program_, "uTex");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The index buffer binding is stored in the vertex array, so it is made while vao_ is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
  glEnableVertexAttribArray(3);
  // Reads edge and soft as one vec2, so the two must stay adjacent in UiVertex.
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, edge)));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::Upload(UiTexture& t) {
  // Too few pixels would make GL read past the end of the vector. uploadedVersion is left alone,
  // so the next draw tries again.
  if (t.width <= 0 || t.height <= 0 || t.pixels.size() < static_cast<size_t>(t.width) * t.height * t.channels) return;
  GLenum internal = t.channels == 1 ? GL_R8 : GL_RGBA8;
  GLenum format = t.channels == 1 ? GL_RED : GL_RGBA;
  // Rows are tightly packed; the default alignment of 4 would misread a one-channel texture 5
  // pixels wide.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (t.glName == 0) {
    GLuint name = 0;
    glGenTextures(1, &name);
    t.glName = name;
    textures_.push_back({t.life, &t, name});
    glBindTexture(GL_TEXTURE_2D, name);
    GLint filter = t.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width, t.height, 0, format, GL_UNSIGNED_BYTE, t.pixels.data());
  } else {
    glBindTexture(GL_TEXTURE_2D, t.glName);
    // With rows 3 to 5 changed, three rows are sent from offset 3 * width * channels. An unset or
    // out-of-range span sends the whole picture instead.
    if (t.dirtyFirstRow >= 0 && t.dirtyLastRow >= t.dirtyFirstRow && t.dirtyLastRow < t.height) {
      int rows = t.dirtyLastRow - t.dirtyFirstRow + 1;
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, t.dirtyFirstRow, t.width, rows, format, GL_UNSIGNED_BYTE,
                      t.pixels.data() + static_cast<size_t>(t.dirtyFirstRow) * t.width * t.channels);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width, t.height, 0, format, GL_UNSIGNED_BYTE, t.pixels.data());
    }
  }
  t.dirtyFirstRow = t.dirtyLastRow = -1;
  t.uploadedVersion = t.version;
}

void UiRenderer::CollectGarbage() {
  std::erase_if(textures_, [](const Owned& o) {
    // An expired life means the UiTexture is gone, so the stored name is used and o.texture is
    // not.
    if (!o.life.expired()) return false;
    glDeleteTextures(1, &o.name);
    return true;
  });
}

void UiRenderer::Draw(const UiMesh& mesh, int w, int h) {
  if (!program_ || mesh.commands().empty()) return;
  CollectGarbage();
  GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour blends with straight alpha, while the separate alpha factors accumulate coverage in the
  // target: 0.5 over 0.5 gives 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, w, h);
  glUseProgram(program_);
  glUniform2f(uScreen_, static_cast<float>(w), static_cast<float>(h));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t vb = mesh.vertices().size() * sizeof(UiVertex), ib = mesh.indices().size() * sizeof(uint32_t);
  if (vb > vboBytes_) {
    // Doubling leaves room to grow: a need of 1000 bytes reserves 2000, and later meshes up to
    // that size reuse the storage.
    vboBytes_ = vb * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), mesh.vertices().data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  if (ib > eboBytes_) {
    eboBytes_ = ib * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), mesh.indices().data());
  bool scissor = false;
  for (const UiDrawCommand& c : mesh.commands()) {
    if (!c.texture) continue;
    if (c.texture->glName == 0 || c.texture->uploadedVersion != c.texture->version) Upload(*c.texture);
    glBindTexture(GL_TEXTURE_2D, c.texture->glName);
    if (c.clipped) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      // Rounded outwards so that partly covered pixels are kept: 10.4 to 20.2 becomes x 10, width
      // 11.
      int x0 = static_cast<int>(std::floor(c.clip.xMin())), y0 = static_cast<int>(std::floor(c.clip.yMin()));
      int x1 = static_cast<int>(std::ceil(c.clip.xMax())), y1 = static_cast<int>(std::ceil(c.clip.yMax()));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);
}

void UiRenderer::Finish() { glFinish(); }

void UiRenderer::Release() {
  for (const Owned& o : textures_) {
    glDeleteTextures(1, &o.name);
    // Live textures forget their deleted names, so a later draw cannot bind a stale one.
    if (!o.life.expired()) {
      o.texture->glName = 0;
      o.texture->uploadedVersion = 0;
    }
  }
  textures_.clear();
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  program_ = vao_ = vbo_ = ebo_ = 0;
}

}  // namespace qf

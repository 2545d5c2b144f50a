/*
 * Draws a batch of interface triangles over the finished picture with one small program. Init
 * builds the program and a vertex array, Draw uploads the whole batch and issues a call for each
 * visible command, and Shutdown frees it all. The program id doubles as the ready flag: while it
 * is 0, Draw does nothing. All three need the GL context current.
 */
#include "engine/render/gl/GlUiPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Log.h"

namespace engine::gl {

namespace {

// Maps pixels to clip space without flipping y, so y = 0 is the bottom row, as it is for
// glScissor. On a screen 800 wide, x = 200 becomes -0.5.
const char* kUiVS =
    "layout(location = 0) in vec2 aPos;\n"
    "layout(location = 1) in vec2 aUv;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "uniform vec2 uScreen;\n"
    "out vec2 vUv;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "  vUv = aUv;\n"
    "  vColor = aColor;\n"
    "  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

const char* kUiFS =
    "uniform sampler2D uTex;\n"
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = vColor * texture(uTex, vUv); }\n";

// Returns 0 on failure, after logging and deleting the shader, so the caller has nothing to free
// for it.
GLuint Compile(GLenum type, const std::string& text) {
  GLuint s = glCreateShader(type);
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    Log::Error(std::string("GL: the interface ") +
               (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " shader does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool GlUiPass::Init(GlFlavour flavour) {
  // GLSL wants the version line before any other code, so it is joined on here. ES also has no
  // default float precision in fragment shaders.
  const std::string header = flavour == GlFlavour::Es30
                                 ? "#version 300 es\nprecision highp float;\n"
                                 : "#version 330 core\n";
  GLuint vs = Compile(GL_VERTEX_SHADER, header + kUiVS);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, header + kUiFS);
  if (vs == 0 || fs == 0) {
    // One stage may have compiled although the other failed.
    if (vs != 0) glDeleteShader(vs);
    if (fs != 0) glDeleteShader(fs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    Log::Error("GL: the interface program does not link");
    Shutdown();
    return false;
  }
  screenLoc_ = glGetUniformLocation(program_, "uScreen");
  texLoc_ = glGetUniformLocation(program_, "uTex");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array records this binding, so it has to be made while vao_ is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  return true;
}

// Clears the ids, so a second call does nothing and Init can run again.
void GlUiPass::Shutdown() {
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (ibo_ != 0) glDeleteBuffers(1, &ibo_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  if (program_ != 0) glDeleteProgram(program_);
  vbo_ = ibo_ = vao_ = program_ = 0;
}

int GlUiPass::Draw(const UiBatch& batch, int width, int height, const TextureLookup& texture) {
  if (program_ == 0 || batch.empty() || width <= 0 || height <= 0) return 0;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour blends over the scene; alpha accumulates coverage so read-back stays meaningful.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screenLoc_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(texLoc_, 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Replaces the whole store on each call, so the driver need not wait for draws still reading the
  // old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(UiVertex)),
               batch.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(batch.indices.size() * sizeof(uint32_t)),
               batch.indices.data(), GL_STREAM_DRAW);
  int calls = 0;
  bool scissor = false;
  for (const UiDrawCommand& c : batch.commands) {
    if (c.indexCount == 0) continue;
    // A clip rectangle without area means no clipping, not that everything is hidden.
    const bool clipped = c.clip.width > 0.0f && c.clip.height > 0.0f;
    if (clipped) {
      // Rounds outwards to keep partly covered pixels: a clip from 10.4 to 20.2 becomes 10 to 21.
      const GLint x0 = static_cast<GLint>(std::floor(std::max(0.0f, c.clip.xMin())));
      const GLint y0 = static_cast<GLint>(std::floor(std::max(0.0f, c.clip.yMin())));
      const GLint x1 = static_cast<GLint>(std::ceil(std::min<float>(width, c.clip.xMax())));
      const GLint y1 = static_cast<GLint>(std::ceil(std::min<float>(height, c.clip.yMax())));
      // The clip lies wholly off the screen; glScissor would also reject a negative size.
      if (x1 <= x0 || y1 <= y0) continue;
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      glScissor(x0, y0, x1 - x0, y1 - y0);
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture(c.texture));
    // The last argument is a byte offset into the bound index buffer: firstIndex 6 starts at byte
    // 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(c.firstIndex) * 4));
    ++calls;
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
  // Depth writes come back on because a depth clear obeys the mask too. Depth test, culling,
  // viewport and blend function stay as set above, so the next pass sets its own.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return calls;
}

}  // namespace engine::gl

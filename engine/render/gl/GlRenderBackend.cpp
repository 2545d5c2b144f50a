/*
 * Draws camera packets and the interface overlay with OpenGL 3.3 or OpenGL ES 3.0. A frame runs
 * from BeginFrame through one Submit per camera and SubmitOverlay to EndFrame. Meshes and textures
 * are copied to the GPU when first drawn, found again by instance ID and version, and freed after
 * long disuse. Depending on the quality level, screen cameras draw into a smaller scene target, a
 * multisampled target or the resolve target, and the picture is then scaled or copied into the
 * window if there is one. Without a successful Init or usable targets, the drawing calls return
 * early.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MipChain.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureFactory.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/GlUiPass.h"

namespace engine {

// glGetString gives null on failure, and a std::string must not be built from null, so each part
// falls back to a question mark.
std::string GlContextDescription() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version != nullptr ? version : "?") + ", " +
         (renderer != nullptr ? renderer : "?");
}

void GlClearWindow(float r, float g, float b) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);  // a clear honours the scissor box (not the viewport)
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

namespace {

constexpr GLuint kInstanceAttrib = 4;  // mat4 in attributes 4..7
// The sky uses units 0 to 5 and mesh and particle draws use unit 0, so the shadow or blob map can
// stay bound here for a whole packet.
constexpr int kShadowUnit = 7;
// Frames a GPU copy may go unused before it is freed (its mesh or texture is probably gone).
constexpr uint64_t kEvictAfterFrames = 300;

// A linked shader pair with a cache of its uniform locations. Set writes to whichever program is
// current in GL, so Use must come first. No destructor frees the program: Destroy has to be called
// while the context still exists.
class Program {
 public:
  // `defines`: "#define" lines of a quality level's variant, put after the version line.
  bool Build(const gl::ShaderSource& source, GlFlavour flavour, const std::string& defines = {}) {
    // The version directive must precede everything else in a shader, so the header goes in front
    // and the level's defines follow it. ES has no default float precision in fragment shaders,
    // hence the precision lines.
    std::string header = flavour == GlFlavour::Es30
                             ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             : "#version 330 core\n";
    header += defines;
    GLuint vs = Compile(GL_VERTEX_SHADER, header + source.vertex, source.name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + source.fragment, source.name);
    if (vs == 0 || fs == 0) {
      if (vs != 0) glDeleteShader(vs);
      if (fs != 0) glDeleteShader(fs);
      return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are merely flagged by this; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok == 0) {
      char log[2048] = {};
      glGetProgramInfoLog(id_, sizeof(log), nullptr, log);
      Log::Error(std::string("GL: program '") + source.name + "' does not link: " + log);
      glDeleteProgram(id_);
      id_ = 0;
      return false;
    }
    return true;
  }
  void Destroy() {
    if (id_ != 0) glDeleteProgram(id_);
    id_ = 0;
    // Locations belong to one linked program. Kept past it, they could send values to the wrong
    // uniforms of the next build.
    locations_.clear();
  }
  void Use() const { glUseProgram(id_); }
  // Looks a uniform up once and remembers the result, including -1 for a name the linked program
  // doesn't have. GL ignores writes to location -1, so the same uniforms can be sent to variants
  // that leave some of them out.
  GLint Loc(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, name);
    locations_.emplace(name, loc);
    return loc;
  }
  void Set(const char* name, float v) { glUniform1f(Loc(name), v); }
  void Set(const char* name, int v) { glUniform1i(Loc(name), v); }
  void Set(const char* name, const Vector2& v) { glUniform2f(Loc(name), v.x, v.y); }
  void Set(const char* name, const Vector3& v) { glUniform3f(Loc(name), v.x, v.y, v.z); }
  void Set(const char* name, const Vector4& v) { glUniform4f(Loc(name), v.x, v.y, v.z, v.w); }
  void Set(const char* name, const Color& c) { glUniform4f(Loc(name), c.r, c.g, c.b, c.a); }
  void Set(const char* name, const Matrix4x4& m) {
    glUniformMatrix4fv(Loc(name), 1, GL_FALSE, glm::value_ptr(m));
  }

 private:
  // Returns 0 when the text doesn't compile, after logging the driver's message and deleting the
  // shader; Build tests for that value.
  static GLuint Compile(GLenum type, const std::string& text, const char* name) {
    GLuint s = glCreateShader(type);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
      char log[2048] = {};
      glGetShaderInfoLog(s, sizeof(log), nullptr, log);
      Log::Error(std::string("GL: ") + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " shader of '" + name + "' does not compile: " + log);
      glDeleteShader(s);
      return 0;
    }
    return s;
  }

  GLuint id_ = 0;
  // Keyed by the pointer, not by the characters it points to. String literals suit this; a name
  // built in a reused buffer could find an earlier name's location.
  std::unordered_map<const char*, GLint> locations_;
};

// The programs whose source differs between quality levels (and the blob program, which only
// the levels with blob shadows use).
struct LevelPrograms {
  Program lit, water, particles, blob;
  bool built = false;

  // Compiles this level's variants and stops at the first failure. A partial set is destroyed, so
  // built alone tells whether the programs can be used. Levels without blob shadows skip the blob
  // program.
  bool Build(GlFlavour flavour, const RenderQualityProfile& profile) {
    std::string defines;
    if (profile.perVertexLighting) defines += "#define SB_VERTEX_LIGHTING 1\n";
    if (profile.blobShadows) defines += "#define SB_BLOB_SHADOWS 1\n";
    built = lit.Build(gl::kLitShader, flavour, defines) &&
            water.Build(gl::kWaterShader, flavour, defines) &&
            particles.Build(gl::kParticleShader, flavour, defines) &&
            (!profile.blobShadows || blob.Build(gl::kBlobShader, flavour));
    if (!built) Destroy();
    return built;
  }
  void Destroy() {
    lit.Destroy();
    water.Destroy();
    particles.Destroy();
    blob.Destroy();
    built = false;
  }
};

// Slot in levels_. Whatever isn't Low shares slot 1, so a further level with its own defines would
// need another slot.
int LevelIndex(RenderQuality q) { return q == RenderQuality::Low ? 0 : 1; }

// A mesh's GPU copy. vao 0 marks an entry that the map lookup has just created. version is the
// mesh's version at the last upload; when the two differ, Upload sends the data again.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

// A texture's GPU copy, with id 0 until the first upload. minFilter is tracked apart from version,
// since a change of quality level can change the filter while the pixels stay the same.
struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
  GLint minFilter = 0;  // as set for the level in use
};

// A RenderTexture's off-screen target: its colour texture and a depth buffer. Never evicted
// while its texture lives (what was drawn into it can't be uploaded again); freed with it.
struct GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  // Set when a camera's packet targets this texture. Until then ReadTexturePixels fails instead of
  // returning the initial transparent black.
  bool drawn = false;
};

// Owns the GL objects and the state that carries a frame from one call to the next. The destructor
// calls Shutdown, which makes GL calls after an Init, so the context must still be current when
// the object goes away.
class GlRenderBackend final : public RenderBackend {
 public:
  explicit GlRenderBackend(GlBackendOptions options) : options_(options) {}
  ~GlRenderBackend() override { Shutdown(); }

  const char* name() const override { return "gl"; }
  bool Init() override;
  // Records the request and no more. The next BeginFrame applies it, so programs and targets don't
  // change in the middle of a frame.
  void SetQuality(RenderQuality quality) override { quality_ = quality; }
  void Shutdown() override;
  void BeginFrame(int width, int height) override;
  void Submit(const FramePacket& packet) override;
  void SubmitOverlay(const UiBatch& batch) override;
  void EndFrame() override;
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
  bool ReadTexturePixels(const RenderTexture& texture, int& width, int& height,
                         std::vector<uint8_t>& rgba) override;
  int renderTargetCount() const override { return static_cast<int>(targets_.size()); }

 protected:
  // Queues the ID and makes no GL calls; FreeDeadTextures deletes the copies at the next
  // BeginFrame. IDs without a GPU copy aren't queued.
  void OnTextureDestroyed(int textureId) override {
    if (targets_.contains(textureId) || textures_.contains(textureId)) {
      deadTextures_.push_back(textureId);
    }
  }

 private:
  void FreeDeadTextures();
  GpuTarget* TargetOf(const Texture2D& texture);
  static void DestroyTarget(GpuTarget& t);
  bool MakeTargets(int width, int height);
  void DestroyTargets();
  // The framebuffer screen cameras draw into now: the smaller scene target while it is in use
  // this frame, else the frame's own (multisampled or not).
  GLuint ScreenFbo() const;
  // Scales the scene target's picture up into the frame, once per frame, before the overlay.
  void ResolveScene();
  // Where the frame is put together (the scaled-up 3D view, then the overlay): the window's
  // own framebuffer while the view is drawn smaller and there is a window (a software
  // rasteriser's costliest pass is a full-frame copy, and this saves one), else our target.
  bool ComposesInWindow() const { return sceneFbo_ != 0 && hasDefaultFramebuffer_; }
  // A smaller scene target and multisampling are not in use together, because ApplyQuality sets
  // the scale to 1 when it multisamples. The window case can therefore be tested first.
  GLuint FrameFbo() const {
    if (ComposesInWindow()) return 0;
    return samples_ > 1 ? msaaFbo_ : resolveFbo_;
  }
  GpuMesh* Upload(const Mesh& mesh);
  GLuint TextureOf(const Texture2D* texture, bool whiteDefault);
  void BindTexture(int unit, const Texture2D* texture, bool whiteDefault);
  void SetFrameUniforms(const FramePacket& p);
  void SetBlend(BlendMode mode);
  void DrawShadowPass(const FramePacket& p);
  // The packet's blob shadows into the blob map (the levels with blob shadows).
  void DrawBlobPass(const FramePacket& p);
  // Makes or frees the blob map for the level in use; false when it can't be made.
  bool MakeBlobTarget(int size);
  void DestroyBlobTarget();
  // The particle index buffer holds the pattern of at least `quads` quads.
  void ReserveQuadIndices(std::size_t quads);
  // `opaquePass`: one of the packet's opaque draws, which never blends and writes depth
  // whatever its shader says (a level's opaque water).
  void DrawMesh(const FramePacket& p, const MeshDraw& d, bool opaquePass);
  void DrawSky(const FramePacket& p);
  void DrawParticles(const FramePacket& p, const ParticleDraw& d);
  void DrawLines(const FramePacket& p);
  void BindInstances(std::size_t firstByte);
  // The generated textures a packet draws with whose pixels are still to be made, made at
  // once on worker threads rather than one after another as the draws upload them.
  void MakeNewTextures(const FramePacket& p);
  // A generated texture without pixels that this frame uploads (new, changed, or evicted).
  bool NeedsPixels(const Texture2D& texture) const;
  void Evict();
  // Sets the targets, the shadow map and the programs up for quality_. False (and quality_
  // back to the level in use) when that level's programs do not build.
  bool ApplyQuality();
  LevelPrograms& programs() { return levels_[LevelIndex(applied_)]; }

  GlBackendOptions options_;
  bool ready_ = false;
  // Set before the first GL object is made, while ready_ waits for Init to succeed. Shutdown tests
  // this one, so it can clean up after an Init that stopped halfway.
  bool initialized_ = false;
  // Built on first use and kept when the level changes, so switching back costs no compile.
  LevelPrograms levels_[2];
  RenderQuality applied_ = RenderQuality::High;
  bool appliedOnce_ = false;
  Program sky_, shadow_, lines_;
  gl::GlUiPass ui_;
  std::unordered_map<int, GpuMesh> meshes_;
  std::unordered_map<int, GpuTexture> textures_;
  std::vector<int> deadTextures_;  // destroyed since the last frame: their copies to free
  // Submit holds a pointer to an entry while its draws may add others. unordered_map keeps
  // pointers to its elements valid as it grows; a flat table might not.
  std::unordered_map<int, GpuTarget> targets_;
  GLuint drawFbo_ = 0;  // the framebuffer the packet being submitted draws into
  GLuint white_ = 0, black_ = 0;
  GLuint instanceVbo_ = 0;
  std::size_t instanceCapacity_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
  std::size_t particleQuadCapacity_ = 0;
  GLuint lineVao_ = 0, lineVbo_ = 0;
  GLuint skyVao_ = 0, skyVbo_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  // The blob map (RGBA8, blobSize_ a side) where the level draws blob shadows.
  GLuint blobFbo_ = 0, blobTex_ = 0;
  int blobSize_ = 0;
  bool blobsDrawn_ = false;         // the packet being submitted has blobs in the map
  Vector2 blobHeight_{0.0f, 1.0f};  // the map's height range: bottom, extent
  std::vector<ParticleVertex> blobVertices_;
  int maxSamples_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
  // Where the levels that draw the 3D view at less than full size draw it (single-sampled),
  // scaled up into the frame before the overlay draws at full size.
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneWidth_ = 0, sceneHeight_ = 0;
  float sceneScale_ = 1.0f;
  // The first means a screen camera has drawn into the scene target this frame. The second means
  // the target has had its turn to be scaled up, after which screen cameras draw straight into the
  // frame.
  bool sceneDrawn_ = false, sceneResolved_ = false;
  int samples_ = 0;
  // Size of the targets that exist, not of the last request. 0 means there are none, and Submit,
  // SubmitOverlay and EndFrame then do nothing.
  int width_ = 0, height_ = 0;
  bool clearedThisFrame_ = false;
  // False when the context has no window surface; the finished frame then stays in the resolve
  // target, where ReadPixels finds it.
  bool hasDefaultFramebuffer_ = true;
  bool frameDone_ = false;
  bool composedInWindow_ = false;  // the last finished frame is in the window's back buffer
  uint64_t frame_ = 0;
  std::vector<float> scratch_;
  std::vector<const Texture2D*> pending_;  // MakeNewTextures' list, kept for its capacity
};

// Checks the context, builds the programs that the levels share, makes buffers and fixed textures,
// then lets ApplyQuality build what depends on the level. Failures after the version check go
// through Shutdown, so Init can be tried again. The frame's targets aren't made here, because
// their size is first known in BeginFrame.
bool GlRenderBackend::Init() {
  if (ready_) return true;
  const bool es = !epoxy_is_desktop_gl();
  const int version = epoxy_gl_version();
  if ((!es && version < 33) || (es && version < 30)) {
    Log::Error("GL: the context is " + GlContextDescription() +
               "; this game needs OpenGL 3.3 or OpenGL ES 3.0");
    return false;
  }
  // An ES context overrides the requested flavour, since it would reject the desktop version line.
  if (es) options_.flavour = GlFlavour::Es30;
  initialized_ = true;
  const GlFlavour f = options_.flavour;
  quality_ = options_.quality;
  if (!sky_.Build(gl::kSkyShader, f) || !shadow_.Build(gl::kShadowShader, f) ||
      !lines_.Build(gl::kLineShader, f) || !ui_.Init(f)) {
    Shutdown();
    return false;
  }

  // Makes a one-texel texture to use where a material has none. The filter must be set: GL's
  // default min filter reads mip levels, and a texture without them would be incomplete.
  auto solid = [](uint32_t rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
  };
  white_ = solid(0xFFFFFFFFu);
  black_ = solid(0xFF000000u);

  glGenBuffers(1, &instanceVbo_);

  // Particles: position, uv, colour; quads share one index pattern.
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // The element buffer binding is stored in the vertex array, so it is made while particleVao_ is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  const GLsizei pstride = sizeof(ParticleVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, pstride,
                        reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, pstride,
                        reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, pstride,
                        reinterpret_cast<void*>(offsetof(ParticleVertex, color)));

  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  const GLsizei lstride = sizeof(LineVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, lstride,
                        reinterpret_cast<void*>(offsetof(LineVertex, position)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, lstride,
                        reinterpret_cast<void*>(offsetof(LineVertex, color)));

  // The sky box: six faces, each with its face index for the texture it samples.
  std::vector<float> sky;
  // Each corner takes 8 floats: the direction, the face index padded with two zeros, and the uv.
  // Six faces of two triangles give the 36 vertices that DrawSky draws.
  for (int face = 0; face < 6; ++face) {
    const float corners[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (const auto& c : corners) {
      const Vector3 d = TextureFactory::SkyFaceDirection(face, c[0], c[1]);
      sky.insert(sky.end(), {d.x, d.y, d.z, static_cast<float>(face), 0.0f, 0.0f, c[0], c[1]});
    }
  }
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sky.size() * sizeof(float)), sky.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                        reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);

  // Shadow map: a depth texture compared in the shader (hardware 2x2 filtering per tap), as
  // large as the quality level asks.
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // Blob levels don't draw into this map, but it is still made. One texel rather than none lets
  // the framebuffer be complete and keeps 1 / shadowSize_ in SetFrameUniforms finite.
  shadowSize_ = ProfileOf(quality_).blobShadows ? 1 : ProfileOf(quality_).shadowMapSize;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A GLSL shadow sampler gives undefined results unless the comparison mode is on. With LEQUAL, a
  // reference equal to the stored depth passes.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // There is no colour attachment, so colour output and reading are turned off; desktop GL may
  // otherwise report the framebuffer as incomplete.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("GL: the shadow map framebuffer is incomplete");
    Shutdown();
    return false;
  }
  // A context without a surface reports framebuffer 0 as undefined. The answer decides whether
  // EndFrame copies to a window and whether the frame can be composed there.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  hasDefaultFramebuffer_ =
      glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_UNDEFINED;

  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  if (!ApplyQuality()) {
    Shutdown();
    return false;
  }

  // GL keeps an error until it is read, so this check covers the setup calls above and not just
  // the latest one.
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    Log::Error("GL: error " + std::to_string(err) + " while setting up the renderer");
    Shutdown();
    return false;
  }
  ready_ = true;
  if (Log::Enabled(LogLevel::Debug)) {
    Log::Debug("GL: " + GlContextDescription() + ", " + RenderQualityName(applied_) + " quality" +
               (samples_ > 1 ? ", " + std::to_string(samples_) + "x MSAA" : std::string()));
  }
  return true;
}

// Brings programs, targets and shadow maps in line with quality_, and returns at once when they
// already are. Programs are built before anything else changes, so a level that doesn't build
// leaves the previous one whole. On the first call there is no previous level, so the result is
// false and Init fails.
bool GlRenderBackend::ApplyQuality() {
  if (appliedOnce_ && quality_ == applied_) return true;
  LevelPrograms& wanted = levels_[LevelIndex(quality_)];
  if (!wanted.built && !wanted.Build(options_.flavour, ProfileOf(quality_))) {
    Log::Error(std::string("GL: the ") + RenderQualityName(quality_) +
               " quality programs do not build; staying at " + RenderQualityName(applied_));
    // Taking the request back keeps the failing build from being tried again every frame.
    quality_ = applied_;
    return appliedOnce_;
  }
  const RenderQualityProfile profile = ProfileOf(quality_);
  applied_ = quality_;
  appliedOnce_ = true;
  const int msaa = std::min(profile.msaaSamples, options_.msaaSamples);
  // Counts of 1 or less mean off and become 0. A profile asking for 4 with options allowing 8 and
  // a driver limit of 2 gives min(4, 8) = 4, then 2.
  const int samples = msaa > 1 ? std::min(msaa, maxSamples_) : 0;
  // Multisampling rules out the smaller scene target, since FrameFbo and ResolveScene rely on at
  // most one of them being there.
  const float scale = samples > 1 ? 1.0f : std::clamp(profile.sceneScale, 0.25f, 1.0f);
  if (samples != samples_ || scale != sceneScale_) {
    samples_ = samples;
    sceneScale_ = scale;
    // Before the first BeginFrame the size is 0 and there is nothing to remake. MakeTargets takes
    // its size by value, which matters here because its DestroyTargets call zeroes width_ and
    // height_.
    if (width_ > 0) MakeTargets(width_, height_);
  }
  // With blob shadows the casters' depth map goes unused: it shrinks to one texel.
  const int depthSize = profile.blobShadows ? 1 : profile.shadowMapSize;
  if (profile.blobShadows) {
    // A failure doesn't stop the level from being used: blobFbo_ stays 0 and Submit then skips the
    // blob pass.
    MakeBlobTarget(profile.shadowMapSize);
  } else {
    DestroyBlobTarget();
  }
  if (depthSize != shadowSize_) {
    shadowSize_ = depthSize;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // The storage is replaced under the same texture name, so the framebuffer attachment and the
    // sampling settings carry over.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  }
  return true;
}

// Frees what was made and returns the object to a state from which Init can run again. Handles are
// zeroed after deletion, because 0 is what the rest of the class reads as not made.
void GlRenderBackend::Shutdown() {
  if (!initialized_) return;  // nothing was made, and there may be no context to talk to
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  textures_.clear();
  for (auto& [id, t] : targets_) DestroyTarget(t);
  targets_.clear();
  deadTextures_.clear();
  DestroyTargets();
  DestroyBlobTarget();
  const GLuint buffers[] = {instanceVbo_, particleVbo_, particleIbo_, lineVbo_, skyVbo_};
  for (GLuint b : buffers) {
    if (b != 0) glDeleteBuffers(1, &b);
  }
  const GLuint arrays[] = {particleVao_, lineVao_, skyVao_};
  for (GLuint a : arrays) {
    if (a != 0) glDeleteVertexArrays(1, &a);
  }
  const GLuint texs[] = {white_, black_, shadowTex_};
  for (GLuint t : texs) {
    if (t != 0) glDeleteTextures(1, &t);
  }
  if (shadowFbo_ != 0) glDeleteFramebuffers(1, &shadowFbo_);
  instanceVbo_ = particleVbo_ = particleIbo_ = lineVbo_ = skyVbo_ = 0;
  particleVao_ = lineVao_ = skyVao_ = 0;
  white_ = black_ = shadowTex_ = shadowFbo_ = 0;
  // The buffers are gone, so the capacities must go too. Otherwise Submit, after a new Init, would
  // skip allocating and write into a buffer without storage.
  instanceCapacity_ = particleQuadCapacity_ = 0;
  for (LevelPrograms& level : levels_) level.Destroy();
  appliedOnce_ = false;
  shadowSize_ = samples_ = 0;
  sky_.Destroy();
  shadow_.Destroy();
  lines_.Destroy();
  ui_.Shutdown();
  ready_ = false;
  initialized_ = false;
}

// Does nothing when a map of this size exists. Otherwise the old one is freed first, so a failure
// leaves no map rather than one of the wrong size. The caller's 2D texture and framebuffer
// bindings are put back on either outcome.
bool GlRenderBackend::MakeBlobTarget(int size) {
  if (blobFbo_ != 0 && blobSize_ == size) return true;
  DestroyBlobTarget();
  GLint previous = 0, previousFbo = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
  glGenTextures(1, &blobTex_);
  glBindTexture(GL_TEXTURE_2D, blobTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  glGenFramebuffers(1, &blobFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, blobFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blobTex_, 0);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
  if (!ok) {
    Log::Error("GL: can't make the " + std::to_string(size) + "x" + std::to_string(size) +
               " blob shadow map; blob shadows are not drawn");
    DestroyBlobTarget();
    return false;
  }
  blobSize_ = size;
  return true;
}

void GlRenderBackend::DestroyBlobTarget() {
  if (blobFbo_ != 0) glDeleteFramebuffers(1, &blobFbo_);
  if (blobTex_ != 0) glDeleteTextures(1, &blobTex_);
  blobFbo_ = blobTex_ = 0;
  blobSize_ = 0;
}

// Also zeroes the sizes, which tells the rest of the class that there is no frame to draw into.
void GlRenderBackend::DestroyTargets() {
  const GLuint fbos[] = {msaaFbo_, resolveFbo_, sceneFbo_};
  for (GLuint f : fbos) {
    if (f != 0) glDeleteFramebuffers(1, &f);
  }
  const GLuint rbs[] = {msaaColor_, msaaDepth_, resolveDepth_, sceneDepth_};
  for (GLuint r : rbs) {
    if (r != 0) glDeleteRenderbuffers(1, &r);
  }
  if (resolveColor_ != 0) glDeleteTextures(1, &resolveColor_);
  if (sceneColor_ != 0) glDeleteTextures(1, &sceneColor_);
  msaaFbo_ = resolveFbo_ = msaaColor_ = msaaDepth_ = resolveDepth_ = resolveColor_ = 0;
  sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  width_ = height_ = sceneWidth_ = sceneHeight_ = 0;
}

// Makes the frame's targets from samples_ and sceneScale_, which ApplyQuality must have set
// before. The resolve target is made in each case; a multisampled or a smaller scene target is
// added as needed. width_ and height_ are set at the very end, so after a failure they stay 0,
// drawing is skipped and the next BeginFrame tries again.
bool GlRenderBackend::MakeTargets(int width, int height) {
  DestroyTargets();
  glGenTextures(1, &resolveColor_);
  glBindTexture(GL_TEXTURE_2D, resolveColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
  // With multisampling the depth test happens in msaaFbo_, so the resolve target needs no depth
  // buffer of its own.
  if (samples_ <= 1) {
    glGenRenderbuffers(1, &resolveDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (samples_ > 1) {
    glGenFramebuffers(1, &msaaFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width,
                                     height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  if (sceneScale_ < 1.0f) {
    // At a scale of 0.5, a 1281 x 721 frame gives 641 x 361, as lround rounds halves away from
    // zero. At least one texel is kept for tiny sizes.
    sceneWidth_ = std::max(1, static_cast<int>(std::lround(width * sceneScale_)));
    sceneHeight_ = std::max(1, static_cast<int>(std::lround(height * sceneScale_)));
    glGenTextures(1, &sceneColor_);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneWidth_, sceneHeight_, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneWidth_, sceneHeight_);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    Log::Error("GL: can't make a " + std::to_string(width) + "x" + std::to_string(height) +
               " render target");
    DestroyTargets();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

// The answer changes during a frame. A screen camera submitted after the overlay therefore draws
// at full size into the frame itself.
GLuint GlRenderBackend::ScreenFbo() const {
  if (sceneFbo_ != 0 && !sceneResolved_) return sceneFbo_;
  return FrameFbo();
}

void GlRenderBackend::ResolveScene() {
  if (sceneFbo_ == 0 || sceneResolved_) return;
  // Marked even when no camera drew, so that ScreenFbo moves on to the frame and the second call,
  // from EndFrame, does nothing.
  sceneResolved_ = true;
  if (!sceneDrawn_) return;
  const GLuint to = ComposesInWindow() ? 0 : resolveFbo_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  // The sizes differ, so linear filtering smooths the enlargement. Only colour is copied; the 3D
  // view's depth doesn't reach the frame.
  glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, to);
}

// Resets the per-frame state and prepares the targets. Quality is applied before the size is
// compared, since samples_ and sceneScale_ shape the targets that MakeTargets builds. The frame's
// framebuffer is bound last, because MakeTargets leaves framebuffer 0 bound.
void GlRenderBackend::BeginFrame(int width, int height) {
  stats_ = FrameStats{};
  clearedThisFrame_ = false;
  sceneDrawn_ = sceneResolved_ = false;
  frameDone_ = false;
  ++frame_;
  if (!ready_) return;
  FreeDeadTextures();
  ApplyQuality();
  if (width != width_ || height != height_) MakeTargets(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, FrameFbo());
}

// Returns the mesh's GPU copy, making or refreshing it when the version differs. On a hit it binds
// nothing, so callers bind the vertex array themselves. The pointer refers into meshes_ and lasts
// until Evict removes the entry, which EndFrame does at the earliest.
GpuMesh* GlRenderBackend::Upload(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.GetInstanceID()];
  g.lastUsed = frame_;
  if (g.vao != 0 && g.version == mesh.version()) return &g;
  if (g.vao == 0) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // 12 floats, or 48 bytes, per vertex: position at byte 0, normal at 12, uv at 24 and colour at
    // 32.
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The divisor makes these advance per instance, not per vertex. A mat4 fills four attribute
    // slots, one per column. Their pointers are left to BindInstances, because they change from
    // draw to draw.
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(kInstanceAttrib + i);
      glVertexAttribDivisor(kInstanceAttrib + i, 1);
    }
  } else {
    // The index upload below goes to the buffer held by the bound vertex array. Without this bind
    // it would overwrite another mesh's indices.
    glBindVertexArray(g.vao);
  }
  const auto& pos = mesh.vertices();
  const auto& nor = mesh.normals();
  const auto& uv = mesh.uv();
  const auto& col = mesh.colors();
  scratch_.resize(pos.size() * 12);
  for (std::size_t i = 0; i < pos.size(); ++i) {
    float* v = &scratch_[i * 12];
    // Normals, uvs and colours may be shorter than the positions. Missing normals point up,
    // missing uvs are zero and missing colours are white.
    const Vector3 n = i < nor.size() ? nor[i] : Vector3(0.0f, 1.0f, 0.0f);
    const Vector2 t = i < uv.size() ? uv[i] : Vector2(0.0f);
    const Color c = i < col.size() ? col[i] : Color::white;
    const float data[12] = {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z,
                            t.x,      t.y,      c.r,      c.g, c.b, c.a};
    std::copy(data, data + 12, v);
  }
  // The array buffer binding isn't part of the vertex array, and the branch for new meshes leaves
  // instanceVbo_ bound, so the vertex buffer is bound again before the upload.
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
               scratch_.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  g.version = mesh.version();
  return &g;
}

// Finds or makes the GL texture to sample. Null, empty or failed textures give the white or black
// texel, and render textures give their target's colour. Others are uploaded when new or when
// their version has changed. An upload changes the active unit's 2D binding, so the caller picks
// the unit first.
GLuint GlRenderBackend::TextureOf(const Texture2D* texture, bool whiteDefault) {
  if (texture == nullptr || texture->width() == 0 || texture->height() == 0)
    return whiteDefault ? white_ : black_;
  if (texture->isRenderTarget()) {
    const GpuTarget* t = TargetOf(*texture);
    return t != nullptr ? t->color : (whiteDefault ? white_ : black_);
  }
  GpuTexture& g = textures_[texture->GetInstanceID()];
  g.lastUsed = frame_;
  // A level may read mip-mapped textures from the nearest mip level only: half the texels
  // of blending two.
  const bool mips = texture->mipmaps && texture->filterMode != FilterMode::Point;
  GLint minFilter = GL_NEAREST, magFilter = GL_NEAREST;
  if (texture->filterMode != FilterMode::Point) {
    magFilter = GL_LINEAR;
    const bool trilinear =
        texture->filterMode == FilterMode::Trilinear && !ProfileOf(applied_).nearestMip;
    minFilter =
        !mips ? GL_LINEAR : (trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  }
  if (g.id != 0 && g.version == texture->version()) {
    // The pixels are current and just the filter differs, as after a change of quality level, so
    // nothing is sent again.
    if (g.minFilter != minFilter) {
      glBindTexture(GL_TEXTURE_2D, g.id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
      g.minFilter = minFilter;
    }
    return g.id;
  }
  if (g.id == 0) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture->pixels().data());
  if (mips) {
    // Made here rather than by glGenerateMipmap: a software driver compiles and runs a blit
    // for that, which costs more than the whole chain of box filters.
    MipLevel level = HalveRgba8(texture->width(), texture->height(), texture->pixels().data());
    // Runs until HalveRgba8 returns no pixels. GL needs levels down to 1 x 1 before it treats a
    // mip-mapped texture as complete, so a 4 x 4 texture needs 2 x 2 and 1 x 1 from here.
    for (GLint i = 1; !level.rgba.empty(); ++i) {
      glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, level.rgba.data());
      level = HalveRgba8(level.width, level.height, level.rgba.data());
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // 1000 is GL's default and sets no practical limit. 0 makes a texture without mips complete with
  // its base level alone.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mips ? 1000 : 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  g.minFilter = minFilter;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
  const GLint wrap = texture->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  g.version = texture->version();
  // The GPU holds it now; a generated texture's memory copy is made again if ever read.
  texture->ReleasePixels();
  return g.id;
}

void GlRenderBackend::BindTexture(int unit, const Texture2D* texture, bool whiteDefault) {
  // The unit first: uploading a new texture binds it to the active unit.
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, TextureOf(texture, whiteDefault));
}

void GlRenderBackend::BindInstances(std::size_t firstByte) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(kInstanceAttrib + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                          reinterpret_cast<void*>(firstByte + i * sizeof(Vector4)));
  }
}

// Sets the factors but not the blend equation, which must be GL_FUNC_ADD here. DrawBlobPass
// changes the equation and has to put it back.
void GlRenderBackend::SetBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
    case BlendMode::AlphaBlend:
      glEnable(GL_BLEND);
      // Alpha accumulates coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With the colour
      // factors it would give 0.25 + 0.25 = 0.5, and a render texture would come out too
      // transparent.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // The alpha factors keep the target's alpha as it is, so added light doesn't make a
      // transparent render texture more opaque.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

// Sends the values that hold for a whole packet. Uniforms stay with their program when another
// becomes current, so the draws set just what their material changes. It must run after the blob
// pass, since it reads blobsDrawn_ and blobHeight_, and before the shadow pass, whose program gets
// its light matrix here.
void GlRenderBackend::SetFrameUniforms(const FramePacket& p) {
  const Matrix4x4 viewProj = p.projection * p.view;
  const LightData& l = p.light;
  const Vector3 lightColor =
      l.enabled ? Vector3(l.color.r, l.color.g, l.color.b) * l.intensity : Vector3(0.0f);
  const float texel = 1.0f / static_cast<float>(shadowSize_);
  // The view matrix's depth row: world position -> depth along the camera's view.
  const Vector4 viewDepth(p.view[0][2], p.view[1][2], p.view[2][2], p.view[3][2]);
  // Shadow lookups move off the surface by about one and a half texels of the light's box.
  const float boxSize = l.shadows ? 2.0f / l.shadowViewProjection[0][0] : 0.0f;
  LevelPrograms& level = programs();
  const bool blobLevel = ProfileOf(applied_).blobShadows;
  for (Program* prog : {&level.lit, &level.water}) {
    prog->Use();
    prog->Set("uViewProj", viewProj);
    prog->Set("uLightViewProj", l.shadowViewProjection);
    prog->Set("uLightDir", l.direction);
    prog->Set("uLightColor", lightColor);
    prog->Set("uAmbientSky", Vector3(p.ambientSky.r, p.ambientSky.g, p.ambientSky.b));
    prog->Set("uAmbientEquator",
              Vector3(p.ambientEquator.r, p.ambientEquator.g, p.ambientEquator.b));
    prog->Set("uAmbientGround", Vector3(p.ambientGround.r, p.ambientGround.g, p.ambientGround.b));
    // On a blob level the map may still hold an earlier packet's discs, so shadows stay off unless
    // this packet drew its own.
    prog->Set("uShadowOn", l.shadows && (!blobLevel || blobsDrawn_) ? 1.0f : 0.0f);
    prog->Set("uShadowSoft", l.softShadows && ProfileOf(applied_).softShadows ? 1.0f : 0.0f);
    prog->Set("uShadowStrength", l.shadowStrength);
    prog->Set("uShadowTexel", texel);
    prog->Set("uShadowNormalOffset", boxSize * texel * 1.5f + l.shadowBias);
    prog->Set("uShadowMap", kShadowUnit);
    prog->Set("uMainTex", 0);
    prog->Set("uCameraPos", p.cameraPosition);
    prog->Set("uFogColor", Vector3(p.fogColor.r, p.fogColor.g, p.fogColor.b));
    prog->Set("uFog", Vector3(p.fogStart, p.fogEnd, p.fog ? 1.0f : 0.0f));
    prog->Set("uViewDepth", viewDepth);
    prog->Set("uTime", p.time);
    if (blobLevel) {
      // World xz to the map's uv, inside its one-texel empty border (see DrawBlobPass).
      const float n = static_cast<float>(std::max(blobSize_, 3));
      // The same mapping as clip in DrawBlobPass, but in uv. For a 256-texel map over 64 units
      // from x = -32, s is 254 / 16384, so x = -32 lands at 1/256 and x = 32 at 255/256. A missing
      // map counts as 3 texels, which keeps s above zero.
      const float s = (n - 2.0f) / (n * p.blobArea.z);
      prog->Set("uBlobMap", kShadowUnit);
      prog->Set("uBlobArea", Vector3(s, 1.0f / n - p.blobArea.x * s, 1.0f / n - p.blobArea.y * s));
      prog->Set("uBlobHeight", blobHeight_);
    }
  }
  Program& particles = level.particles;
  particles.Use();
  particles.Set("uViewProj", viewProj);
  particles.Set("uMainTex", 0);
  particles.Set("uCameraPos", p.cameraPosition);
  particles.Set("uFogColor", Vector3(p.fogColor.r, p.fogColor.g, p.fogColor.b));
  particles.Set("uFog", Vector3(p.fogStart, p.fogEnd, p.fog ? 1.0f : 0.0f));
  particles.Set("uViewDepth", viewDepth);
  lines_.Use();
  lines_.Set("uViewProj", viewProj);
  shadow_.Use();
  shadow_.Set("uLightViewProj", l.shadowViewProjection);
  sky_.Use();
  // Going through mat3 drops the camera's translation, so the sky turns with the camera but
  // doesn't move as it travels.
  sky_.Set("uSkyViewProj", p.projection * Matrix4x4(glm::mat3(p.view)));
  const char* faces[] = {"uFront", "uBack", "uLeft", "uRight", "uUp", "uDown"};
  for (int i = 0; i < 6; ++i) sky_.Set(faces[i], i);
}

// Grows the shared index pattern and doesn't shrink it. particleVao_ must be bound, because the
// element buffer bind below is stored in the current vertex array. Doubling keeps regrowth rare:
// with room for 100 quads, a request for 120 makes room for 200.
void GlRenderBackend::ReserveQuadIndices(std::size_t quads) {
  if (quads <= particleQuadCapacity_) return;
  particleQuadCapacity_ = std::max<std::size_t>(quads, particleQuadCapacity_ * 2);
  std::vector<uint32_t> idx;
  idx.reserve(particleQuadCapacity_ * 6);
  for (uint32_t q = 0; q < particleQuadCapacity_; ++q) {
    const uint32_t b = q * 4;
    // Quad 2 gives 8, 9, 10 and 8, 10, 11: two triangles sharing the edge from its first to its
    // third vertex.
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
               GL_STATIC_DRAW);
}

// Draws the packet's discs as quads into the blob map, with world x across and world z up. The
// vertex colour carries strength, height and inverse fade distance instead of a colour. It needs
// at least one disc and an existing map, which Submit checks. Viewport, depth test and culling are
// left changed; Submit and the later draws set them again.
void GlRenderBackend::DrawBlobPass(const FramePacket& p) {
  // Heights are kept in eight bits over the span of this packet's discs.
  float lo = p.blobShadows.front().centre.y, hi = lo;
  for (const BlobShadowData& b : p.blobShadows) {
    lo = std::min(lo, b.centre.y);
    hi = std::max(hi, b.centre.y);
  }
  // An extent of at least 1 avoids dividing by zero when the discs share one height. Discs at
  // heights 2 and 10 give (2, 8), and one at 4 is then stored as 0.25.
  blobHeight_ = Vector2(lo, std::max(hi - lo, 1.0f));
  // The discs fill the map but for a one-texel border that stays empty, so that lookups past
  // the covered ground (clamped to the edge) find no shadow.
  const float n = static_cast<float>(blobSize_);
  const float inner = (n - 2.0f) / n;
  auto clip = [&](float world, float min) {
    // Maps the area to -1..1, then shrinks it by the border. On a 256-texel map the lower edge
    // becomes -254/256, one texel in from the side.
    return ((world - min) / p.blobArea.z * 2.0f - 1.0f) * inner;
  };
  blobVertices_.clear();
  for (const BlobShadowData& b : p.blobShadows) {
    // A fade distance of 4 is kept as 0.25. Positive distances below 1 become 1, the largest value
    // the map's eight-bit channels can hold.
    const Color data(b.strength, (b.centre.y - lo) / blobHeight_.y,
                     std::clamp(1.0f / b.fadeDistance, 0.0f, 1.0f), 0.0f);
    // Quad and uv are both enlarged by kBlobMargin, so the disc's radius stays at uv length 1
    // whatever the margin is.
    const float r = b.radius * gl::kBlobMargin;
    const float x0 = clip(b.centre.x - r, p.blobArea.x), x1 = clip(b.centre.x + r, p.blobArea.x);
    const float z0 = clip(b.centre.z - r, p.blobArea.y), z1 = clip(b.centre.z + r, p.blobArea.y);
    const float m = gl::kBlobMargin;
    blobVertices_.push_back({{x0, z0, 0.0f}, {-m, -m}, data});
    blobVertices_.push_back({{x0, z1, 0.0f}, {-m, m}, data});
    blobVertices_.push_back({{x1, z1, 0.0f}, {m, m}, data});
    blobVertices_.push_back({{x1, z0, 0.0f}, {m, -m}, data});
  }
  glBindFramebuffer(GL_FRAMEBUFFER, blobFbo_);
  glViewport(0, 0, blobSize_, blobSize_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Overlapping discs keep the darker darkening and the higher caster.
  glEnable(GL_BLEND);
  // GL_MAX takes the larger value per channel and ignores the blend factors, so none are set.
  glBlendEquation(GL_MAX);
  programs().blob.Use();
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(blobVertices_.size() * sizeof(ParticleVertex)),
               blobVertices_.data(), GL_STREAM_DRAW);
  ReserveQuadIndices(p.blobShadows.size());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(p.blobShadows.size() * 6), GL_UNSIGNED_INT,
                 nullptr);
  glBlendEquation(GL_FUNC_ADD);
  glDisable(GL_BLEND);
  ++stats_.drawCalls;
  ++stats_.shadowDrawCalls;
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

// Fills the depth map from the light's view. It relies on the light matrix sent by
// SetFrameUniforms and on the caster matrices that Submit put in the instance buffer. The scissor
// test goes off and depth writes go on before the clear, because both limit what glClear touches.
void GlRenderBackend::DrawShadowPass(const FramePacket& p) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // thin boards and open shapes must still cast
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, more on steep slopes, so that surfaces
  // don't shadow themselves. It is switched off after the loop, or the camera's draws would be
  // shifted too.
  glPolygonOffset(1.5f, 3.0f);
  shadow_.Use();
  // Caster matrices follow the camera's. With 100 camera instances of 64 bytes they begin at byte
  // 6400, and a caster whose firstInstance is 3 reads from 6592.
  const std::size_t base = p.instances.size() * sizeof(Matrix4x4);
  for (const ShadowDraw& d : p.shadowCasters) {
    if (d.mesh == nullptr || d.subMesh >= d.mesh->subMeshCount()) continue;
    GpuMesh* g = Upload(*d.mesh);
    glBindVertexArray(g->vao);
    BindInstances(base + d.firstInstance * sizeof(Matrix4x4));
    const SubMesh& sm = d.mesh->subMeshes()[d.subMesh];
    // The pointer argument is a byte offset into the bound index buffer, at 4 bytes per index.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<std::size_t>(sm.indexStart) * 4),
                            static_cast<GLsizei>(d.instanceCount));
    ++stats_.drawCalls;
    ++stats_.shadowDrawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

// Draws one sub-mesh for a run of instances with its material's settings. Blending, depth writes,
// culling and winding are set each time, because the previous draw may have left others. Draws
// without mesh or material, or with a sub-mesh the mesh doesn't have, are skipped.
void GlRenderBackend::DrawMesh(const FramePacket& p, const MeshDraw& d, bool opaquePass) {
  if (d.mesh == nullptr || d.material == nullptr || d.subMesh >= d.mesh->subMeshCount()) return;
  const Material& m = *d.material;
  const Shader& shader = m.shader();
  Program& prog = shader.program == ShaderProgram::Water ? programs().water : programs().lit;
  prog.Use();
  const Vector2 scale = m.mainTextureScale(), offset = m.mainTextureOffset();
  prog.Set("uMainTexST", Vector4(scale.x, scale.y, offset.x, offset.y));
  prog.Set("uColor", m.GetColor("_Color"));
  prog.Set("uReceiveShadows", d.receiveShadows ? 1.0f : 0.0f);
  if (shader.program == ShaderProgram::Water) {
    prog.Set("uShallow", m.GetColor("_ShallowColor"));
    prog.Set("uFoam", m.GetColor("_FoamColor"));
    prog.Set("uTint", m.GetColor("_TintColor"));
    prog.Set("uColorAdd", m.GetColor("_ColorAdd"));
    const Color e = m.IsKeywordEnabled("_EMISSION") ? m.GetColor("_EmissionColor") : Color::black;
    prog.Set("uEmission", Vector3(e.r, e.g, e.b));
    prog.Set("uWave", Vector3(m.GetFloat("_WaveHeight"), m.GetFloat("_WaveScale"),
                              m.GetFloat("_WaveSpeed")));
    // Drawn opaque, the water takes in what would have shown through it: the camera's
    // background, or where the sky is drawn, its colour at the horizon (the fog's, when the
    // far course fades into it).
    Color behind = p.background;
    if (p.drawsSky()) {
      behind = p.fog ? p.fogColor : p.skybox->GetColor("_SkyColor2") * p.skybox->GetColor("_Tint");
    }
    prog.Set("uBehind", Vector4(behind.r, behind.g, behind.b, opaquePass ? 1.0f : 0.0f));
  } else {
    // Defaults are sent even when the material lacks a property, since a uniform left alone would
    // keep the previous draw's value.
    prog.Set("uTint", m.HasProperty("_TintColor") ? m.GetColor("_TintColor") : Color::white);
    prog.Set("uColorAdd", m.HasProperty("_ColorAdd") ? m.GetColor("_ColorAdd") : Color::clear);
    const Color e = m.IsKeywordEnabled("_EMISSION") ? m.GetColor("_EmissionColor") : Color::black;
    prog.Set("uEmission", Vector3(e.r, e.g, e.b));
    prog.Set("uLit", shader.lit ? 1.0f : 0.0f);
  }
  const ShaderProperty* mainTex = shader.FindProperty("_MainTex");
  // Without a texture, the default declared by the shader chooses white or black; a shader that
  // declares no _MainTex gets white.
  BindTexture(0, m.mainTexture(), mainTex == nullptr || mainTex->defaultValue.x > 0.5f);
  SetBlend(opaquePass ? BlendMode::Opaque : shader.blend);
  glDepthMask(opaquePass || shader.zWrite ? GL_TRUE : GL_FALSE);
  if (shader.cullBackFaces) {
    glEnable(GL_CULL_FACE);
  } else {
    glDisable(GL_CULL_FACE);
  }
  // Meshes wind their front faces clockwise; a mirroring model matrix turns that around.
  glFrontFace(d.mirrored ? GL_CCW : GL_CW);
  // Upload may bind another buffer or vertex array, so it comes before the binds that the draw
  // depends on.
  GpuMesh* g = Upload(*d.mesh);
  glBindVertexArray(g->vao);
  BindInstances(d.firstInstance * sizeof(Matrix4x4));
  const SubMesh& sm = d.mesh->subMeshes()[d.subMesh];
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<std::size_t>(sm.indexStart) * 4),
                          static_cast<GLsizei>(d.instanceCount));
  ++stats_.drawCalls;
  ++stats_.meshDraws;
  stats_.instances += static_cast<int>(d.instanceCount);
  stats_.triangles += static_cast<int>(sm.indexCount / 3 * d.instanceCount);
  (void)p;
}

// Runs after the opaque meshes, so sky behind them can fail the depth test. LEQUAL lets fragments
// at the cleared depth of 1.0 pass, which LESS would refuse. Call it when drawsSky holds, since it
// dereferences p.skybox.
void GlRenderBackend::DrawSky(const FramePacket& p) {
  const Material& m = *p.skybox;
  sky_.Use();
  sky_.Set("uTint", m.GetColor("_Tint"));
  sky_.Set("uSky1", m.GetColor("_SkyColor1"));
  sky_.Set("uSky2", m.GetColor("_SkyColor2"));
  sky_.Set("uSky3", m.GetColor("_SkyColor3"));
  const char* props[] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
  for (int i = 0; i < 6; ++i) BindTexture(i, m.GetTexture(props[i]), true);
  SetBlend(BlendMode::Opaque);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 36);
  // The transparent draws that follow don't set the depth function, so it is put back here.
  glDepthFunc(GL_LESS);
  ++stats_.drawCalls;
}

// Draws a slice of the packet's vertices, four per quad, with the shared index pattern. Depth is
// tested but not written, so solid things hide particles while particles don't cut into one
// another.
void GlRenderBackend::DrawParticles(const FramePacket& p, const ParticleDraw& d) {
  if (d.material == nullptr || d.quadCount == 0) return;
  const Material& m = *d.material;
  const Shader& shader = m.shader();
  Program& particles = programs().particles;
  particles.Use();
  const Vector2 scale = m.mainTextureScale(), offset = m.mainTextureOffset();
  particles.Set("uMainTexST", Vector4(scale.x, scale.y, offset.x, offset.y));
  particles.Set("uTint", m.HasProperty("_TintColor") ? m.GetColor("_TintColor") : m.color());
  particles.Set("uAdditive", shader.blend == BlendMode::Additive ? 1.0f : 0.0f);
  BindTexture(0, m.mainTexture(), true);
  // A shader marked Opaque is still alpha blended here.
  SetBlend(shader.blend == BlendMode::Opaque ? BlendMode::AlphaBlend : shader.blend);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // The slice is copied to the start of the buffer, so indices counting from 0 fit whatever
  // firstVertex is. Replacing the whole store lets the driver use fresh memory while earlier draws
  // still read the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.quadCount * 4 * sizeof(ParticleVertex)),
               &p.particleVertices[d.firstVertex], GL_STREAM_DRAW);
  ReserveQuadIndices(d.quadCount);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.quadCount * 6), GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  stats_.particles += static_cast<int>(d.quadCount);
  stats_.triangles += static_cast<int>(d.quadCount * 2);
}

// Each pair of vertices is one segment. Lines are depth tested but write no depth, and their
// matrix was sent by SetFrameUniforms.
void GlRenderBackend::DrawLines(const FramePacket& p) {
  lines_.Use();
  SetBlend(BlendMode::AlphaBlend);
  glDepthMask(GL_FALSE);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.lines.size() * sizeof(LineVertex)),
               p.lines.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(p.lines.size()));
  ++stats_.drawCalls;
  stats_.lines += static_cast<int>(p.lines.size() / 2);
}

// Runs one camera: makes missing pixels, streams the matrices, draws the blob or depth map,
// clears, then draws opaque meshes, sky, transparent entries and lines. Opaque meshes come first
// so that their depth can reject what lies behind them. The packet is dropped when there is no
// frame or when its render texture can't be made.
void GlRenderBackend::Submit(const FramePacket& p) {
  if (!ready_ || width_ == 0) return;
  GpuTarget* target = nullptr;
  if (p.target != nullptr) {
    target = TargetOf(*p.target);
    if (target == nullptr) return;
    target->drawn = true;
  }
  MakeNewTextures(p);
  // Kept in a member because the blob and depth passes bind their own framebuffers and then return
  // to this one.
  drawFbo_ = target != nullptr ? target->fbo : ScreenFbo();
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  // A screen camera's viewport in the pixels of what it draws into.
  Rect viewport = p.viewport;
  if (target == nullptr && sceneFbo_ != 0 && drawFbo_ == sceneFbo_) {
    sceneDrawn_ = true;
    // Viewports arrive in frame pixels. With a 1280-wide frame and a 640-wide scene target, sx is
    // 0.5, so a right half with x and width 640 becomes x and width 320.
    const float sx = static_cast<float>(sceneWidth_) / static_cast<float>(width_);
    const float sy = static_cast<float>(sceneHeight_) / static_cast<float>(height_);
    viewport = Rect{viewport.x * sx, viewport.y * sy, viewport.width * sx, viewport.height * sy};
  }
  ++stats_.cameras;
  if (target != nullptr) ++stats_.textureCameras;
  // Every model matrix of the packet, then the shadow casters', in one stream.
  const std::size_t bytes = (p.instances.size() + p.shadowInstances.size()) * sizeof(Matrix4x4);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Growing discards the contents, so it comes before the writes. Taking at least twice the old
  // size keeps it rare.
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
  }
  if (!p.instances.empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(p.instances.size() * sizeof(Matrix4x4)),
                    p.instances.data());
  }
  if (!p.shadowInstances.empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(p.instances.size() * sizeof(Matrix4x4)),
                    static_cast<GLsizeiptr>(p.shadowInstances.size() * sizeof(Matrix4x4)),
                    p.shadowInstances.data());
  }
  const bool blobs = ProfileOf(applied_).blobShadows;
  blobsDrawn_ = false;
  // The map may have failed to be made, and DrawBlobPass reads the first disc, so both are
  // checked.
  if (p.light.shadows && blobs && blobFbo_ != 0 && !p.blobShadows.empty()) {
    DrawBlobPass(p);
    blobsDrawn_ = true;
  }
  SetFrameUniforms(p);
  if (p.light.shadows && !blobs) DrawShadowPass(p);

  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, blobs ? blobTex_ : shadowTex_);
  const GLint vx = static_cast<GLint>(viewport.x), vy = static_cast<GLint>(viewport.y);
  const GLsizei vw = static_cast<GLsizei>(viewport.width);
  const GLsizei vh = static_cast<GLsizei>(viewport.height);
  glViewport(vx, vy, vw, vh);
  // The scissor box keeps the clear inside this camera's viewport, so it doesn't wipe what other
  // cameras drew. Depth writes must be on as well, or the depth buffer wouldn't be cleared.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glDepthMask(GL_TRUE);
  switch (p.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      glClearColor(p.background.r, p.background.g, p.background.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      clearedThisFrame_ = true;
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  // A scissor test left on would also crop the later copies into the frame and the window.
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glFrontFace(GL_CW);  // clockwise front faces, as the meshes wind them
  glCullFace(GL_BACK);

  for (const MeshDraw& d : p.opaque) DrawMesh(p, d, true);
  if (p.drawsSky()) DrawSky(p);
  // Blending depends on order, so meshes and particles share one sequence; kind says which list
  // the index refers to.
  for (const TransparentEntry& e : p.transparentOrder) {
    if (e.kind == TransparentEntry::Kind::Mesh) {
      DrawMesh(p, p.transparent[e.index], false);
    } else {
      DrawParticles(p, p.particles[e.index]);
    }
  }
  if (!p.lines.empty()) DrawLines(p);
  // Restores depth writes and blending, and unbinds the vertex array so that a later element
  // buffer bind can't alter the last one used.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  if (target != nullptr) {
    // Back to the frame: the overlay and the next screen camera draw there.
    drawFbo_ = ScreenFbo();
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  }
}

// Returns a render texture's off-screen target, making it when new or when the size has changed; a
// remade one loses its picture. It can be called while other drawing is under way, so the
// framebuffer and 2D texture bindings are saved and restored. Null means the framebuffer was
// incomplete; the entry is erased, so the next call tries again.
GpuTarget* GlRenderBackend::TargetOf(const Texture2D& texture) {
  GpuTarget& t = targets_[texture.GetInstanceID()];
  if (t.fbo != 0 && t.width == texture.width() && t.height == texture.height()) return &t;
  DestroyTarget(t);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLint previousTexture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  t.width = texture.width();
  t.height = texture.height();
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  const GLint filter = texture.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  const GLint wrap = texture.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    // Transparent black until a camera draws into it. It may be made in the middle of a
    // pass (the overlay sampling it first): the state that pass set is put back.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    // glClear obeys the scissor box and the depth mask, so both are opened to clear the whole
    // target.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scissor == GL_TRUE) glEnable(GL_SCISSOR_TEST);
    glDepthMask(depthWrite);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!ok) {
    Log::Error("GL: can't make the " + std::to_string(t.width) + "x" + std::to_string(t.height) +
               " render texture '" + texture.name() + "'");
    DestroyTarget(t);
    targets_.erase(texture.GetInstanceID());
    return nullptr;
  }
  return &t;
}

// Resetting the struct matters as much as deleting: fbo 0 makes TargetOf build the target again,
// and drawn goes back to false.
void GlRenderBackend::DestroyTarget(GpuTarget& t) {
  if (t.fbo != 0) glDeleteFramebuffers(1, &t.fbo);
  if (t.depth != 0) glDeleteRenderbuffers(1, &t.depth);
  if (t.color != 0) glDeleteTextures(1, &t.color);
  t = GpuTarget{};
}

// Reads a render texture as RGBA bytes, bottom row first, and fails until a camera has drawn into
// it. Alpha is returned as drawn, unlike in ReadPixels. The outputs are filled before the error
// check, so callers must go by the return value.
bool GlRenderBackend::ReadTexturePixels(const RenderTexture& texture, int& width, int& height,
                                        std::vector<uint8_t>& rgba) {
  if (!ready_) return false;
  auto it = targets_.find(texture.GetInstanceID());
  if (it == targets_.end() || !it->second.drawn) return false;
  const GpuTarget& t = it->second;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  rgba.resize(static_cast<std::size_t>(t.width) * t.height * 4);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  width = t.width;
  height = t.height;
  return glGetError() == GL_NO_ERROR;
}

// Repeats TextureOf's conditions for an upload: no entry, no id, or a different version. It uses
// find so that asking doesn't create an entry.
bool GlRenderBackend::NeedsPixels(const Texture2D& texture) const {
  if (texture.pixelsMade() || texture.isRenderTarget()) return false;
  const auto it = textures_.find(texture.GetInstanceID());
  return it == textures_.end() || it->second.id == 0 || it->second.version != texture.version();
}

// Gathers the textures of the packet's sky, mesh and particle materials whose pixels are missing,
// and makes them in one batch before the draws need them. Shadow casters aren't visited, as their
// pass binds no textures.
void GlRenderBackend::MakeNewTextures(const FramePacket& p) {
  pending_.clear();
  const auto add = [this](const Material* m) {
    if (m == nullptr) return;
    for (const auto& t : m->textures()) {
      const Texture2D* texture = t.texture.Get();
      if (texture != nullptr && NeedsPixels(*texture)) pending_.push_back(texture);
    }
  };
  if (p.drawsSky()) add(p.skybox);
  for (const MeshDraw& d : p.opaque) add(d.material);
  for (const MeshDraw& d : p.transparent) add(d.material);
  for (const ParticleDraw& d : p.particles) add(d.material);
  Texture2D::MakePixelsInParallel(pending_);
}

// The 3D view is scaled up first, so the interface is drawn over it at full size. Missing pixels
// are made in one batch, and the pass gets TextureOf as its way to turn a texture into a GL name.
void GlRenderBackend::SubmitOverlay(const UiBatch& batch) {
  if (!ready_ || width_ == 0) return;
  ResolveScene();
  pending_.clear();
  for (const UiDrawCommand& c : batch.commands) {
    if (c.texture != nullptr && NeedsPixels(*c.texture)) pending_.push_back(c.texture);
  }
  Texture2D::MakePixelsInParallel(pending_);
  const int calls =
      ui_.Draw(batch, width_, height_, [this](const Texture2D* t) { return TextureOf(t, true); });
  stats_.drawCalls += calls;
  stats_.overlayDrawCalls += calls;
  stats_.triangles += static_cast<int>(batch.triangleCount());
}

// Completes the picture. ResolveScene is called again for frames that had no overlay; then
// multisampled colour is resolved, and the result goes to the window unless it was composed there
// already.
void GlRenderBackend::EndFrame() {
  if (!ready_ || width_ == 0) return;
  ResolveScene();
  if (samples_ > 1) {
    // Multisampled colour is first reduced to one sample per pixel in the resolve target, which
    // both the window copy and ReadPixels read.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  if (hasDefaultFramebuffer_ && !ComposesInWindow()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  frameDone_ = true;
  composedInWindow_ = ComposesInWindow();
  ++frames_;
  if (frame_ % 120 == 0) Evict();
}

// Runs before the frame's draws. Both maps are searched because the queue doesn't record which
// kind of copy an ID had.
void GlRenderBackend::FreeDeadTextures() {
  for (int id : deadTextures_) {
    if (auto t = targets_.find(id); t != targets_.end()) {
      DestroyTarget(t->second);
      targets_.erase(t);
    }
    if (auto t = textures_.find(id); t != textures_.end()) {
      glDeleteTextures(1, &t->second.id);
      textures_.erase(t);
    }
  }
  deadTextures_.clear();
}

// Frees copies unused for more than 300 frames. EndFrame calls it every 120 frames, so a mesh last
// drawn in frame 100 survives frame 360, being 260 frames old, and goes at 480. erase returns the
// next iterator, so just the other branch advances. A copy needed again is uploaded anew.
void GlRenderBackend::Evict() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Returns the finished frame as opaque RGBA, bottom row first. It works from EndFrame until the
// next BeginFrame, which resets frameDone_.
bool GlRenderBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  if (!ready_ || !frameDone_ || width_ == 0) return false;
  // A frame put together in the window is read from its back buffer, which holds it until
  // the window shows it.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, composedInWindow_ ? 0 : resolveFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
  // A desktop window's buffer is usually kept as BGRA: read it as it is and swap the channels
  // here, in the same pass that makes alpha opaque, rather than have the driver convert.
  const bool bgra = composedInWindow_ && options_.flavour == GlFlavour::Desktop33;
  glReadPixels(0, 0, width_, height_, bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Our target has alpha from blending; what the window shows is opaque.
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    if (bgra) std::swap(rgba[i], rgba[i + 2]);
    rgba[i + 3] = 255;
  }
  width = width_;
  height = height_;
  return glGetError() == GL_NO_ERROR;
}

}  // namespace

// Makes no GL calls; Init must run with a current context before anything can be drawn.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(GlBackendOptions options) {
  return std::make_unique<GlRenderBackend>(options);
}

}  // namespace engine

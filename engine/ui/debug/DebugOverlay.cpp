/*
 * Runs Dear ImGui inside the engine's own frame, with the engine supplying input and doing the
 * drawing. LateUpdate records the frame time, feeds input to ImGui and builds the panels;
 * BuildOverlay later turns the finished draw data into a UiBatch. framePending_ links the two, so
 * geometry is handed over only when the latest update built it. The panels share selection_, set
 * in the hierarchy and read by the inspector. ImGui's y runs down and the engine's runs up, so
 * pointer, vertices, clip rectangles and font rows are all flipped on the way through.
 */
#include "engine/ui/debug/DebugOverlay.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Profiler.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/DebugPanels.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
constexpr std::size_t kFrameHistory = 240;  // four seconds at 60 frames per second
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}  // namespace

// Defined here so that the header needs no ImGui types. The destructor allows for a context that
// was never created, as when the overlay was never shown.
struct DebugOverlay::Context {
  ImGuiContext* imgui = nullptr;
  ~Context() {
    if (imgui != nullptr) ImGui::DestroyContext(imgui);
  }
};

DebugOverlay::DebugOverlay(Scene& scene) : scene_(scene), context_(std::make_unique<Context>()) {
  world_ = &scene.GetOrAddSystem<RenderWorld>();
  world_->AddOverlay(*this, kOverlayOrder);
  scene.GetOrAddSystem<InputSystem>();
  // The ring has its full size from the start, and the zeros in unfilled slots add nothing to the
  // sum taken in StatsPanel.
  frameTimes_.assign(kFrameHistory, 0.0f);
}

// Defaulted here because destroying the unique_ptr members needs the complete Context and
// Texture2D types.
DebugOverlay::~DebugOverlay() = default;

// Detaches from the render world and clears the pointer, which makes a second call harmless and
// lets StatsPanel skip the render counts.
void DebugOverlay::SceneClosing() {
  if (world_ != nullptr) world_->RemoveOverlay(*this);
  world_ = nullptr;
  selection_.Reset();
}

// Creates the ImGui context on first use and rebuilds the font atlas whenever the scale changes.
// Must run before NewFrame, because the atlas may not change during a frame. A screen 1440 high
// gives scale 1.5 and a font of round(22.5) = 23 pixels.
void DebugOverlay::EnsureContext() {
  // The font follows the screen: 15 pixels on a 960-pixel-high window, more on larger ones.
  const float scale = std::max(1.0f, static_cast<float>(Screen::height()) / 960.0f);
  // fontScaleBuilt_ starts at 0 and scale is at least 1, so the first call always goes on to
  // build.
  if (context_->imgui != nullptr && scale == fontScaleBuilt_) return;
  if (context_->imgui == nullptr) {
    context_->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the program
    io.BackendPlatformName = "stackbridge-input";
    io.BackendRendererName = "stackbridge-overlay";
    // KeyMap tells ImGui which KeysDown slot holds each key it knows. LateUpdate fills KeysDown by
    // KeyCode value, so the entries here must be KeyCode values too.
    io.KeyMap[ImGuiKey_Tab] = static_cast<int>(KeyCode::Tab);
    io.KeyMap[ImGuiKey_LeftArrow] = static_cast<int>(KeyCode::LeftArrow);
    io.KeyMap[ImGuiKey_RightArrow] = static_cast<int>(KeyCode::RightArrow);
    io.KeyMap[ImGuiKey_UpArrow] = static_cast<int>(KeyCode::UpArrow);
    io.KeyMap[ImGuiKey_DownArrow] = static_cast<int>(KeyCode::DownArrow);
    io.KeyMap[ImGuiKey_Home] = static_cast<int>(KeyCode::Home);
    io.KeyMap[ImGuiKey_End] = static_cast<int>(KeyCode::End);
    io.KeyMap[ImGuiKey_Delete] = static_cast<int>(KeyCode::Delete);
    io.KeyMap[ImGuiKey_Backspace] = static_cast<int>(KeyCode::Backspace);
    io.KeyMap[ImGuiKey_Enter] = static_cast<int>(KeyCode::Return);
    io.KeyMap[ImGuiKey_Escape] = static_cast<int>(KeyCode::Escape);
    io.KeyMap[ImGuiKey_A] = static_cast<int>(KeyCode::A);
    io.KeyMap[ImGuiKey_C] = static_cast<int>(KeyCode::C);
    io.KeyMap[ImGuiKey_V] = static_cast<int>(KeyCode::V);
    io.KeyMap[ImGuiKey_X] = static_cast<int>(KeyCode::X);
    io.KeyMap[ImGuiKey_Z] = static_cast<int>(KeyCode::Z);
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6.0f;
    ImGui::GetStyle().Alpha = 0.95f;
  }
  ImGui::SetCurrentContext(context_->imgui);
  ImGuiIO& io = ImGui::GetIO();
  // Drops the font of the previous scale, otherwise the new one would be added beside it and the
  // old one would stay the default.
  io.Fonts->Clear();
  // Without the font file ImGui's built-in font is used, which is drawn for 13 pixels, hence the
  // smaller base size.
  if (std::filesystem::exists(kFontFile)) {
    io.Fonts->AddFontFromFileTTF(kFontFile, std::round(15.0f * scale));
  } else {
    ImFontConfig config;
    config.SizePixels = std::round(13.0f * scale);
    io.Fonts->AddFontDefault(&config);
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // The pixels stay the atlas's property, so they are copied into a buffer of our own for the
  // texture.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  // Texture2D rows run bottom-up: flip, and flip v when drawing.
  std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // Row y lands in row h - 1 - y: with h = 64, row 0 goes to row 63.
    std::copy_n(pixels + static_cast<std::ptrdiff_t>(y) * w * 4, static_cast<std::size_t>(w) * 4,
                rgba.data() + static_cast<std::ptrdiff_t>(h - 1 - y) * w * 4);
  }
  fontTexture_ = std::make_unique<Texture2D>(w, h, "DebugOverlayFont");
  fontTexture_->SetPixels(w, h, std::move(rgba));
  fontTexture_->filterMode = FilterMode::Bilinear;
  fontTexture_->mipmaps = false;
  fontTexture_->wrapMode = TextureWrapMode::Clamp;
  // ImGui hands this pointer back in each draw command that uses the font, and BuildOverlay casts
  // it to a Texture2D again. The texture must therefore outlive the draw data that refers to it.
  io.Fonts->SetTexID(static_cast<ImTextureID>(fontTexture_.get()));
  fontScaleBuilt_ = scale;
}

void DebugOverlay::LateUpdate(float /*deltaTime*/) {
  // Recorded before the visibility test, so the graph already has a history when the overlay is
  // opened. Unscaled time keeps slow motion or a paused game from distorting it.
  frameTimes_[frameCursor_] = Time::unscaledDeltaTime() * 1000.0f;
  // After the step the cursor stands on the oldest entry, which is the next to be overwritten.
  frameCursor_ = (frameCursor_ + 1) % frameTimes_.size();
  framesSeen_ = std::min(framesSeen_ + 1, frameTimes_.size());
  if (Input::GetKeyDown(KeyCode::F1)) visible_ = !visible_;
  // Set again only after Render, so a hidden overlay hands over no geometry from an earlier frame.
  framePending_ = false;
  if (!visible_) return;
  EnsureContext();
  ImGui::SetCurrentContext(context_->imgui);
  ImGuiIO& io = ImGui::GetIO();
  const float sw = static_cast<float>(std::max(1, Screen::width()));
  const float sh = static_cast<float>(std::max(1, Screen::height()));
  io.DisplaySize = ImVec2(sw, sh);
  // ImGui requires a time step above zero, and the first frame or a stopped clock could give 0.
  io.DeltaTime = std::max(1e-4f, Time::unscaledDeltaTime());
  // Touch 0 is the mouse; ImGui's y runs down.
  bool down = false;
  for (const Touch& t : Input::touches()) {
    if (t.fingerId == 0 && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
      down = true;
    }
  }
  const Vector2 pointer = Input::mousePosition();
  // On a screen 960 high, a pointer at y = 100 from the bottom is at 860 from the top.
  io.MousePos = ImVec2(pointer.x, sh - pointer.y);
  io.MouseDown[0] = down;
  // KeysDown has 512 entries, so the second test keeps the index inside the array however many key
  // codes there are.
  for (int k = 0; k < static_cast<int>(KeyCode::Count) && k < 512; ++k) {
    io.KeysDown[k] = Input::GetKey(static_cast<KeyCode>(k));
  }
  io.KeyCtrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  io.KeyShift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  io.KeyAlt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
  if (!Input::inputString().empty()) io.AddInputCharactersUTF8(Input::inputString().c_str());
  ImGui::NewFrame();
  BuildPanels();
  ImGui::Render();
  framePending_ = true;
}

namespace {
// The overlay's side of DebugUi: each call is the matching ImGui widget.
class ImGuiDebugUi : public DebugUi {
 public:
  // The group makes label and buttons one item for the layout. Each BeginRow needs its EndRow, as
  // ImGui expects groups to be closed before the window ends.
  void BeginRow(const std::string& label) override {
    ImGui::BeginGroup();
    ImGui::TextUnformatted(label.c_str());
  }
  void EndRow() override { ImGui::EndGroup(); }
  bool Button(const std::string& caption, const Color& textColor) override {
    // Puts the button to the right of the label or of the button before it, instead of on a new
    // line.
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text,
                          ImVec4(textColor.r, textColor.g, textColor.b, textColor.a));
    const bool pressed = ImGui::Button(caption.c_str());
    ImGui::PopStyleColor();
    return pressed;
  }
  void Text(const std::string& text) override { ImGui::TextUnformatted(text.c_str()); }
};
}  // namespace

namespace {
// A phone-shaped window (540 x 960) has no room for panels side by side: there the stats take
// the whole width and every other panel starts collapsed, its title bar in a column under
// them, `slot` bars down.
bool NarrowDisplay() { return ImGui::GetIO().DisplaySize.x < 720.0f; }
// Applies to the next window begun, so call it directly before Begin. FirstUseEver makes these
// mere starting values: a panel that was moved or opened stays so. With a height of 960 and bars
// of 25, slot 2 starts at 432 + 50 = 482.
void PlaceCollapsed(int slot) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float bar = ImGui::GetFrameHeight() + 6.0f;
  ImGui::SetNextWindowCollapsed(true, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowPos(ImVec2(8, display.y * 0.45f + bar * static_cast<float>(slot)),
                          ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(display.x - 16, display.y * 0.4f), ImGuiCond_FirstUseEver);
}
}  // namespace

// Must run between NewFrame and Render. The hierarchy comes before the inspector, so a click on a
// node shows its object in the same frame.
void DebugOverlay::BuildPanels() {
  StatsPanel();
  HierarchyPanel();
  InspectorPanel();
  ImGuiDebugUi ui;
  // A copy: a panel's callback may add or remove panels.
  const auto panels = DebugPanels::panels();
  // Slots 0 and 1 belong to the hierarchy and the inspector.
  int slot = 2;
  for (const auto& panel : panels) {
    if (NarrowDisplay()) PlaceCollapsed(slot++);
    // Begin returns false for a collapsed window, whose content can be skipped, but End is due in
    // either case. The other panels keep the same rule.
    if (ImGui::Begin(panel.name.c_str())) panel.draw(ui);
    ImGui::End();
  }
}

void DebugOverlay::StatsPanel() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(NarrowDisplay() ? display.x - 16 : display.x * 0.48f, 0),
                           ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Stats (F1)")) {
    ImGui::End();
    return;
  }
  float sum = 0.0f, worst = 0.0f;
  for (float t : frameTimes_) {
    sum += t;
    worst = std::max(worst, t);
  }
  // Divides by the entries filled so far, not by the ring's size: after frames of 10, 20 and 30 ms
  // the average is 60 / 3 = 20 ms, or 50 fps. The lower bound of 1 avoids dividing by zero.
  const float avg = sum / static_cast<float>(std::max<std::size_t>(1, framesSeen_));
  ImGui::Text("Frame %.2f ms (%.0f fps), worst %.2f ms", avg, avg > 0 ? 1000.0f / avg : 0.0f,
              worst);
  // The cursor is passed as the offset of the first value, so the plot runs from oldest to newest.
  // The scale reaches at least 33.4 ms and grows with the worst frame, which keeps spikes inside
  // the graph.
  ImGui::PlotLines("##frames", frameTimes_.data(), static_cast<int>(frameTimes_.size()),
                   static_cast<int>(frameCursor_), "0 to 33 ms", 0.0f, std::max(33.4f, worst),
                   ImVec2(-1, 50 * fontScaleBuilt_));
  ImGui::Text("Frame %llu, game time %.2f s, time scale %.2f",
              static_cast<unsigned long long>(Time::frameCount()), Time::timeAsDouble(),
              Time::timeScale());
  ImGui::Separator();
  ImGui::Text("Scene objects %zu, live engine objects %zu", scene_.objectCount(),
              detail::LiveObjectCount());
  if (world_ != nullptr) {
    const FrameStats& f = world_->lastFrameStats();
    ImGui::Text("Draw calls %d (shadow %d, interface %d)", f.drawCalls, f.shadowDrawCalls,
                f.overlayDrawCalls);
    ImGui::Text("Triangles %d, instances %d, particles %d", f.triangles, f.instances, f.particles);
    ImGui::Text("Cameras %d, renderers %zu", f.cameras, world_->renderers().size());
  }
  // GetSystem rather than GetOrAddSystem: looking at the statistics must not add an interface
  // system to a scene without one.
  if (const auto* ui = scene_.GetSystem<UiSystem>()) {
    const UiSystem::Stats& u = ui->lastStats();
    ImGui::Text("Interface: %d canvases, %d graphics, %d rebuilt", u.canvases, u.graphicsDrawn,
                u.meshesRebuilt);
  }
  const GlyphAtlas& atlas = GlyphAtlas::Instance();
  ImGui::Text("Glyph atlas: %zu glyphs on %d pages", atlas.glyphCount(), atlas.pageCount());
  const std::vector<ProfileSample> samples = Profiler::Snapshot();
  if (!samples.empty() && ImGui::CollapsingHeader("Profiler")) {
    for (const ProfileSample& p : samples) {
      ImGui::Text("%-28s %8.3f ms  %lld calls", p.name.c_str(),
                  static_cast<double>(p.totalNs) / 1e6, static_cast<long long>(p.calls));
    }
  }
  ImGui::End();
}

// Draws one object and, if its node is open, its children by recursion; closed branches are not
// visited. The instance id identifies the node, so objects with equal names stay apart and a
// renamed object keeps its open state.
void DebugOverlay::HierarchyNode(GameObject& go) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (go.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selection_.Get() == &go) flags |= ImGuiTreeNodeFlags_Selected;
  if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
  const bool open =
      ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<intptr_t>(go.GetInstanceID())), flags,
                        "%s", go.name().c_str());
  // Must test the same condition as the push above, or ImGui's style stack goes out of balance.
  if (!go.activeInHierarchy()) ImGui::PopStyleColor();
  if (ImGui::IsItemClicked()) selection_ = &go;
  if (open) {
    for (Transform* child : go.transform().children()) HierarchyNode(child->gameObject());
    // TreePop is due only when TreeNodeEx returned true, and that includes leaves.
    ImGui::TreePop();
  }
}

void DebugOverlay::HierarchyPanel() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  if (NarrowDisplay()) {
    PlaceCollapsed(0);
  } else {
    ImGui::SetNextWindowPos(ImVec2(8, display.y * 0.3f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(display.x * 0.48f, display.y * 0.4f), ImGuiCond_FirstUseEver);
  }
  if (ImGui::Begin("Hierarchy")) {
    for (GameObject* root : scene_.rootGameObjects()) HierarchyNode(*root);
  }
  ImGui::End();
}

namespace {

// One reflected field, edited through its JSON form (the field's own reader validates).
void FieldEditor(const FieldInfo& f, void* object) {
  // The widget works on a local copy taken from the written JSON. Only when it reports a change is
  // a new value put in `out` and passed to the field's reader, so merely showing a field never
  // writes to it.
  WriteContext wctx;
  Json j;
  try {
    f.write(object, j, wctx);
  } catch (const std::exception& e) {
    // A writer that throws costs only this field: its message stands in place of the editor and
    // the remaining fields are still drawn.
    ImGui::TextDisabled("%s: %s", f.name.c_str(), e.what());
    return;
  }
  const char* label = f.name.c_str();
  bool changed = false;
  Json out;
  switch (f.kind) {
    case FieldKind::Bool: {
      // The type test comes first because get would throw on JSON of another type; such a value
      // shows as the default. The scalar cases below do the same.
      bool v = j.is_boolean() && j.get<bool>();
      if ((changed = ImGui::Checkbox(label, &v))) out = v;
      break;
    }
    case FieldKind::Int:
    // Enums are edited as their plain number, without value names.
    case FieldKind::Enum: {
      int64_t v = j.is_number() ? j.get<int64_t>() : 0;
      if ((changed = ImGui::InputScalar(label, ImGuiDataType_S64, &v))) out = v;
      break;
    }
    case FieldKind::Float: {
      float v = j.is_number() ? j.get<float>() : 0.0f;
      if ((changed = ImGui::DragFloat(label, &v, 0.01f))) out = v;
      break;
    }
    case FieldKind::String: {
      std::string v = j.is_string() ? j.get<std::string>() : std::string();
      if ((changed = ImGui::InputText(label, &v))) out = v;
      break;
    }
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Vector4: {
      const int n = f.kind == FieldKind::Vector2 ? 2 : (f.kind == FieldKind::Vector3 ? 3 : 4);
      float v[4] = {0, 0, 0, 0};
      const char* keys[] = {"x", "y", "z", "w"};
      // Components are read by key but handed back as an array: a Vector2 arrives as x 3, y 4 and
      // returns as [3, 4]. Only the first n entries of v are used.
      for (int i = 0; i < n; ++i) v[i] = j.value(keys[i], 0.0f);
      changed =
          n == 2 ? ImGui::DragFloat2(label, v, 0.1f)
                 : (n == 3 ? ImGui::DragFloat3(label, v, 0.1f) : ImGui::DragFloat4(label, v, 0.1f));
      if (changed) out = Json(std::vector<float>(v, v + n));
      break;
    }
    case FieldKind::Color: {
      float v[4] = {j.value("r", 0.0f), j.value("g", 0.0f), j.value("b", 0.0f), j.value("a", 1.0f)};
      if ((changed = ImGui::ColorEdit4(label, v))) out = Json(std::vector<float>(v, v + 4));
      break;
    }
    case FieldKind::Quaternion: {
      const Quaternion q(j.value("w", 1.0f), j.value("x", 0.0f), j.value("y", 0.0f),
                         j.value("z", 0.0f));
      // Shown as Euler angles, since the four components are hard to edit by hand. An edit goes
      // back as an array of three angles, not as a quaternion.
      Vector3 e = Quat::ToEuler(q);
      float v[3] = {e.x, e.y, e.z};
      if ((changed = ImGui::DragFloat3(label, v, 0.5f))) out = Json(std::vector<float>(v, v + 3));
      break;
    }
    default: {
      // Long values are cut to their first 200 characters.
      const std::string text = j.dump();
      // The precision argument of %.*s must be an int, hence the cast after the cut to 200.
      const int shown = static_cast<int>(std::min<std::size_t>(text.size(), 200));
      ImGui::TextWrapped("%s: %.*s%s", label, shown, text.c_str(), text.size() > 200 ? "..." : "");
      break;
    }
  }
  if (!changed) return;
  ReadContext rctx;
  try {
    f.read(object, out, rctx);
  } catch (const std::exception& e) {
    // A value the reader refuses is logged and the panel carries on.
    Log::Warning(std::string("Inspector: ") + f.name + ": " + e.what());
  }
}

}  // namespace

void DebugOverlay::InspectorPanel() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  if (NarrowDisplay()) {
    PlaceCollapsed(1);
  } else {
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(display.x * 0.5f - 8, display.y * 0.6f),
                             ImGuiCond_FirstUseEver);
  }
  if (!ImGui::Begin("Inspector")) {
    ImGui::End();
    return;
  }
  // Room for the field names beside their editors.
  ImGui::PushItemWidth(ImGui::GetWindowWidth() * 0.5f);
  GameObject* go = selection_.Get();
  if (go == nullptr) {
    ImGui::TextDisabled("Select an object in the hierarchy.");
    // This early return has to undo both the item width and the window, as the normal end does.
    ImGui::PopItemWidth();
    ImGui::End();
    return;
  }
  bool active = go->activeSelf();
  if (ImGui::Checkbox("##active", &active)) go->SetActive(active);
  ImGui::SameLine();
  ImGui::Text("%s  (layer %d, id %d)", go->name().c_str(), go->layer(), go->GetInstanceID());
  Transform& t = go->transform();
  Vector3 p = t.localPosition(), e = t.localEulerAngles(), sc = t.localScale();
  // The widget edits three consecutive floats starting at x, so it relies on Vector3 storing x, y
  // and z side by side. The setters run only on an actual edit.
  if (ImGui::DragFloat3("position", &p.x, 0.05f)) t.SetLocalPosition(p);
  if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t.SetLocalEulerAngles(e);
  if (ImGui::DragFloat3("scale", &sc.x, 0.01f)) t.SetLocalScale(sc);
  int index = 0;
  for (const auto& c : go->components()) {
    const TypeInfo& type = c->type();
    // The index sets apart the widgets of different components, whose labels repeat: "##enabled"
    // occurs for each Behaviour, and two components of one type share a header name.
    ImGui::PushID(index++);
    // Only a Behaviour has an enabled flag; other components get no checkbox.
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b != nullptr) {
      bool enabled = b->enabled();
      if (ImGui::Checkbox("##enabled", &enabled)) b->SetEnabled(enabled);
      ImGui::SameLine();
    }
    if (ImGui::CollapsingHeader(type.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      if (!type.fieldsBuilt) {
        ImGui::TextDisabled(type.hasReflect ? "(not registered)" : "(no reflected fields)");
      } else if (type.fromObject != nullptr) {
        // The fields work on an untyped pointer, so the type's own conversion supplies the address
        // they expect instead of the component pointer itself.
        void* object = type.fromObject(c.get());
        for (const FieldInfo& f : type.fields) FieldEditor(f, object);
      }
    }
    ImGui::PopID();
  }
  ImGui::PopItemWidth();
  ImGui::End();
}

// Appends to the batch and leaves what is already in it alone. Positions are scaled from the
// display size the panels were built for to the size asked for here, so the two may differ.
void DebugOverlay::BuildOverlay(int width, int height, UiBatch& out) {
  if (!visible_ || !framePending_ || context_->imgui == nullptr) return;
  ImGui::SetCurrentContext(context_->imgui);
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr || !data->Valid) return;
  const float dh = std::max(1.0f, data->DisplaySize.y);
  const float sx = static_cast<float>(width) / std::max(1.0f, data->DisplaySize.x);
  const float sy = static_cast<float>(height) / dh;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    // ImGui's indices count from the start of their own list. With 100 vertices already in the
    // batch, index 3 becomes 103, plus the command's vertex offset.
    const auto base = static_cast<uint32_t>(out.vertices.size());
    for (const ImDrawVert& v : list->VtxBuffer) {
      const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
      // v is flipped because EnsureContext stored the font's rows bottom-up.
      out.vertices.push_back({{v.pos.x * sx, (dh - v.pos.y) * sy},
                              {v.uv.x, 1.0f - v.uv.y},
                              Color(c.x, c.y, c.z, c.w)});
    }
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // Callback commands carry no triangles for the batch, and empty ones would only add useless
      // draws.
      if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
      // ClipRect holds left, top, right, bottom with y down, so its bottom (w) gives the lower
      // edge. For dh = 960 and sy = 1, top 100 and bottom 300 become 660 to 860.
      const Rect clip = Rect::MinMaxRect(cmd.ClipRect.x * sx, (dh - cmd.ClipRect.w) * sy,
                                         cmd.ClipRect.z * sx, (dh - cmd.ClipRect.y) * sy);
      const auto first = static_cast<uint32_t>(out.indices.size());
      for (unsigned k = 0; k < cmd.ElemCount; ++k) {
        out.indices.push_back(base + cmd.VtxOffset +
                              list->IdxBuffer[static_cast<int>(cmd.IdxOffset + k)]);
      }
      out.commands.push_back(
          {static_cast<const Texture2D*>(cmd.TextureId), clip, first, cmd.ElemCount});
    }
  }
}

}  // namespace engine

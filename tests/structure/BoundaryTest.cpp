// The source tree's boundaries, read from the files themselves: every #include of engine/,
// game/ and app/ is checked against the libraries the CMake files declare.
//
//   - game/ and app/ never include an engine back-end folder (gl/, bullet/, recast/, openal/,
//     sdl/, debug/) nor a library header that only a back end may use (SDL, GL, Bullet,
//     Recast/Detour, OpenAL, FreeType, ImGui, stb): only the exceptions named below.
//   - A file of a game library includes only game and engine headers of libraries it links
//     (directly, or through their PUBLIC links), and the game libraries link one way along
//     kGameFloors: a floor never links a higher one.
//   - An engine module includes only modules it links, and never game/ or app/.
//
// A failure names the file, the line and the include.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game's libraries, lowest floor first.
const std::vector<std::string> kGameFloors = {"game_foundation", "game_services", "game_meta",
                                              "game_race",       "game_ui",       "game_scene"};

// Engine folders that hold a back end: only their own module (and the exceptions) include them.
const std::vector<std::string> kBackEndFolders = {"gl",     "bullet", "recast",
                                                  "openal", "sdl",    "debug"};

// Headers of the libraries behind the back ends (the start of the <...> path).
const std::vector<std::string> kBackEndLibraries = {
    "SDL",         "GL/",       "epoxy/", "btBullet", "BulletCollision/", "BulletDynamics/",
    "LinearMath/", "Recast",    "Detour", "AL/",      "ft2build",         "freetype",
    "imgui",       "backends/", "stb_"};

// The program is where back ends are created and chosen; these are the only includes of
// them outside the engine.
struct Exception {
  const char* file;
  const char* include;
  const char* why;
};
// Both strings are compared whole in IsException, so an exception covers one include in one file.
// app/Cli.cpp may include GlRenderBackend.h, while the same include in app/Main.cpp is still
// reported, as one of the fixture cases below checks.
const std::vector<Exception> kExceptions = {
    {"app/Cli.cpp", "engine/render/gl/GlRenderBackend.h",
     "the program creates the GL render back end for its window"},
    {"app/UiDemo.cpp", "engine/ui/debug/DebugOverlay.h",
     "the interface demo puts the developer overlay in its scene"},
};

// One include directive as written. The line counts from 1, and angled tells the <...> form from
// the quoted one, because the checks treat the two forms differently.
struct Include {
  int line = 0;
  bool angled = false;
  std::string path;
};

struct Violation {
  std::string file;
  int line = 0;
  std::string what;
};

// Gives one "file:line: what" line per violation, in the order found. An empty list gives "",
// which the fixture tests rely on when they compare the whole output.
std::string Format(const std::vector<Violation>& found) {
  std::ostringstream out;
  for (const Violation& v : found) out << v.file << ":" << v.line << ": " << v.what << "\n";
  return out.str();
}

// A file that cannot be opened reads as "", the same as an empty one, so callers see no includes
// and no CMake calls in it rather than an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Scans the text line by line without preprocessing, so an include inside an inactive #if branch
// counts as well. A line starting with // is passed over because its first non-blank character is
// not '#'.
std::vector<Include> ReadIncludes(const fs::path& path) {
  std::vector<Include> out;
  std::istringstream in(ReadFile(path));
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') continue;
    // Blanks may stand between '#' and the word, so "#  include" is recognised too.
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
    i = line.find_first_not_of(" \t", i + 7);
    // Drops directives whose target is not spelled out, such as an include of a macro, and also
    // #include_next, where the character after the seven letters is '_'.
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) continue;
    const size_t end = line.find(line[i] == '<' ? '>' : '"', i + 1);
    if (end == std::string::npos) continue;
    // For `#include "a/b.h"` the opening quote is at 9 and the closing one at 15, so the path is
    // the 5 characters from 10: a/b.h. Anything after the closing mark, such as a comment or a
    // carriage return, is left out.
    out.push_back({number, line[i] == '<', line.substr(i + 1, end - i - 1)});
  }
  return out;
}

// The files of a folder (relative to the root, '/'-separated), sources and headers only.
std::vector<std::string> SourceFiles(const fs::path& root, const std::string& folder) {
  std::vector<std::string> out;
  // A missing folder gives an empty list; without this test the directory iterator would throw.
  if (!fs::is_directory(root / folder)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
      out.push_back(fs::relative(entry.path(), root).generic_string());
    }
  }
  // Directory iteration has no fixed order, so sorting keeps the failure messages the same from
  // run to run and between machines.
  std::sort(out.begin(), out.end());
  return out;
}

// A string shorter than the prefix compares unequal, so no length check is needed first.
bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// engine/<module>/... -> module; "" for anything else.
std::string EngineModule(const std::string& path) {
  if (!StartsWith(path, "engine/")) return "";
  // 7 is the length of "engine/". In "engine/render/gl/X.h" the next slash is at 13, which gives
  // the 6 characters "render". A file directly in engine/ has no second slash and so belongs to no
  // module.
  const size_t end = path.find('/', 7);
  return end == std::string::npos ? "" : path.substr(7, end - 7);
}

// The back-end folder an engine path goes through, or "".
std::string BackEndFolder(const std::string& path) {
  if (EngineModule(path).empty()) return "";
  std::istringstream parts(path);
  std::string part;
  // Compares whole path parts at any depth, so "engine/ui/debug/X.h" gives "debug", while a folder
  // whose name merely begins with "gl" does not match.
  while (std::getline(parts, part, '/')) {
    if (std::find(kBackEndFolders.begin(), kBackEndFolders.end(), part) != kBackEndFolders.end())
      return part;
  }
  return "";
}

// The entries are prefixes: "SDL" covers both <SDL.h> and <SDL2/SDL.h>, whereas "GL/" needs the
// slash and so matches only headers in that folder.
bool IsBackEndLibrary(const std::string& path) {
  return std::any_of(kBackEndLibraries.begin(), kBackEndLibraries.end(),
                     [&](const std::string& lib) { return StartsWith(path, lib); });
}

// What the CMake files say about one library.
struct Library {
  // These are passed on to whoever links this library; Reach follows them through any number of
  // steps.
  std::set<std::string> publicLinks;
  // These count only for the library's own files. Reach adds them for the library it starts from
  // and for no other.
  std::set<std::string> privateLinks;
  std::vector<std::string> sources;  // relative to the CMakeLists.txt
  fs::path dir;                      // of its CMakeLists.txt, relative to the root
};

// The calls `command(...)` of a CMake file, comments removed, as lists of words.
std::vector<std::vector<std::string>> CMakeCalls(const std::string& text,
                                                 const std::string& command) {
  // Each line is cut at its first '#' before the search, so a commented-out call is not taken for
  // a real one. The newline is put back to keep the words of neighbouring lines apart.
  std::string clean;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) clean += line.substr(0, line.find('#')) + "\n";
  std::vector<std::vector<std::string>> out;
  for (size_t at = clean.find(command); at != std::string::npos; at = clean.find(command, at + 1)) {
    // The name must not be the tail of a longer identifier: "my_add_library(" contains the command
    // but is refused because '_' comes before it.
    const bool wordStart = at == 0 || !(std::isalnum(static_cast<unsigned char>(clean[at - 1])) ||
                                        clean[at - 1] == '_');
    size_t open = at + command.size();
    while (open < clean.size() && std::isspace(static_cast<unsigned char>(clean[open]))) ++open;
    // Blanks are allowed before the parenthesis, but any other character means a longer name or a
    // mere mention of the command, so the search moves on.
    if (!wordStart || open >= clean.size() || clean[open] != '(') continue;
    // The call ends at the first ')', so its arguments must not contain parentheses themselves.
    // "add_library(engine_core STATIC Core.cpp)" gives the words engine_core, STATIC and Core.cpp.
    const size_t close = clean.find(')', open);
    // With no ')' left in the text, no later call can be complete either, so the search ends.
    if (close == std::string::npos) break;
    std::istringstream words(clean.substr(open + 1, close - open - 1));
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    // Calls without arguments are dropped, which is what lets ReadLibraries use args[0] unchecked.
    if (!args.empty()) out.push_back(args);
  }
  return out;
}

// Libraries named `prefix*` declared in the CMakeLists.txt files under `folder`.
std::map<std::string, Library> ReadLibraries(const fs::path& root, const std::string& folder,
                                             const std::string& prefix) {
  std::map<std::string, Library> libs;
  // The folder must exist: unlike SourceFiles, this has no test before the iterator, which throws
  // on a missing directory.
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    if (entry.path().filename() != "CMakeLists.txt") continue;
    const std::string text = ReadFile(entry.path());
    const fs::path dir = fs::relative(entry.path().parent_path(), root);
    for (const auto& args : CMakeCalls(text, "add_library")) {
      if (!StartsWith(args[0], prefix)) continue;
      Library& lib = libs[args[0]];
      lib.dir = dir;
      for (size_t i = 1; i < args.size(); ++i) {
        // Words such as STATIC are passed over because only names ending in .cpp are kept. A
        // header listed here therefore does not tie its folder to the library.
        if (args[i].ends_with(".cpp")) lib.sources.push_back(args[i]);
      }
    }
    for (const auto& args : CMakeCalls(text, "target_link_libraries")) {
      if (!StartsWith(args[0], prefix)) continue;
      // Uses the entry made by add_library or creates one, and adds to its sets. Several calls for
      // one library thus add up, which the fixture uses when it appends a second call for
      // game_services.
      Library& lib = libs[args[0]];
      // Links written before any keyword count as public. A keyword then holds until the next one:
      // "PUBLIC engine_core PRIVATE sb::bullet" stores engine_core as public and leaves out
      // sb::bullet, which has neither of the two prefixes.
      bool isPublic = true;
      for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "PUBLIC" || args[i] == "INTERFACE")
          isPublic = true;
        else if (args[i] == "PRIVATE")
          isPublic = false;
        else if (StartsWith(args[i], "engine_") || StartsWith(args[i], "game_"))
          (isPublic ? lib.publicLinks : lib.privateLinks).insert(args[i]);
      }
    }
  }
  return libs;
}

// A library and what it reaches: its own links, and theirs through PUBLIC links.
std::set<std::string> Reach(const std::map<std::string, Library>& libs, const std::string& name) {
  // The library itself is in the set from the start, so includes between its own files pass
  // without a special case.
  std::set<std::string> reach = {name};
  std::vector<std::string> todo;
  if (auto it = libs.find(name); it != libs.end()) {
    todo.insert(todo.end(), it->second.publicLinks.begin(), it->second.publicLinks.end());
    // Private links are added only here, for the starting library. The loop below follows public
    // links alone, so the private links of a linked library stay out of reach.
    todo.insert(todo.end(), it->second.privateLinks.begin(), it->second.privateLinks.end());
  }
  while (!todo.empty()) {
    const std::string next = todo.back();
    todo.pop_back();
    // A library already reached is not expanded again. This also ends the loop if libraries link
    // each other in a circle.
    if (!reach.insert(next).second) continue;
    // A linked name with no declaration still counts as reached; it just leads no further.
    if (auto it = libs.find(next); it != libs.end()) {
      todo.insert(todo.end(), it->second.publicLinks.begin(), it->second.publicLinks.end());
    }
  }
  return reach;
}

// The checks, over the tree at `root`.
class Boundaries {
 public:
  // The CMake files are read once, here, so a tree must have its final CMake files before the
  // object is built. The source files are read later, when a check runs.
  explicit Boundaries(fs::path root) : root_(std::move(root)) {
    libs_ = ReadLibraries(root_, "engine", "engine_");
    const auto game = ReadLibraries(root_, "game", "game_");
    // The two maps cannot clash, since one holds only names starting with engine_ and the other
    // only names starting with game_.
    libs_.insert(game.begin(), game.end());
    // A game folder belongs to the library that builds its .cpp files.
    for (const auto& [name, lib] : game) {
      for (const std::string& src : lib.sources) {
        const std::string path = (lib.dir / src).generic_string();
        // With dir "game" and source "round/Round.cpp" the key is "game/round". The match is on
        // the exact folder, so a subfolder needs a .cpp file of its own in some library to be
        // known.
        gameFolderLib_[path.substr(0, path.rfind('/'))] = name;
      }
    }
  }

  const std::map<std::string, Library>& libraries() const { return libs_; }

  // The engine library or game library a file or include path belongs to, or "".
  std::string LibraryOf(const std::string& path) const {
    // The engine name is built from the path alone and need not be a declared library. Including a
    // module that no CMake file declares is thus reported as a missing link instead of being
    // ignored.
    if (const std::string module = EngineModule(path); !module.empty()) return "engine_" + module;
    // Only the folder is looked up, so headers are placed by the .cpp files built beside them and
    // the path need not exist.
    const auto it = gameFolderLib_.find(path.substr(0, path.rfind('/')));
    return it == gameFolderLib_.end() ? "" : it->second;
  }

  // Looks at includes alone and needs no link information, which is why it can cover app/ as well
  // as game/.
  std::vector<Violation> BackEndsOutsideTheEngine() const {
    std::vector<Violation> found;
    for (const char* folder : {"game", "app"}) {
      for (const std::string& file : SourceFiles(root_, folder)) {
        for (const Include& inc : ReadIncludes(root_ / file)) {
          // Tested first, so that a named exception escapes both rules below.
          if (IsException(file, inc.path)) continue;
          if (inc.angled && IsBackEndLibrary(inc.path)) {
            found.push_back({file, inc.line,
                             "includes the library header <" + inc.path +
                                 ">, which only an engine back end may use"});
          } else if (const std::string folderName = BackEndFolder(inc.path);
                     !inc.angled && !folderName.empty()) {
            found.push_back({file, inc.line,
                             "includes \"" + inc.path + "\" from the engine back-end folder " +
                                 folderName + "/"});
          }
        }
      }
    }
    return found;
  }

  // Finds the library of the including file, then asks for each quoted include whether its library
  // is within Reach. Angled includes are left to the back-end check.
  std::vector<Violation> GameIncludesOutsideItsLinks() const {
    std::vector<Violation> found;
    for (const std::string& file : SourceFiles(root_, "game")) {
      const std::string lib = LibraryOf(file);
      if (lib.empty()) {
        // A header-only folder would slip past the link checks: every folder has a library.
        found.push_back({file, 0, "is in a folder that no game library builds"});
        continue;
      }
      const std::set<std::string> reach = Reach(libs_, lib);
      for (const Include& inc : ReadIncludes(root_ / file)) {
        if (inc.angled) continue;
        // LibraryOf gives "" for app/ paths, which the test further down lets through, so they
        // have to be caught here.
        if (StartsWith(inc.path, "app/")) {
          found.push_back({file, inc.line, "includes the program's \"" + inc.path + "\""});
          continue;
        }
        const std::string target = LibraryOf(inc.path);
        // An empty target is a path that belongs to no known library, such as a header named
        // without its folder; there is no link to check for it.
        if (target.empty() || reach.count(target)) continue;
        found.push_back({file, inc.line,
                         "(" + lib + ") includes \"" + inc.path + "\" of " + target + ", which " +
                             lib + " does not link"});
      }
    }
    return found;
  }

  // Checks direct links only. That is enough: if each link between floors goes down, no chain of
  // them can lead up.
  std::vector<Violation> GameFloorsLinkingUp() const {
    std::vector<Violation> found;
    for (size_t i = 0; i < kGameFloors.size(); ++i) {
      const auto it = libs_.find(kGameFloors[i]);
      if (it == libs_.end()) {
        found.push_back({"game/CMakeLists.txt", 0, kGameFloors[i] + " is not declared"});
        continue;
      }
      std::set<std::string> links = it->second.publicLinks;
      // Private links are included, since a link to a higher floor breaks the order whether or not
      // it is passed on.
      links.insert(it->second.privateLinks.begin(), it->second.privateLinks.end());
      for (const std::string& link : links) {
        const auto floor = std::find(kGameFloors.begin(), kGameFloors.end(), link);
        // Engine libraries are not in the floor list and are skipped. The position must be below
        // i, so a library linking itself is reported too. For game_services (1), game_foundation
        // (0) passes and game_ui (4) is reported.
        if (floor != kGameFloors.end() && static_cast<size_t>(floor - kGameFloors.begin()) >= i) {
          found.push_back({"game/CMakeLists.txt", 0,
                           kGameFloors[i] + " links " + link + ", which is not below it"});
        }
      }
    }
    return found;
  }

  std::vector<Violation> EngineIncludesOutsideItsLinks() const {
    std::vector<Violation> found;
    for (const std::string& file : SourceFiles(root_, "engine")) {
      const std::string lib = LibraryOf(file);
      // LibraryOf may return "" or a name that no CMake file declares; with no links to compare
      // against, the file is skipped.
      if (!libs_.count(lib)) continue;  // a folder that is not a module (none today)
      const std::set<std::string> reach = Reach(libs_, lib);
      for (const Include& inc : ReadIncludes(root_ / file)) {
        if (inc.angled) continue;
        // Caught before the link check, because an app/ path has no library and would pass there
        // as an unknown target.
        if (StartsWith(inc.path, "game/") || StartsWith(inc.path, "app/")) {
          found.push_back(
              {file, inc.line, "includes \"" + inc.path + "\": the engine knows no game"});
          continue;
        }
        const std::string target = LibraryOf(inc.path);
        if (target.empty() || reach.count(target)) continue;
        found.push_back({file, inc.line,
                         "(" + lib + ") includes \"" + inc.path + "\" of " + target + ", which " +
                             lib + " does not link"});
      }
    }
    return found;
  }

 private:
  static bool IsException(const std::string& file, const std::string& include) {
    return std::any_of(kExceptions.begin(), kExceptions.end(),
                       [&](const Exception& e) { return file == e.file && include == e.include; });
  }

  // Each check reads the sources again from here, so the tree must still exist when a check is
  // called, not only during construction.
  fs::path root_;
  std::map<std::string, Library> libs_;
  std::map<std::string, std::string> gameFolderLib_;  // "game/round" -> "game_race"
};

// ---- the real tree ----

const Boundaries& Tree() {
  // Built on first use and shared by the tests of the real tree, so its CMake files are parsed
  // once per run. SB_SOURCE_DIR must name the root of the source tree at compile time.
  static const Boundaries tree{fs::path(SB_SOURCE_DIR)};
  return tree;
}

TEST(BoundaryTest, TheTreeAndItsLibrariesAreFound) {
  // Guards the checks below against passing on an empty or misread tree.
  const auto& libs = Tree().libraries();
  for (const std::string& floor : kGameFloors) EXPECT_TRUE(libs.count(floor)) << floor;
  for (const char* module : {"engine_core", "engine_physics", "engine_render", "engine_ui"})
    EXPECT_TRUE(libs.count(module)) << module;
  // This path and the next lie in different folders but give the same library, which shows that
  // the folder map is filled from all sources of game_race.
  EXPECT_EQ(Tree().LibraryOf("game/round/Section.h"), "game_race");
  EXPECT_EQ(Tree().LibraryOf("game/runners/Player.h"), "game_race");
  EXPECT_EQ(Tree().LibraryOf("engine/physics/bullet/x.h"), "engine_physics");
  EXPECT_TRUE(Reach(libs, "game_scene").count("game_foundation"));
  // Without this negative case, a Reach that returned every library would make the link checks
  // pass on any tree.
  EXPECT_FALSE(Reach(libs, "game_foundation").count("game_race"));
}

TEST(BoundaryTest, GameAndAppIncludeNoBackEnd) {
  const auto found = Tree().BackEndsOutsideTheEngine();
  EXPECT_TRUE(found.empty()) << Format(found);
}

TEST(BoundaryTest, GameFilesIncludeOnlyWhatTheirLibraryLinks) {
  const auto found = Tree().GameIncludesOutsideItsLinks();
  EXPECT_TRUE(found.empty()) << Format(found);
}

TEST(BoundaryTest, GameFloorsLinkOnlyDownwards) {
  const auto found = Tree().GameFloorsLinkingUp();
  EXPECT_TRUE(found.empty()) << Format(found);
}

TEST(BoundaryTest, EngineModulesIncludeOnlyWhatTheyLink) {
  const auto found = Tree().EngineIncludesOutsideItsLinks();
  EXPECT_TRUE(found.empty()) << Format(found);
}

// ---- the checks themselves, on a small tree with one fault of each kind ----

class BoundaryFixtureTest : public ::testing::Test {
 protected:
  // Writes a small tree in which the six floors form one chain of public links and every check
  // passes. The tests then add a single fault or replace a file. It starts by deleting what is
  // there, so it can be called again within a test.
  void SetUp() override {
    // The test's name is part of the folder's name, so the tests of this fixture do not write into
    // each other's trees.
    root_ = fs::temp_directory_path() /
            ("sb_boundary_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    Write("engine/core/CMakeLists.txt",
          "add_library(engine_core STATIC Core.cpp)\n"
          "target_link_libraries(engine_core PUBLIC engine_math)\n");
    Write("engine/math/CMakeLists.txt", "add_library(engine_math STATIC Math.cpp)\n");
    // The bullet/ source gives the module a back-end folder, and sb::bullet stands for an outside
    // library that ReadLibraries must leave out of the links.
    Write("engine/physics/CMakeLists.txt",
          "add_library(engine_physics STATIC Physics.cpp bullet/World.cpp)\n"
          "target_link_libraries(engine_physics PUBLIC engine_core PRIVATE sb::bullet)\n");
    Write("game/CMakeLists.txt",
          "add_library(game_foundation STATIC foundation/Pool.cpp)\n"
          "target_link_libraries(game_foundation PUBLIC engine_core)\n"
          "add_library(game_services STATIC services/Sdk.cpp)\n"
          "target_link_libraries(game_services PUBLIC game_foundation)\n"
          "add_library(game_meta STATIC meta/Save.cpp)\n"
          "target_link_libraries(game_meta PUBLIC game_services)\n"
          "add_library(game_race STATIC round/Round.cpp runners/Runner.cpp)\n"
          "target_link_libraries(game_race PUBLIC game_meta engine_physics)\n"
          "add_library(game_ui STATIC ui/Menu.cpp)\n"
          "target_link_libraries(game_ui PUBLIC game_race)\n"
          "add_library(game_scene STATIC scene/Main.cpp)\n"
          "target_link_libraries(game_scene PUBLIC game_ui)\n");
    Write("engine/math/Math.cpp", "#include \"engine/math/Math.h\"\n");
    Write("engine/core/Core.cpp", "#include \"engine/math/Math.h\"\n");
    Write("engine/physics/Physics.cpp", "#include \"engine/core/Core.h\"\n");
    // game_foundation links only engine_core, so this include passes only because Reach follows
    // the public link from there to engine_math.
    Write("game/foundation/Pool.cpp", "#include \"engine/math/Math.h\"\n");
    Write("game/services/Sdk.cpp", "#include \"game/foundation/Pool.h\"\n");
    Write("game/meta/Save.cpp", "#include \"game/services/Sdk.h\"\n");
    // round/ and runners/ include each other. Both are built by game_race, so this passes as use
    // within one library.
    Write("game/round/Round.cpp",
          "#include \"game/runners/Runner.h\"\n#include \"engine/physics/Physics.h\"\n");
    Write("game/runners/Runner.cpp", "#include \"game/round/Round.h\"\n");
    Write("game/ui/Menu.cpp", "#include \"game/round/Round.h\"\n");
    Write("game/scene/Main.cpp", "#include \"game/ui/Menu.h\"\n");
    // The first include is one of the named exceptions, so the sound tree also shows that
    // IsException lets it through.
    Write("app/Cli.cpp",
          "#include \"engine/render/gl/GlRenderBackend.h\"\n#include \"game/scene/Main.h\"\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Replaces an existing file. The stream is a temporary that closes at the end of the statement,
  // so the text is on disk before a check reads it.
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file) << text;
  }
  // Creates the file if it is missing, but not its folder. The app/Main.cpp case depends on this:
  // the file is new, while app/ exists because of Cli.cpp.
  void Append(const std::string& file, const std::string& text) {
    std::ofstream(root_ / file, std::ios::app) << text;
  }

  fs::path root_;
};

// Comparing the formatted text with "" instead of testing for an empty list makes a failure print
// the unexpected violations.
TEST_F(BoundaryFixtureTest, ASoundTreePassesEveryCheck) {
  const Boundaries tree(root_);
  EXPECT_EQ(Format(tree.BackEndsOutsideTheEngine()), "");
  EXPECT_EQ(Format(tree.GameIncludesOutsideItsLinks()), "");
  EXPECT_EQ(Format(tree.GameFloorsLinkingUp()), "");
  EXPECT_EQ(Format(tree.EngineIncludesOutsideItsLinks()), "");
}

TEST_F(BoundaryFixtureTest, EachFaultIsNamedWithItsFileAndLine) {
  struct Case {
    const char* file;
    const char* line;
    // Each case runs only the check it is aimed at, since one added line may break more than one
    // rule.
    std::vector<Violation> (Boundaries::*check)() const;
    const char* expected;
  };
  const Case cases[] = {
      {"game/runners/Runner.cpp", "#include \"engine/physics/bullet/World.h\"\n",
       &Boundaries::BackEndsOutsideTheEngine,
       "game/runners/Runner.cpp:2: includes \"engine/physics/bullet/World.h\" from the engine "
       "back-end folder bullet/\n"},
      {"game/ui/Menu.cpp", "#include <SDL.h>\n", &Boundaries::BackEndsOutsideTheEngine,
       "game/ui/Menu.cpp:2: includes the library header <SDL.h>, which only an engine back end "
       "may use\n"},
      {"app/Main.cpp", "#include \"engine/render/gl/GlRenderBackend.h\"\n",
       &Boundaries::BackEndsOutsideTheEngine,
       "app/Main.cpp:1: includes \"engine/render/gl/GlRenderBackend.h\" from the engine "
       "back-end folder gl/\n"},
      {"game/foundation/Pool.cpp", "#include \"game/round/Round.h\"\n",
       &Boundaries::GameIncludesOutsideItsLinks,
       "game/foundation/Pool.cpp:2: (game_foundation) includes \"game/round/Round.h\" of "
       "game_race, which game_foundation does not link\n"},
      {"game/meta/Save.cpp", "#include \"engine/physics/Physics.h\"\n",
       &Boundaries::GameIncludesOutsideItsLinks,
       "game/meta/Save.cpp:2: (game_meta) includes \"engine/physics/Physics.h\" of "
       "engine_physics, which game_meta does not link\n"},
      {"game/CMakeLists.txt", "target_link_libraries(game_services PUBLIC game_ui)\n",
       &Boundaries::GameFloorsLinkingUp,
       "game/CMakeLists.txt:0: game_services links game_ui, which is not below it\n"},
      {"engine/core/Core.cpp", "#include \"engine/physics/Physics.h\"\n",
       &Boundaries::EngineIncludesOutsideItsLinks,
       "engine/core/Core.cpp:2: (engine_core) includes \"engine/physics/Physics.h\" of "
       "engine_physics, which engine_core does not link\n"},
      {"engine/math/Math.cpp", "#include \"game/round/Round.h\"\n",
       &Boundaries::EngineIncludesOutsideItsLinks,
       "engine/math/Math.cpp:2: includes \"game/round/Round.h\": the engine knows no game\n"},
  };
  for (const Case& c : cases) {
    SetUp();  // a fresh, sound tree for each case
    Append(c.file, c.line);
    // Built after the fault is added, because the constructor parses the CMake files and the
    // game_services case changes one of them.
    const Boundaries tree(root_);
    EXPECT_EQ(Format((tree.*c.check)()), c.expected) << c.file << " + " << c.line;
  }
}

TEST_F(BoundaryFixtureTest, PublicLinksReachFurtherPrivateOnesDoNot) {
  // game_race links engine_physics, which links engine_core PUBLIC and engine_audio PRIVATE:
  // the race may use the core (and, through it, math) but not the audio.
  Write("engine/audio/CMakeLists.txt", "add_library(engine_audio STATIC Audio.cpp)\n");
  Write("engine/physics/CMakeLists.txt",
        "add_library(engine_physics STATIC Physics.cpp)\n"
        "target_link_libraries(engine_physics PUBLIC engine_core PRIVATE engine_audio)\n");
  Append("engine/physics/Physics.cpp", "#include \"engine/audio/Audio.h\"\n");
  Append("game/round/Round.cpp",
         "#include \"engine/core/Core.h\"\n#include \"engine/math/Math.h\"\n"
         "#include \"engine/audio/Audio.h\"\n");
  const Boundaries tree(root_);
  // Physics.cpp includes the audio header without a violation because Reach adds the private links
  // of the library it starts from.
  EXPECT_EQ(Format(tree.EngineIncludesOutsideItsLinks()), "");
  EXPECT_EQ(Format(tree.GameIncludesOutsideItsLinks()),
            "game/round/Round.cpp:5: (game_race) includes \"engine/audio/Audio.h\" of "
            "engine_audio, which game_race does not link\n");
}

}  // namespace

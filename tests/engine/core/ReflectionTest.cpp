/*
 * Checks how records described by a static Reflect function are written to JSON and read back.
 * Reflect pairs each key with a member pointer, and ToJson and FromJson work from those pairs,
 * calling the optional before and after hooks of the record. Object references are written as
 * names, and reading them needs a ReadContext whose resolve function turns a name back into an
 * object. The remaining tests cover the shorter input forms, error paths and messages, lenient
 * reading, and types registered by name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"

namespace {

using engine::Color;
using engine::Json;
using engine::Quaternion;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// The gap before 7 shows that the stored number is the enumerator's value and not its position.
enum class Mode : int32_t { Walk = 0, Run = 1, Swim = 7 };

struct Inner {
  int32_t count = 0;
  std::string label;
  // The order of these calls is the order of the keys in the written JSON.
  static void Reflect(engine::Fields<Inner>& f) {
    f("count", &Inner::count);
    f("label", &Inner::label);
  }
  // Lets the round trip compare nested records, and whole vectors of them, in one expectation.
  bool operator==(const Inner&) const = default;
};

// One field of every supported kind.
struct Everything {
  bool flag = false;
  int32_t i32 = 0;
  int64_t i64 = 0;
  uint8_t u8 = 0;
  float f = 0;
  double d = 0;
  std::string s;
  Vector2 v2{0};
  Vector3 v3{0};
  Vector4 v4{0};
  Quaternion q{1, 0, 0, 0};
  Color c;
  Mode mode = Mode::Walk;
  engine::AnimationCurve curve;
  Ref<engine::GameObject> target;
  std::vector<int32_t> ints;
  std::vector<bool> bools;
  std::vector<Inner> inners;
  std::vector<Ref<engine::GameObject>> targets;
  Inner nested;
  // Not listed in Reflect, so it stays out of the JSON and counts only the hook calls.
  int afterCalls = 0;

  void OnAfterDeserialize() { ++afterCalls; }

  static void Reflect(engine::Fields<Everything>& f) {
    f("flag", &Everything::flag);
    f("i32", &Everything::i32);
    f("i64", &Everything::i64);
    f("u8", &Everything::u8);
    f("f", &Everything::f);
    f("d", &Everything::d);
    f("s", &Everything::s);
    f("v2", &Everything::v2);
    f("v3", &Everything::v3);
    f("v4", &Everything::v4);
    f("q", &Everything::q);
    f("c", &Everything::c);
    f("mode", &Everything::mode);
    f("curve", &Everything::curve);
    f("target", &Everything::target);
    f("ints", &Everything::ints);
    f("bools", &Everything::bools);
    f("inners", &Everything::inners);
    f("targets", &Everything::targets);
    f("nested", &Everything::nested);
  }
};

struct SavedLike {
  std::string name;
  std::vector<int64_t> values;
  // Defaults to true, so a read that wrongly reset missing fields to false would be noticed.
  bool on = true;
  int beforeCalls = 0;
  void OnBeforeSerialize() { ++beforeCalls; }
  static void Reflect(engine::Fields<SavedLike>& f) {
    f("name", &SavedLike::name);
    f("values", &SavedLike::values);
    f("on", &SavedLike::on);
  }
};

class ReflectionTest : public sbtest::EngineTest {
 protected:
  // Builds a context that looks up references by object name in the test's scene. The lambda holds
  // this, so the context must not outlive the fixture.
  engine::ReadContext Resolving() {
    engine::ReadContext ctx;
    ctx.resolve = [this](const Json& j, const engine::TypeInfo&) -> engine::Object* {
      // Any JSON value other than a string, such as the null of an empty reference, resolves to no
      // object.
      return j.is_string() ? scene().Find(j.get<std::string>()) : nullptr;
    };
    return ctx;
  }
};

TEST_F(ReflectionTest, RoundTripOfEveryFieldTypeKeepsValuesAndKeyOrder) {
  engine::GameObject& a = scene().CreateGameObject("Alpha");
  engine::GameObject& b = scene().CreateGameObject("Beta");
  Everything in;
  in.flag = true;
  in.i32 = -42;
  // Too large for 32 bits, so a narrowing anywhere on the way would change it.
  in.i64 = 9'000'000'000'123LL;
  // The largest value a uint8_t holds; the error cases below check that 300 is refused.
  in.u8 = 255;
  in.f = 1.5f;
  in.d = -0.25;
  in.s = "plank \"quoted\" ünï";
  in.v2 = {1, 2};
  in.v3 = {1, 2, 3};
  in.v4 = {1, 2, 3, 4};
  in.q = engine::Quat::Euler(0, 90, 0);
  in.c = Color(0.25f, 0.5f, 0.75f, 1.0f);
  in.mode = Mode::Swim;
  in.curve.keys = {{0, 0, 0, 1}, {1, 2, 1, 0}};
  in.target = &a;
  in.ints = {3, 1, 2};
  in.bools = {true, false, true};
  in.inners = {{1, "one"}, {2, "two"}};
  // The null entry has to keep its place in the list, so three targets must come back.
  in.targets = {&b, &a, nullptr};
  in.nested = {5, "five"};

  const Json j = engine::ToJson(in);
  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"flag", "i32",   "i64",    "u8",      "f",
                                            "d",    "s",     "v2",     "v3",      "v4",
                                            "q",    "c",     "mode",   "curve",   "target",
                                            "ints", "bools", "inners", "targets", "nested"}));
  EXPECT_EQ(j["mode"], 7);  // enums are their integers
  EXPECT_EQ(j["v3"].dump(), R"({"x":1.0,"y":2.0,"z":3.0})");
  EXPECT_EQ(j["target"], "Alpha");

  Everything out;
  auto ctx = Resolving();
  // Goes through text and a fresh parse, so number formatting, quotes and non-ASCII characters are
  // tested too, not just the tree in memory.
  engine::FromJson(Json::parse(j.dump()), out, ctx);
  EXPECT_TRUE(out.flag);
  EXPECT_EQ(out.i32, -42);
  EXPECT_EQ(out.i64, 9'000'000'000'123LL);
  EXPECT_EQ(out.u8, 255);
  EXPECT_FLOAT_EQ(out.f, 1.5f);
  EXPECT_DOUBLE_EQ(out.d, -0.25);
  EXPECT_EQ(out.s, in.s);
  EXPECT_EQ(out.v2, in.v2);
  EXPECT_EQ(out.v3, in.v3);
  EXPECT_EQ(out.v4, in.v4);
  // For unit quaternions a dot product of 1 means the same rotation, which leaves room for small
  // rounding in the components.
  EXPECT_NEAR(glm::dot(out.q, in.q), 1.0f, 1e-6f);
  EXPECT_EQ(out.c, in.c);
  EXPECT_EQ(out.mode, Mode::Swim);
  ASSERT_EQ(out.curve.keys.size(), 2u);
  EXPECT_FLOAT_EQ(out.curve.keys[1].value, 2.0f);
  EXPECT_FLOAT_EQ(out.curve.keys[0].outTangent, 1.0f);
  EXPECT_EQ(out.target.Get(), &a);
  EXPECT_EQ(out.ints, in.ints);
  EXPECT_EQ(out.bools, in.bools);
  EXPECT_EQ(out.inners, in.inners);
  ASSERT_EQ(out.targets.size(), 3u);
  EXPECT_EQ(out.targets[0].Get(), &b);
  // Reads back as a Ref that was never set, which differs from one whose object has died.
  EXPECT_FALSE(out.targets[2].IsSet());
  EXPECT_EQ(out.nested, in.nested);
  EXPECT_EQ(out.afterCalls, 1);
  // Writing the result again must give identical text, which also covers members not compared one
  // by one above.
  EXPECT_EQ(engine::ToJson(out).dump(), j.dump());
}

TEST_F(ReflectionTest, CompactTextAndHooksOfNestedRecords) {
  struct Holder {
    SavedLike saved;
    static void Reflect(engine::Fields<Holder>& f) { f("saved", &Holder::saved); }
  };
  Holder h;
  h.saved.name = "";
  h.saved.values = {0, 11};
  EXPECT_EQ(engine::ToJson(h).dump(), R"({"saved":{"name":"","values":[0,11],"on":true}})");
  // The hook belongs to the nested record, so writing the outer one must reach it, and only once.
  EXPECT_EQ(h.saved.beforeCalls, 1);

  struct EverythingHolder {
    Everything e;
    static void Reflect(engine::Fields<EverythingHolder>& f) { f("e", &EverythingHolder::e); }
  };
  EverythingHolder eh;
  // Keys that are absent are no error even in the default strict mode; only unknown ones are.
  engine::FromJson(Json::parse(R"({"e":{"i32":4}})"), eh);
  EXPECT_EQ(eh.e.i32, 4);
  EXPECT_EQ(eh.e.afterCalls, 1);
}

TEST_F(ReflectionTest, ReadersAcceptAuthoringShorthands) {
  Everything out;
  // The colour reads as RRGGBBAA: 80 is 128 for green and 40 is 64 for alpha. Three numbers for a
  // quaternion are Euler angles in degrees, and a curve key may be just a time and a value.
  engine::FromJson(Json::parse(R"({"v3":[1,2,3],"c":"#FF800040","q":[0,90,0],"mode":1,
                                  "curve":[[0,0],[1,1]]})"),
                   out);
  EXPECT_EQ(out.v3, Vector3(1, 2, 3));
  EXPECT_NEAR(out.c.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(out.c.a, 64.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(glm::dot(out.q, engine::Quat::Euler(0, 90, 0)), 1.0f, 1e-6f);
  EXPECT_EQ(out.mode, Mode::Run);
  ASSERT_EQ(out.curve.keys.size(), 2u);
  EXPECT_FLOAT_EQ(out.curve.keys[1].time, 1.0f);
}

TEST_F(ReflectionTest, ErrorsNameTheJsonPathAndWhatWasExpected) {
  // Registering the names lets the reader accept "Run" for a Mode and list the choices when a name
  // is unknown.
  engine::RegisterEnum<Mode>({{"Walk", Mode::Walk}, {"Run", Mode::Run}, {"Swim", Mode::Swim}});
  struct Case {
    const char* json;
    const char* path;
    const char* message;
  };
  // Paths are written like JSON pointers with list indices from zero, so /inners/1/count is the
  // count of the second element.
  const Case cases[] = {
      {R"({"i32":"three"})", "/i32", "expected an integer, got a string"},
      {R"({"i32":1.5})", "/i32", "expected an integer, got 1.5"},
      {R"({"u8":300})", "/u8", "integer 300 is out of range"},
      {R"({"inners":[{"count":1},{"count":true}]})", "/inners/1/count",
       "expected an integer, got a boolean"},
      {R"({"ints":{"a":1}})", "/ints", "expected a list, got an object"},
      {R"({"v3":[1,2]})", "/v3", "expected a vector of 3 numbers, got 2"},
      {R"({"mode":"Fly"})", "/mode", "unknown value \"Fly\" (expected one of Walk, Run, Swim)"},
      {R"({"flagg":true})", "/flagg", "unknown field of Everything"},
      {R"({"target":"Nobody"})", "/target", "references to objects can't be read here"},
      {R"({"c":"#12"})", "/c", "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#12\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Everything out;
    out.i32 = 99;
    try {
      engine::FromJson(Json::parse(c.json), out);
      // Reached only if the read did not throw. It records a failure without ending the loop, and
      // the trace names the JSON concerned.
      ADD_FAILURE() << "no error";
    } catch (const engine::JsonError& e) {
      EXPECT_EQ(e.path(), c.path);
      // Compares only the beginning, so a message may carry further text after the expected part.
      EXPECT_EQ(e.message().substr(0, std::string(c.message).size()), c.message);
    }
  }
  Everything named;
  engine::FromJson(Json::parse(R"({"mode":"Run"})"), named);
  EXPECT_EQ(named.mode, Mode::Run);
}

TEST_F(ReflectionTest, LenientReadSkipsUnknownKeysAndKeepsDefaults) {
  SavedLike s;
  engine::ReadContext ctx;
  // Turns off the unknown-key error that the strict default raises for "flagg" above.
  ctx.strict = false;
  engine::FromJson(Json::parse(R"({"name":"Ada","fromANewerVersion":3})"), s, ctx);
  EXPECT_EQ(s.name, "Ada");
  EXPECT_TRUE(s.on);
}

TEST_F(ReflectionTest, RegisteredTypesAreFoundByName) {
  struct Speed : engine::Behaviour {
    float value = 1;
    static void Reflect(engine::Fields<Speed>& f) { f("value", &Speed::value); }
  };
  const engine::TypeInfo& t = engine::RegisterType<Speed>("Speed");
  // Compares addresses: the lookup must return the very record that registration returned, not an
  // equal copy.
  EXPECT_EQ(engine::FindType("Speed"), &t);
  EXPECT_TRUE(t.isComponent);
  ASSERT_EQ(t.fields.size(), 1u);
  EXPECT_EQ(t.fields[0].kind, engine::FieldKind::Float);
  // The type is known only through its TypeInfo here, so the call returns a plain Component and
  // the cast proves what was created.
  engine::Component& c = scene().CreateGameObject("S").AddComponent(t);
  EXPECT_NE(dynamic_cast<Speed*>(&c), nullptr);
}

}  // namespace

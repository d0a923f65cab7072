/*
 * Feeds broken asset JSON to the template and scene parsers and compares the whole error text, so
 * the wording, the path prefix and the order of messages are all checked. The faults in the big
 * table surface while parsing, before any object is built. A layer name is looked up in the world,
 * so that fault surfaces only in Instantiate, which must then leave the world as it was. The
 * fixture registers two component types under the names the JSON uses, and a counter raised by
 * their Awake methods shows whether a component came alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

enum class Mood { Calm, Scared };

}  // namespace

// An explicit specialization must be declared in a namespace that encloses its template, so the
// unnamed namespace is closed above and reopened below. The names given here are the ones the
// error for a wrong mood lists: "expected one of Calm, Scared".
template <>
struct EnumNames<Mood> {
  static constexpr EnumName<Mood> kNames[] = {{"Calm", Mood::Calm}, {"Scared", Mood::Scared}};
};

namespace {

// Counts the Awake calls of both component types below. It is a global because Instantiate creates
// the components itself and the tests hold no handle to them when it fails.
int g_awakes = 0;

class ErrorsLamp : public Behaviour {
 protected:
  void Awake() override { ++g_awakes; }
};

class ErrorsRoom : public Behaviour {
 public:
  // Being a member, this may take pointers to the private fields below. Each string is the key
  // used in the JSON and also the last part of the prefix in a message, as in
  // "Errors.Room._count".
  template <class B>
  static void Describe(B& b) {
    b.Field("_autoToggleLight", &ErrorsRoom::autoToggleLight_);
    b.Field("_brightness", &ErrorsRoom::brightness_);
    b.Field("_count", &ErrorsRoom::count_);
    b.Field("_counts", &ErrorsRoom::counts_);
    b.Field("_lamp", &ErrorsRoom::lamp_);
    b.Field("_mood", &ErrorsRoom::mood_);
    b.Field("_range", &ErrorsRoom::range_);
    b.Field("_tint", &ErrorsRoom::tint_);
    b.Field("_level", &ErrorsRoom::level_);
  }

 protected:
  void Awake() override { ++g_awakes; }

 private:
  bool autoToggleLight_ = false;
  float brightness_ = 1;
  int count_ = 0;
  std::vector<int> counts_;
  Ref<ErrorsLamp> lamp_;
  Mood mood_ = Mood::Calm;
  std::pair<float, float> range_{0, 1};
  Color tint_;
  TemplateRef level_;
};

class AssetErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is global and outlives the fixture, so these calls repeat for each test;
    // registering a type again under the name it already has is accepted.
    TypeRegistry::Global().Register<ErrorsRoom>("Errors.Room");
    TypeRegistry::Global().Register<ErrorsLamp>("Errors.Lamp");
    g_awakes = 0;
  }

  SteppingWorld world_;
};

// A house whose room component gets the fields under test.
std::string House(std::string_view fields) {
  // The argument is the inside of the fields object without its braces, so `"_count": 2.5` ends up
  // as `{"_count": 2.5}`. Lamp carries an Errors.Lamp and Switch carries no component, which gives
  // the `_lamp` cases an object that exists but cannot satisfy the reference.
  return R"({"root": {"name": "House", "children": [
    {"name": "Room 1", "components": [{"type": "Errors.Room", "fields": {)" +
         std::string(fields) + R"(}}],
     "children": [{"name": "Lamp", "components": [{"type": "Errors.Lamp"}]}, {"name": "Switch"}]}]}})";
}

struct BadInput {
  std::string file;
  std::string message;  // every message, one per line
};

TEST_F(AssetErrors, EachProblemNamesTheFileTheObjectAndTheField) {
  const std::string room = "one.json: House/Room 1: Errors.Room";
  // The integers lie one step past each end of a 32-bit int. 1e39 fits a double but not a float,
  // whose largest value is about 3.4e38, while 1e999 fits neither, so it fails as malformed JSON
  // and the message has no object path. Two entries expect two lines, because checking goes on
  // after a bad list element or an unknown top-level key. Columns count from one: in the
  // trailing-comma case the unexpected brace is the 27th character.
  const BadInput cases[] = {
      {House(R"("_autoToggleLight": "yes")"), room + "._autoToggleLight: expected a bool, got \"yes\""},
      {House(R"("_autoToggle": true)"), room + ": unknown field \"_autoToggle\""},
      {House(R"("_brightness": "bright")"), room + "._brightness: expected a number, got \"bright\""},
      {House(R"("_brightness": 1e39)"), room + "._brightness: 1e+39 is out of range for a float"},
      {House(R"("_count": 2147483648)"), room + "._count: 2147483648 is out of range for a 32-bit integer"},
      {House(R"("_count": -2147483649)"), room + "._count: -2147483649 is out of range for a 32-bit integer"},
      {House(R"("_count": 2.5)"), room + "._count: expected an integer, got 2.5"},
      {House(R"("_counts": [1, "two", 3.5])"),
       room + "._counts[1]: expected an integer, got \"two\"\n" + room + "._counts[2]: expected an integer, got 3.5"},
      {House(R"("_lamp": "House/Room 1/Lmap")"),
       room + "._lamp: no object at path \"House/Room 1/Lmap\": nothing named \"Lmap\" under \"House/Room 1\""},
      {House(R"("_lamp": "Hut/Lamp")"),
       room + "._lamp: no object at path \"Hut/Lamp\": nothing named \"Hut\" at the top of the file"},
      {House(R"("_lamp": "House/Room 1/Switch")"),
       room + "._lamp: \"House/Room 1/Switch\" has no component of type Errors.Lamp"},
      {House(R"("_lamp": 3)"), room + "._lamp: expected a path or null, got 3"},
      {House(R"("_mood": "Angry")"), room + "._mood: expected one of Calm, Scared, got \"Angry\""},
      {House(R"("_range": [2, 1])"), room + "._range: range [2,1] has min greater than max"},
      {House(R"("_tint": [1, 0])"), room + "._tint: expected a colour [r, g, b] or [r, g, b, a], got [1,0]"},
      {House(R"("_level": "../secret.json")"),
       room + "._level: cannot load \"../secret.json\": asset path \"../secret.json\" leaves the asset folder"},
      {House(R"("_level": "/etc/passwd")"),
       room + "._level: cannot load \"/etc/passwd\": asset path \"/etc/passwd\" is absolute; asset paths are relative "
              "to the asset folder"},
      {R"({"root": {"name": "House", "components": [{"type": "Errors.Rooom"}]}})",
       "one.json: House: components[0]: unknown component type \"Errors.Rooom\""},
      {R"({"root": {"name": "House", "components": [{"fields": {}}]}})",
       "one.json: House: components[0]: missing \"type\""},
      {R"({"root": {"name": "House", "children": [{"position": [0, 0, 0]}]}})",
       "one.json: House/children[0]: missing \"name\""},
      {R"({"root": {"name": "House", "colour": "red"}})",
       "one.json: House: unknown key \"colour\" (expected one of name, tag, layer, active, position, rotation, "
       "scale, components, children)"},
      {R"({"root": {"name": "House", "position": [0, 0]}})",
       "one.json: House: position: expected [x, y, z], got [0,0]"},
      {R"({"root": {"name": "House", "rotation": [0, "90", 0]}})",
       "one.json: House: rotation: expected a number, got \"90\""},
      {R"({"roots": []})", "one.json: unknown key \"roots\" (expected \"root\")\none.json: missing \"root\""},
      {R"({"root": {"name": "House", "name": "Home"}})", "one.json: key \"name\" appears twice in one object"},
      {"{\"root\": {\"name\": \"House\",\n  \"position\": [NaN, 0, 0]}}",
       "one.json: malformed JSON at line 2, column 16: syntax error while parsing value - invalid literal; last "
       "read: '\"position\": [N'"},
      {R"({"root": {"name": "House",}})",
       "one.json: malformed JSON at line 1, column 27: syntax error while parsing object key - unexpected '}'; "
       "expected string literal"},
      {R"({"root": {"name": "House", "scale": [1e999, 1, 1]}})",
       "one.json: malformed JSON: number overflow parsing '1e999'"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.file);
    auto parsed = world_.Assets().ParseTemplate(c.file, "one.json");
    // Ends the whole test if an input parses, since there is then no message to compare. A message
    // that differs fails only its own case and the loop goes on.
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.Error().Text(), c.message);
  }
}

TEST_F(AssetErrors, ATemplateWithAnUnknownLayerBuildsNothing) {
  auto parsed = world_.Assets().ParseTemplate(R"({"root": {"name": "House", "components": [{"type": "Errors.Lamp"}],
      "children": [{"name": "Cellar", "layer": "Basement"}]}})",
                                              "one.json");
  // The unknown layer passes the parser because layer names belong to a world, not to the file.
  ASSERT_TRUE(parsed) << parsed.Error().Text();
  const size_t before = world_.Objects().size();

  auto built = Instantiate(world_, **parsed);
  ASSERT_FALSE(built);
  EXPECT_EQ(built.Error().Text(), "one.json: House/Cellar: layer: unknown layer \"Basement\"");
  // The bad layer is on the child, while the root and its lamp are valid. An unchanged object
  // count and no Awake show that the failure leaves no half-built house behind.
  EXPECT_EQ(world_.Objects().size(), before);
  EXPECT_EQ(g_awakes, 0);

  // Once the world knows the name, the same parsed template builds, so the failed attempt did not
  // spoil it. The single Awake is that of the lamp on the root.
  world_.Layers().Define(9, "Basement");
  EXPECT_TRUE(Instantiate(world_, **parsed));
  EXPECT_EQ(g_awakes, 1);
}

// A template has one object under "root", a scene a list under "roots". The house given here would
// do as an element of that list but not in its place.
TEST_F(AssetErrors, AScenesRootsAreAList) {
  auto parsed = world_.Assets().ParseScene(R"({"roots": {"name": "House"}})", "scene.json");
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.Error().Text(), "scene.json: roots: expected a list, got an object");
}

}  // namespace
}  // namespace engine

/*
 * Checks that values in a template file reach component fields and can be written out again. One
 * component with many kinds of field is built from JSON by parsing and instantiating; it is then
 * either written back with WriteTemplate and compared with the input, or its members are read
 * directly. Asset fields hold paths, so the fixture first adds the note and level files they point
 * to. The types and the note loader must be registered before a template that uses them is parsed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/instantiate.hpp"
#include "engine/assets/template_writer.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

enum class Weather { Clear, Storm, Fog };

}  // namespace

// Serves both directions: the reader turns "Storm" into Weather::Storm, and the writer turns the
// value back into the name.
template <>
struct EnumNames<Weather> {
  static constexpr EnumName<Weather> kNames[] = {
      {"Clear", Weather::Clear}, {"Storm", Weather::Storm}, {"Fog", Weather::Fog}};
};

namespace {

// A plain asset kind for the asset-reference fields: the file's text.
struct Note {
  std::string text;
};

// Does not derive from Component, so a reference to it can only be met by an object with a
// component that also implements it. Marker below is that component.
class Marked {
 public:
  virtual ~Marked() = default;
};

class Marker : public Component, public Marked {};

// One field of every kind the files support.
class AllKinds : public Component {
 public:
  // Ties each JSON key to a member. A key that is not listed here would be an unknown field to the
  // parser, so a new member needs a line here as well as a case in the round-trip table.
  template <class B>
  static void Describe(B& b) {
    b.Field("_bool", &AllKinds::bool_);
    b.Field("_int", &AllKinds::int_);
    b.Field("_float", &AllKinds::float_);
    b.Field("_double", &AllKinds::double_);
    b.Field("_string", &AllKinds::string_);
    b.Field("_vec2", &AllKinds::vec2_);
    b.Field("_vec3", &AllKinds::vec3_);
    b.Field("_vec4", &AllKinds::vec4_);
    b.Field("_rotation", &AllKinds::rotation_);
    b.Field("_color", &AllKinds::color_);
    b.Field("_range", &AllKinds::range_);
    b.Field("_weather", &AllKinds::weather_);
    b.Field("_ints", &AllKinds::ints_);
    b.Field("_flags", &AllKinds::flags_);
    b.Field("_points", &AllKinds::points_);
    b.Field("_forecast", &AllKinds::forecast_);
    b.Field("_object", &AllKinds::object_);
    b.Field("_transform", &AllKinds::transform_);
    b.Field("_component", &AllKinds::component_);
    b.Field("_interface", &AllKinds::interface_);
    b.Field("_objects", &AllKinds::objects_);
    b.Field("_note", &AllKinds::note_);
    b.Field("_notes", &AllKinds::notes_);
    b.Field("_level", &AllKinds::level_);
    b.Field("_levels", &AllKinds::levels_);
  }

  // The fields are public so that the tests can read them. The plain numbers need their
  // initializers: a file may leave any field out, and the member then keeps the value given here.
  bool bool_ = false;
  int int_ = 0;
  float float_ = 0;
  double double_ = 0;
  std::string string_;
  Vec2 vec2_{0, 0};
  Vec3 vec3_{0, 0, 0};
  Vec4 vec4_{0, 0, 0, 0};
  Quat rotation_{1, 0, 0, 0};
  Color color_;
  std::pair<float, float> range_{0, 0};
  Weather weather_ = Weather::Clear;
  std::vector<int> ints_;
  std::vector<bool> flags_;
  std::vector<Vec3> points_;
  std::vector<Weather> forecast_;
  Ref<GameObject> object_;
  Ref<Transform> transform_;
  Ref<AllKinds> component_;
  Ref<Marked> interface_;
  std::vector<Ref<GameObject>> objects_;
  // In the file this is a path to an asset, not to an object in the template. The component shares
  // ownership, so the note lives at least as long as the field points to it.
  std::shared_ptr<const Note> note_;
  std::vector<std::shared_ptr<const Note>> notes_;
  TemplateRef level_;
  std::vector<TemplateRef> levels_;
};

void RegisterTypes() {
  TypeRegistry::Global().Register<AllKinds>("Test.AllKinds");
  TypeRegistry::Global().Register<Marker>("Test.Marker");
  // Loaders are registered per asset type through a static function, not per world. This one hands
  // a read error on to the caller, so a file that cannot be read does not turn into an empty note.
  AssetDatabase::RegisterLoader<Note>([](const AssetSource& source) -> AssetResult<std::shared_ptr<const Note>> {
    auto text = source.ReadText();
    if (!text) return text.Error();
    return std::make_shared<const Note>(Note{*text});
  });
}

// Numbers compare to 1e-4 (floats and Euler conversions do not reproduce decimal text exactly); the rest exactly.
bool Near(const Json& a, const Json& b) {
  // Numbers are compared before the types are, because JSON integers and floats are different
  // types: 7 in the file may come back from a float field as 7.0 and must still match.
  if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 1e-4;
  // The size check lets the array loop index both sides. For objects it also rules out extra keys:
  // if the counts agree and each key of `a` is found in `b`, then `b` has no others.
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!Near(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    for (const auto& [key, value] : a.items())
      if (!b.contains(key) || !Near(value, b[key])) return false;
    return true;
  }
  return a == b;
}

class AssetFields : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTypes();
    // The two notes and the two levels have different contents, so a test can tell which file a
    // field really loaded.
    world_.Assets().AddFile("notes/a.txt", "first");
    world_.Assets().AddFile("notes/b.txt", "second");
    world_.Assets().AddFile("levels/one.json", R"({"root": {"name": "One"}})");
    world_.Assets().AddFile("levels/two.json", R"({"root": {"name": "Two"}})");
  }

  // A template whose root carries an AllKinds with `fields`, and a child that carries a Marker.
  AssetResult<GameObject*> Build(const Json& fields) {
    // In these nested lists, a list made up only of pairs that start with a string becomes a JSON
    // object, and other lists become arrays. The additional braces around the component and the
    // child are therefore needed to make "components" and "children" arrays of one element.
    const Json file = {{"root",
                        {{"name", "Root"},
                         {"components", {{{"type", "Test.AllKinds"}, {"fields", fields}}}},
                         {"children", {{{"name", "Child"}, {"components", {{{"type", "Test.Marker"}}}}}}}}}};
    auto parsed = world_.Assets().ParseTemplate(file.dump(), "kinds.json");
    // A parse error and an instantiation error leave through the same result type, so the caller
    // has one check to make.
    if (!parsed) return parsed.Error();
    return Instantiate(world_, **parsed);
  }

  SteppingWorld world_;
};

struct RoundTrip {
  const char* field;
  const char* written;   // the value in the file
  const char* expected;  // what writing the instance gives back; null for the same as `written`
};

TEST_F(AssetFields, EveryKindSurvivesAReadAndAWrite) {
  // A third value marks an input that is written in another form than it was read. An angle of -90
  // comes back as 270, a colour without alpha gains an alpha of 1, and "./notes//a.txt" loses its
  // redundant parts. The two integers are the ends of the 32-bit range, and [3, 3] shows that a
  // range may have equal ends. Where the third value is left out, aggregate initialization makes
  // it null.
  const RoundTrip cases[] = {
      {"_bool", "true"},
      {"_int", "-2147483648"},
      {"_int", "2147483647"},
      {"_float", "0.25"},
      {"_float", "7"},
      {"_double", "1e300"},
      {"_string", R"("Room 1 \"east\"")"},
      {"_vec2", "[1.5, -2]"},
      {"_vec3", "[1, 2, 3]"},
      {"_vec4", "[1, 2, 3, 4]"},
      {"_rotation", "[10, 20, 30]"},
      {"_rotation", "[0, -90, 0]", "[0, 270, 0]"},
      {"_color", "[0.5, 0.25, 1, 0.75]"},
      {"_color", "[0.5, 0.25, 1]", "[0.5, 0.25, 1, 1]"},
      {"_range", "[0.5, 2]"},
      {"_range", "[3, 3]"},
      {"_weather", R"("Storm")"},
      {"_ints", "[3, 1, 2]"},
      {"_ints", "[]"},
      {"_flags", "[true, false, true]"},
      {"_points", "[[0, 0, 0], [1, 2, 3]]"},
      {"_forecast", R"(["Fog", "Clear"])"},
      {"_object", R"("Root/Child")"},
      {"_object", "null"},
      {"_transform", R"("Root/Child")"},
      {"_component", R"("Root")"},
      {"_interface", R"("Root/Child")"},
      {"_objects", R"(["Root/Child", "Root", null])"},
      {"_note", R"("notes/a.txt")"},
      {"_note", R"("./notes//a.txt")", R"("notes/a.txt")"},
      {"_notes", R"(["notes/b.txt", "notes/a.txt"])"},
      {"_level", R"("levels/one.json")"},
      {"_levels", R"(["levels/two.json", "levels/one.json"])"},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.written);
    const Json value = Json::parse(c.written);
    // Sets one field and leaves the others at their defaults. Earlier cases leave their own Root
    // in the same world, which does no harm because paths are resolved within the instance being
    // built.
    auto root = Build({{c.field, value}});
    ASSERT_TRUE(root) << root.Error().Text();
    // A Note holds only its text, so the path cannot come from the note itself; the asset database
    // is passed in for the writer.
    auto written = WriteTemplate(**root, world_.Assets(), "kinds.json");
    ASSERT_TRUE(written) << written.Error().Text();
    const Json& fields = (*written)["root"]["components"][0]["fields"];
    const Json expected = c.expected ? Json::parse(c.expected) : value;
    EXPECT_TRUE(Near(fields[c.field], expected)) << "wrote " << fields[c.field].dump();
  }
}

// The round trip could hide a conversion that is wrong both ways; these check what the component holds.
TEST_F(AssetFields, ValuesMeanWhatTheFileSays) {
  auto root = Build({{"_rotation", {0, 90, 0}},
                     {"_color", {0.5, 0.25, 1}},
                     {"_weather", "Fog"},
                     {"_flags", {false, true}},
                     {"_transform", "Root/Child"},
                     {"_interface", "Root/Child"},
                     {"_note", "notes/b.txt"},
                     {"_levels", {"levels/two.json"}}});
  ASSERT_TRUE(root) << root.Error().Text();
  const auto& c = *(*root)->GetComponent<AllKinds>();
  // Turning a vector shows the unit, the axis and the direction of the angle at once: a quarter
  // turn the wrong way would give x = -1, and 90 taken as radians would miss both values.
  const Vec3 turned = c.rotation_ * math::kForward;
  EXPECT_NEAR(turned.x, 1, 1e-5);  // a quarter turn about up takes forward to right
  EXPECT_NEAR(turned.z, 0, 1e-5);
  EXPECT_EQ(c.color_, (Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(c.weather_, Weather::Fog);
  EXPECT_EQ(c.flags_, (std::vector<bool>{false, true}));
  GameObject& child = (*root)->transform().Child(0).gameObject();
  EXPECT_EQ(c.transform_.Get(), &child.transform());
  // The expected pointer is also asked for as Marked, because the interface part of a Marker need
  // not have the same address as the component.
  EXPECT_EQ(c.interface_.Get(), child.GetComponent<Marked>());
  EXPECT_EQ(c.note_->text, "second");
  ASSERT_EQ(c.levels_.size(), 1u);
  // The path has become a loaded template whose first object is its root, here the one named
  // "Two".
  EXPECT_EQ(c.levels_[0]->Objects()[0].name, "Two");
}

TEST_F(AssetFields, FieldsTheFileLeavesOutKeepTheirDefaults) {
  // Only one field is given, so the checks after it see what the member initializers left in
  // place, including a reference that stays null.
  auto root = Build({{"_int", 4}});
  ASSERT_TRUE(root) << root.Error().Text();
  const auto& c = *(*root)->GetComponent<AllKinds>();
  EXPECT_EQ(c.int_, 4);
  EXPECT_EQ(c.color_, Color{});
  EXPECT_EQ(c.range_, (std::pair<float, float>{0, 0}));
  EXPECT_EQ(c.object_, nullptr);
}

TEST_F(AssetFields, ObjectPropertiesSurviveAReadAndAWrite) {
  // The file gives the layer by name and the object stores its number, so the name must be defined
  // before Instantiate runs. The writer has to turn 8 back into "Furniture".
  world_.Layers().Define(8, "Furniture");
  // The comparison at the end wants the same keys on both sides, so the empty "fields" object is
  // spelled out here as the writer produces it.
  const Json object = {{"name", "Lamp"},
                       {"tag", "Light"},
                       {"layer", "Furniture"},
                       {"active", false},
                       {"position", {1, 2, 3}},
                       {"rotation", {0, 45, 0}},
                       {"scale", {2, 2, 1}},
                       {"components", {{{"type", "Test.Marker"}, {"enabled", false}, {"fields", Json::object()}}}}};
  auto parsed = world_.Assets().ParseTemplate(Json{{"root", object}}.dump(), "lamp.json");
  ASSERT_TRUE(parsed) << parsed.Error().Text();
  auto root = Instantiate(world_, **parsed);
  ASSERT_TRUE(root) << root.Error().Text();
  // These look at the live object, since comparing only the two JSON values would not show that
  // the layer and the two flags took effect.
  EXPECT_EQ((*root)->Layer(), 8);
  EXPECT_FALSE((*root)->ActiveSelf());
  EXPECT_FALSE((*root)->GetComponent<Marker>()->Enabled());

  auto written = WriteTemplate(**root, world_.Assets(), "lamp.json");
  ASSERT_TRUE(written) << written.Error().Text();
  EXPECT_TRUE(Near((*written)["root"], object)) << (*written)["root"].dump();
}

}  // namespace
}  // namespace engine

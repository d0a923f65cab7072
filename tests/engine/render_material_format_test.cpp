/*
 * Parses material documents from JSON text, checking the values read from good ones and the exact
 * error text for bad ones. Parse returns an empty optional on failure and puts the reason in the
 * error argument.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/material_format.hpp"

namespace engine {
namespace {

TEST(MaterialFormat, ReadsColourTextureAndFloats) {
  std::string error;
  // The name comes from the second argument, as the document has no member for it.
  const std::optional<Material> dirt = material_format::Parse(
      R"({"color": [0.5, 0.25, 1], "texture": "textures/dust.pam", "floats": {"_Alpha": 1, "_Grain": 0.5}})", "dirt",
      error);
  ASSERT_TRUE(dirt) << error;
  EXPECT_EQ(dirt->Name(), "dirt");
  EXPECT_EQ(dirt->BaseColor(), (Color{0.5f, 0.25f, 1, 1}));  // alpha defaults to opaque
  EXPECT_EQ(dirt->TexturePath(), "textures/dust.pam");
  EXPECT_EQ(dirt->GetFloat("_Alpha"), 1);
  EXPECT_EQ(dirt->GetFloat("_Grain"), 0.5f);

  // Every member is optional: an empty object gives the default colour and no floats.
  const std::optional<Material> plain = material_format::Parse("{}", "plain", error);
  ASSERT_TRUE(plain) << error;
  EXPECT_EQ(plain->BaseColor(), Color{});
  EXPECT_TRUE(plain->Floats().empty());
}

TEST(MaterialFormat, RejectsMistakesNamingTheMember) {
  // 1e39 and -1e300 are valid JSON numbers but lie beyond the range of a float (about 3.4e38), so
  // they count as not finite.
  struct Case {
    const char* bytes;
    const char* reason;
  } cases[] = {
      {"{", "not valid JSON"},
      {"[1, 2]", "document: must be an object"},
      {R"({"colour": [1, 1, 1]})", "colour: unknown member"},
      {R"({"color": [1, 1]})", "color: must be an array of 3 or 4 numbers"},
      {R"({"color": [1, "red", 1]})", "color[1]: must be a finite number"},
      {R"({"color": [1, 1, 1e39]})", "color[2]: must be a finite number"},
      {R"({"texture": 3})", "texture: must be a string"},
      {R"({"floats": [1]})", "floats: must be an object"},
      {R"({"floats": {"_Alpha": "opaque"}})", "floats._Alpha: must be a finite number"},
      {R"({"floats": {"_Grain": -1e300}})", "floats._Grain: must be a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Fresh for each case, so a message left by an earlier one cannot pass for this one's.
    std::string error;
    EXPECT_FALSE(material_format::Parse(c.bytes, "m", error));
    EXPECT_EQ(error, c.reason);
  }
}

}  // namespace
}  // namespace engine

/*
 * Turns JSON values into plain engine fields and back, and holds the failure helpers that the
 * header's enum, list and reference templates call. Numbers pass through ReadDouble, then
 * ReadFloat, then ReadFloats, which check type, range and length, so the codecs built on them
 * mostly just assemble a result. A failed decode is recorded in the context, with the offending
 * value worded by DescribeJson, and comes back as false. For that wording a JsonValue is converted
 * to the library's Json, so both forms are quoted alike. No state is kept between calls.
 */
#include "engine/assets/field_codec.hpp"

#include <cmath>
#include <limits>

namespace engine {
namespace {

// Serves as two limits: the bytes of text quoted in a message, and the number of values a list may
// hold before it is described by its size.
constexpr size_t kQuotedValueLimit = 40;

// On failure `out` may already hold the non-finite number, so callers must not use it unless the
// result is true.
bool ReadDouble(JsonValue value, double& out, DecodeContext& context) {
  if (!value.IsNumber()) return context.Fail("expected a number, got " + DescribeJson(value));
  out = value.NumberAs<double>();
  if (!std::isfinite(out)) return context.Fail("expected a finite number, got " + DescribeJson(value));
  return true;
}

bool ReadFloat(JsonValue value, float& out, DecodeContext& context) {
  double wide = 0;
  if (!ReadDouble(value, wide, context)) return false;
  // Checked while still a double, because converting an out-of-range double to float is undefined.
  // 1e39 is refused here, as the largest float is about 3.4e38; a tiny value such as 1e-50 passes
  // and becomes 0.
  if (std::abs(wide) > std::numeric_limits<float>::max())
    return context.Fail(DescribeJson(value) + " is out of range for a float");
  out = static_cast<float>(wide);
  return true;
}

// `count` floats from an array of exactly that many numbers (or `minCount` … `count`); returns how many were read.
size_t ReadFloats(JsonValue value, float* out, size_t minCount, size_t count, const char* what,
                  DecodeContext& context) {
  // IsArray comes first so that Size is asked only of arrays. With minCount 3 and count 4, as for
  // colours, lengths 3 and 4 pass while 2 and 5 fail.
  if (!value.IsArray() || value.Size() < minCount || value.Size() > count) {
    context.Fail(std::string("expected ") + what + ", got " + DescribeJson(value));
    return 0;
  }
  // Stops at the first bad number, unlike the list codec. Slots past the array's end are left
  // untouched, which lets a caller preset defaults. Zero can mean failure because every caller
  // asks for at least two numbers.
  for (JsonValue element : value.Elements())
    if (!ReadFloat(element, *out++, context)) return 0;
  return value.Size();
}

// Whether `value` holds at most `limit` values, itself included. Counted without recursion and stopping at the limit,
// so a huge or deeply nested value costs neither time nor stack.
bool HasAtMostValues(const Json& value, size_t limit) {
  // An explicit stack of pointers into `value`, which must stay unchanged during the walk. The
  // count starts at 1 for the value itself: with a limit of 40, a flat list of 39 numbers gives 40
  // and passes, one of 40 gives 41 and does not.
  std::vector<const Json*> pending{&value};
  size_t count = 1;
  while (!pending.empty()) {
    const Json& next = *pending.back();
    pending.pop_back();
    if (!next.is_structured()) continue;
    // Children are counted before they are pushed, so a huge array is rejected without its
    // elements ever reaching the stack.
    count += next.size();
    if (count > limit) return false;
    for (const Json& element : next) pending.push_back(&element);
  }
  return true;
}

// The library's form of a value, for describing it as the library writes it.
Json ToLibrary(JsonValue value) {
  switch (value.Kind()) {
    case JsonKind::kNull:
      return nullptr;
    case JsonKind::kBool:
      return value.Bool();
    case JsonKind::kInteger:
      return value.Integer();
    case JsonKind::kUnsigned:
      return value.Unsigned();
    case JsonKind::kFloat:
      return value.Float();
    case JsonKind::kString:
      return std::string(value.String());
    case JsonKind::kArray: {
      Json array = Json::array();
      for (JsonValue element : value.Elements()) array.push_back(ToLibrary(element));
      return array;
    }
    // Reached only for objects inside a list, since DescribeJson answers for an outermost object
    // before converting. A repeated key would keep its last value.
    case JsonKind::kObject: {
      Json object = Json::object();
      for (const auto& [key, member] : value.Members()) object[std::string(key)] = ToLibrary(member);
      return object;
    }
  }
  return nullptr;
}

// The library stores each float widened to double. Widening is exact, so narrowing it again gives
// the same float, though 0.1f prints as 0.10000000149011612.
Json Floats(std::initializer_list<float> values) {
  Json array = Json::array();
  for (float v : values) array.push_back(v);
  return array;
}

}  // namespace

std::string DescribeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      return "an object";
    case Json::value_t::number_float: {
      const double number = value.get<double>();
      // dump() writes a non-finite number as null, which would hide the problem.
      if (std::isnan(number)) return "nan";
      if (std::isinf(number)) return number > 0 ? "inf" : "-inf";
      break;
    }
    default:
      break;
  }
  // Each value writes at least one character, so a list of more values than the limit would not be quoted whole
  // anyway; it is not written out at all (dump() recurses: a list nested 100,000 deep would exhaust the stack).
  if (value.is_array() && !HasAtMostValues(value, kQuotedValueLimit))
    return "a list of " + std::to_string(value.size());
  std::string text = value.dump();
  // The size is in bytes and includes a string's quotes, so 38 plain ASCII letters just fit. A
  // longer string is cut and loses its closing quote to the dots.
  if (text.size() <= kQuotedValueLimit) return text;
  // Still needed after the count check: a list of one long string has few values but too much
  // text, and becomes "a list of 1".
  if (value.is_array()) return "a list of " + std::to_string(value.size());
  return text.substr(0, kQuotedValueLimit) + "...";
}

std::string DescribeJson(JsonValue value) {
  // As for the library's values; a long list is not converted only to be counted (a document's values are nested at
  // most a few hundred deep, so converting the rest recurses within reason).
  if (value.IsObject()) return "an object";
  if (value.IsArray() && value.ValueCount() > kQuotedValueLimit) return "a list of " + std::to_string(value.Size());
  // A short list is quoted with its contents, so an object nested in it is written out, as in
  // [{"a":1}], rather than called "an object".
  return DescribeJson(ToLibrary(value));
}

bool FieldCodec<bool>::Decode(JsonValue value, bool& out, DecodeContext& context) {
  if (!value.IsBool()) return context.Fail("expected a bool, got " + DescribeJson(value));
  out = value.Bool();
  return true;
}
Json FieldCodec<bool>::Encode(const bool& field, EncodeContext&) {
  return field;
}

bool FieldCodec<int>::Decode(JsonValue value, int& out, DecodeContext& context) {
  if (!value.IsInteger()) return context.Fail("expected an integer, got " + DescribeJson(value));
  // Unsigned values are compared as unsigned, since the largest ones have no signed 64-bit form.
  // 2147483647 is accepted and 2147483648 refused.
  const bool fits = value.IsUnsigned() ? value.Unsigned() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                       : value.Integer() >= std::numeric_limits<int>::min() &&
                                             value.Integer() <= std::numeric_limits<int>::max();
  if (!fits) return context.Fail(DescribeJson(value) + " is out of range for a 32-bit integer");
  out = value.NumberAs<int>();
  return true;
}
Json FieldCodec<int>::Encode(const int& field, EncodeContext&) {
  return field;
}

bool FieldCodec<float>::Decode(JsonValue value, float& out, DecodeContext& context) {
  return ReadFloat(value, out, context);
}
Json FieldCodec<float>::Encode(const float& field, EncodeContext&) {
  return field;
}

bool FieldCodec<double>::Decode(JsonValue value, double& out, DecodeContext& context) {
  return ReadDouble(value, out, context);
}
Json FieldCodec<double>::Encode(const double& field, EncodeContext&) {
  return field;
}

bool FieldCodec<std::string>::Decode(JsonValue value, std::string& out, DecodeContext& context) {
  if (!value.IsString()) return context.Fail("expected a string, got " + DescribeJson(value));
  // Copies the characters, so the field owns its text independently of the document.
  out = value.String();
  return true;
}
Json FieldCodec<std::string>::Encode(const std::string& field, EncodeContext&) {
  return field;
}

bool FieldCodec<Vec2>::Decode(JsonValue value, Vec2& out, DecodeContext& context) {
  // Left uninitialised on purpose: it is read only after ReadFloats succeeds, and with equal
  // minimum and maximum lengths that means every slot was filled. The other fixed-length codecs
  // rely on the same rule.
  float v[2];
  if (!ReadFloats(value, v, 2, 2, "[x, y]", context)) return false;
  out = Vec2(v[0], v[1]);
  return true;
}
Json FieldCodec<Vec2>::Encode(const Vec2& field, EncodeContext&) {
  return Floats({field.x, field.y});
}

bool FieldCodec<Vec3>::Decode(JsonValue value, Vec3& out, DecodeContext& context) {
  float v[3];
  if (!ReadFloats(value, v, 3, 3, "[x, y, z]", context)) return false;
  out = Vec3(v[0], v[1], v[2]);
  return true;
}
Json FieldCodec<Vec3>::Encode(const Vec3& field, EncodeContext&) {
  return Floats({field.x, field.y, field.z});
}

bool FieldCodec<Vec4>::Decode(JsonValue value, Vec4& out, DecodeContext& context) {
  float v[4];
  if (!ReadFloats(value, v, 4, 4, "[x, y, z, w]", context)) return false;
  out = Vec4(v[0], v[1], v[2], v[3]);
  return true;
}
Json FieldCodec<Vec4>::Encode(const Vec4& field, EncodeContext&) {
  return Floats({field.x, field.y, field.z, field.w});
}

bool FieldCodec<Quat>::Decode(JsonValue value, Quat& out, DecodeContext& context) {
  float v[3];
  if (!ReadFloats(value, v, 3, 3, "Euler angles in degrees [x, y, z]", context)) return false;
  out = math::FromEuler(Vec3(v[0], v[1], v[2]));
  return true;
}
Json FieldCodec<Quat>::Encode(const Quat& field, EncodeContext&) {
  // Several angle triples describe one rotation, so the angles written can differ from those read:
  // 370 degrees about one axis is the same turn as 10.
  const Vec3 degrees = math::ToEuler(field);
  return Floats({degrees.x, degrees.y, degrees.z});
}

bool FieldCodec<Color>::Decode(JsonValue value, Color& out, DecodeContext& context) {
  // Alpha is preset to 1 and survives when only three numbers are given. Encode writes all four,
  // so [1, 0, 0] is saved as [1, 0, 0, 1].
  float v[4] = {0, 0, 0, 1};
  if (!ReadFloats(value, v, 3, 4, "a colour [r, g, b] or [r, g, b, a]", context)) return false;
  out = Color{v[0], v[1], v[2], v[3]};
  return true;
}
Json FieldCodec<Color>::Encode(const Color& field, EncodeContext&) {
  return Floats({field.r, field.g, field.b, field.a});
}

bool FieldCodec<std::pair<float, float>>::Decode(JsonValue value, std::pair<float, float>& out,
                                                 DecodeContext& context) {
  float v[2];
  if (!ReadFloats(value, v, 2, 2, "a range [min, max]", context)) return false;
  // Equal ends are allowed, so [1, 1] passes and [2, 1] fails. ReadFloat has already refused NaN,
  // which would slip through this comparison.
  if (v[0] > v[1]) return context.Fail("range " + DescribeJson(value) + " has min greater than max");
  out = {v[0], v[1]};
  return true;
}
Json FieldCodec<std::pair<float, float>>::Encode(const std::pair<float, float>& field, EncodeContext&) {
  return Floats({field.first, field.second});
}

// Used both for a string that matches no name and for a value that is not a string. The names keep
// their table order, as in: expected one of Calm, Scared, got "Angry".
bool FailUnknownEnumName(JsonValue value, std::span<const std::string_view> names, DecodeContext& context) {
  std::string list;
  for (std::string_view name : names) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return context.Fail("expected one of " + list + ", got " + DescribeJson(value));
}

bool FailNotAnArray(JsonValue value, DecodeContext& context) {
  return context.Fail("expected a list, got " + DescribeJson(value));
}

bool FailMissingComponent(std::string_view path, std::type_index type, DecodeContext& context) {
  // Appended rather than "literal" + std::string: GCC 12 reports a false overlapping copy there (-Wrestrict).
  return context.Fail(std::string("\"").append(path) + "\" has no component of type " + DisplayTypeName(type));
}

bool FailNotAPath(JsonValue value, DecodeContext& context) {
  return context.Fail("expected a path or null, got " + DescribeJson(value));
}

Json EncodeObjectPath(const GameObject* object, EncodeContext& context) {
  // A null object takes the same failure path as one outside the tree. Empty references never get
  // here, because the Ref codec writes null for them first.
  std::optional<std::string> path = object ? context.PathOf(*object) : std::nullopt;
  if (path) return *path;
  context.Fail("refers to an object outside the tree being written");
  return nullptr;
}

// Each message of the failed asset is recorded separately, so each gets the context's own prefix.
// Only the first names the asset; those after it start with "and:" to read as its continuation.
bool FailAssetNotLoaded(JsonValue value, const AssetError& error, DecodeContext& context) {
  bool first = true;
  for (const std::string& message : error.messages) {
    context.Fail((first ? "cannot load " + DescribeJson(value) + ": " : std::string("  and: ")) + message);
    first = false;
  }
  return false;
}

Json EncodeAssetPath(const void* asset, EncodeContext& context) {
  const std::string& path = context.Assets().PathOf(asset);
  // An empty path means the database knows no file for this asset. The null returned after the
  // failure only fills the slot, so encoding can go on and record further problems.
  if (!path.empty()) return path;
  context.Fail("refers to an asset that was not loaded from a file");
  return nullptr;
}

}  // namespace engine

#include "engine/assets/field_codec.hpp"

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr size_t kQuotedValueLimit = 40;

bool ReadDouble(const Json& value, double& out, DecodeContext& context) {
  if (!value.is_number()) return context.Fail("expected a number, got " + DescribeJson(value));
  out = value.get<double>();
  if (!std::isfinite(out)) return context.Fail("expected a finite number, got " + DescribeJson(value));
  return true;
}

bool ReadFloat(const Json& value, float& out, DecodeContext& context) {
  double wide = 0;
  if (!ReadDouble(value, wide, context)) return false;
  if (std::abs(wide) > std::numeric_limits<float>::max())
    return context.Fail(DescribeJson(value) + " is out of range for a float");
  out = static_cast<float>(wide);
  return true;
}

// `count` floats from an array of exactly that many numbers (or `minCount` … `count`); returns how many were read.
size_t ReadFloats(const Json& value, float* out, size_t minCount, size_t count, const char* what,
                  DecodeContext& context) {
  if (!value.is_array() || value.size() < minCount || value.size() > count) {
    context.Fail(std::string("expected ") + what + ", got " + DescribeJson(value));
    return 0;
  }
  for (size_t i = 0; i < value.size(); ++i)
    if (!ReadFloat(value[i], out[i], context)) return 0;
  return value.size();
}

// Whether `value` holds at most `limit` values, itself included. Counted without recursion and stopping at the limit,
// so a huge or deeply nested value costs neither time nor stack.
bool HasAtMostValues(const Json& value, size_t limit) {
  std::vector<const Json*> pending{&value};
  size_t count = 1;
  while (!pending.empty()) {
    const Json& next = *pending.back();
    pending.pop_back();
    if (!next.is_structured()) continue;
    count += next.size();
    if (count > limit) return false;
    for (const Json& element : next) pending.push_back(&element);
  }
  return true;
}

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
  if (text.size() <= kQuotedValueLimit) return text;
  if (value.is_array()) return "a list of " + std::to_string(value.size());
  return text.substr(0, kQuotedValueLimit) + "...";
}

bool FieldCodec<bool>::Decode(const Json& value, bool& out, DecodeContext& context) {
  if (!value.is_boolean()) return context.Fail("expected a bool, got " + DescribeJson(value));
  out = value.get<bool>();
  return true;
}
Json FieldCodec<bool>::Encode(const bool& field, EncodeContext&) {
  return field;
}

bool FieldCodec<int>::Decode(const Json& value, int& out, DecodeContext& context) {
  if (!value.is_number_integer()) return context.Fail("expected an integer, got " + DescribeJson(value));
  const bool fits = value.is_number_unsigned()
                        ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                        : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                              value.get<int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) return context.Fail(DescribeJson(value) + " is out of range for a 32-bit integer");
  out = value.get<int>();
  return true;
}
Json FieldCodec<int>::Encode(const int& field, EncodeContext&) {
  return field;
}

bool FieldCodec<float>::Decode(const Json& value, float& out, DecodeContext& context) {
  return ReadFloat(value, out, context);
}
Json FieldCodec<float>::Encode(const float& field, EncodeContext&) {
  return field;
}

bool FieldCodec<double>::Decode(const Json& value, double& out, DecodeContext& context) {
  return ReadDouble(value, out, context);
}
Json FieldCodec<double>::Encode(const double& field, EncodeContext&) {
  return field;
}

bool FieldCodec<std::string>::Decode(const Json& value, std::string& out, DecodeContext& context) {
  if (!value.is_string()) return context.Fail("expected a string, got " + DescribeJson(value));
  out = value.get<std::string>();
  return true;
}
Json FieldCodec<std::string>::Encode(const std::string& field, EncodeContext&) {
  return field;
}

bool FieldCodec<Vec2>::Decode(const Json& value, Vec2& out, DecodeContext& context) {
  float v[2];
  if (!ReadFloats(value, v, 2, 2, "[x, y]", context)) return false;
  out = Vec2(v[0], v[1]);
  return true;
}
Json FieldCodec<Vec2>::Encode(const Vec2& field, EncodeContext&) {
  return Floats({field.x, field.y});
}

bool FieldCodec<Vec3>::Decode(const Json& value, Vec3& out, DecodeContext& context) {
  float v[3];
  if (!ReadFloats(value, v, 3, 3, "[x, y, z]", context)) return false;
  out = Vec3(v[0], v[1], v[2]);
  return true;
}
Json FieldCodec<Vec3>::Encode(const Vec3& field, EncodeContext&) {
  return Floats({field.x, field.y, field.z});
}

bool FieldCodec<Vec4>::Decode(const Json& value, Vec4& out, DecodeContext& context) {
  float v[4];
  if (!ReadFloats(value, v, 4, 4, "[x, y, z, w]", context)) return false;
  out = Vec4(v[0], v[1], v[2], v[3]);
  return true;
}
Json FieldCodec<Vec4>::Encode(const Vec4& field, EncodeContext&) {
  return Floats({field.x, field.y, field.z, field.w});
}

bool FieldCodec<Quat>::Decode(const Json& value, Quat& out, DecodeContext& context) {
  float v[3];
  if (!ReadFloats(value, v, 3, 3, "Euler angles in degrees [x, y, z]", context)) return false;
  out = math::FromEuler(Vec3(v[0], v[1], v[2]));
  return true;
}
Json FieldCodec<Quat>::Encode(const Quat& field, EncodeContext&) {
  const Vec3 degrees = math::ToEuler(field);
  return Floats({degrees.x, degrees.y, degrees.z});
}

bool FieldCodec<Color>::Decode(const Json& value, Color& out, DecodeContext& context) {
  float v[4] = {0, 0, 0, 1};
  if (!ReadFloats(value, v, 3, 4, "a colour [r, g, b] or [r, g, b, a]", context)) return false;
  out = Color{v[0], v[1], v[2], v[3]};
  return true;
}
Json FieldCodec<Color>::Encode(const Color& field, EncodeContext&) {
  return Floats({field.r, field.g, field.b, field.a});
}

bool FieldCodec<std::pair<float, float>>::Decode(const Json& value, std::pair<float, float>& out,
                                                 DecodeContext& context) {
  float v[2];
  if (!ReadFloats(value, v, 2, 2, "a range [min, max]", context)) return false;
  if (v[0] > v[1]) return context.Fail("range " + DescribeJson(value) + " has min greater than max");
  out = {v[0], v[1]};
  return true;
}
Json FieldCodec<std::pair<float, float>>::Encode(const std::pair<float, float>& field, EncodeContext&) {
  return Floats({field.first, field.second});
}

bool FailUnknownEnumName(const Json& value, std::span<const std::string_view> names, DecodeContext& context) {
  std::string list;
  for (std::string_view name : names) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return context.Fail("expected one of " + list + ", got " + DescribeJson(value));
}

bool FailNotAnArray(const Json& value, DecodeContext& context) {
  return context.Fail("expected a list, got " + DescribeJson(value));
}

bool FailMissingComponent(std::string_view path, std::type_index type, DecodeContext& context) {
  // Appended rather than "literal" + std::string: GCC 12 reports a false overlapping copy there (-Wrestrict).
  return context.Fail(std::string("\"").append(path) + "\" has no component of type " + DisplayTypeName(type));
}

bool FailNotAPath(const Json& value, DecodeContext& context) {
  return context.Fail("expected a path or null, got " + DescribeJson(value));
}

Json EncodeObjectPath(const GameObject* object, EncodeContext& context) {
  std::optional<std::string> path = object ? context.PathOf(*object) : std::nullopt;
  if (path) return *path;
  context.Fail("refers to an object outside the tree being written");
  return nullptr;
}

bool FailAssetNotLoaded(const Json& value, const AssetError& error, DecodeContext& context) {
  bool first = true;
  for (const std::string& message : error.messages) {
    context.Fail((first ? "cannot load " + DescribeJson(value) + ": " : std::string("  and: ")) + message);
    first = false;
  }
  return false;
}

Json EncodeAssetPath(const void* asset, EncodeContext& context) {
  const std::string& path = context.Assets().PathOf(asset);
  if (!path.empty()) return path;
  context.Fail("refers to an asset that was not loaded from a file");
  return nullptr;
}

}  // namespace engine

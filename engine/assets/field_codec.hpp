#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/field_value.hpp"
#include "engine/assets/json_document.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

// How each kind of serialized field is read from a file, copied into a component and written back. Files are read
// with the engine's own JSON reader (json_document.hpp) and written with the JSON library (Json). Adding a kind is one
// FieldCodec specialisation:
//
//   template <> struct FieldCodec<MyKind> {
//     using Stored = ...;  // what parsing keeps (often MyKind itself); default-constructible and copyable
//     static bool Decode(JsonValue value, Stored& out, DecodeContext& context);     // parse time; false = error
//     static bool Apply(const Stored& stored, MyKind& field, ApplyContext& context); // each instantiation
//     static Json Encode(const MyKind& field, EncodeContext& context);              // saving
//   };
//
// Decode does all the checking, so that a template with errors is refused before anything is built; Apply only copies
// (or, for references, looks the target up among the objects just created).
namespace engine {

using Json = nlohmann::json;

class ComponentType;
// Whether components of `type` are T's (defined with ComponentType, type_registry.hpp).
template <class T>
bool ComponentTypeIs(const ComponentType& type);

// What a codec decodes in, at parse time. Problems are recorded, never thrown; each recorded message is prefixed with
// the file, the object path and the field (and list index) being decoded.
class DecodeContext {
 public:
  // The database the file is parsed by; asset references load through it.
  virtual AssetDatabase& Assets() = 0;
  // Records a problem with the value being decoded (e.g. `expected a bool, got "yes"`). Returns false, so a codec
  // can `return context.Fail(...)`.
  virtual bool Fail(std::string_view problem) = 0;
  // The object at a slash-separated path from the top of the same file ("House/Room 1/Lamp"); nullopt after
  // recording why (no such object, or a step that matches several siblings).
  virtual std::optional<TemplateNodeIndex> FindObject(std::string_view path) = 0;
  // Whether the file gives that object a component whose type satisfies `matches`.
  virtual bool ObjectHasComponent(TemplateNodeIndex object, bool (*matches)(const ComponentType&)) const = 0;

  // While an ElementScope lives, recorded problems name the list element ("_levels[2]").
  virtual void EnterElement(size_t index) = 0;
  virtual void LeaveElement() = 0;

 protected:
  ~DecodeContext() = default;
};

class ElementScope {
 public:
  ElementScope(DecodeContext& context, size_t index) : context_(context) { context_.EnterElement(index); }
  ~ElementScope() { context_.LeaveElement(); }
  ElementScope(const ElementScope&) = delete;
  ElementScope& operator=(const ElementScope&) = delete;

 private:
  DecodeContext& context_;
};

// What a codec encodes in, when a live tree is written back to a file.
class EncodeContext {
 public:
  virtual AssetDatabase& Assets() = 0;
  // The path an object is written under, or nullopt when it is outside the tree being written.
  virtual std::optional<std::string> PathOf(const GameObject& object) = 0;
  // Records a value that cannot be written (e.g. a reference out of the tree).
  virtual void Fail(std::string_view problem) = 0;

 protected:
  ~EncodeContext() = default;
};

// The value as quoted in error messages: `"yes"`, `2.5`, `[0,1]`, `an object`, `a list of 12`, `nan`.
std::string DescribeJson(const Json& value);
std::string DescribeJson(JsonValue value);
// See TypeRegistry::DisplayName.
std::string DisplayTypeName(std::type_index type);

template <class T>
struct FieldCodec;

template <class T>
concept HasFieldCodec = requires {
  sizeof(FieldCodec<T>);
};

// Base of codecs whose parsed form is the value itself.
template <class T>
struct ValueCodec {
  using Stored = T;
  static bool Apply(const T& stored, T& field, ApplyContext&) {
    field = stored;
    return true;
  }
};

// --- plain values ----------------------------------------------------------------------------------------------

// true / false.
template <>
struct FieldCodec<bool> : ValueCodec<bool> {
  static bool Decode(JsonValue value, bool& out, DecodeContext& context);
  static Json Encode(const bool& field, EncodeContext& context);
};

// A JSON integer in the 32-bit range; fractions are refused, not rounded.
template <>
struct FieldCodec<int> : ValueCodec<int> {
  static bool Decode(JsonValue value, int& out, DecodeContext& context);
  static Json Encode(const int& field, EncodeContext& context);
};

// Any finite number that fits a float.
template <>
struct FieldCodec<float> : ValueCodec<float> {
  static bool Decode(JsonValue value, float& out, DecodeContext& context);
  static Json Encode(const float& field, EncodeContext& context);
};

// Any finite number.
template <>
struct FieldCodec<double> : ValueCodec<double> {
  static bool Decode(JsonValue value, double& out, DecodeContext& context);
  static Json Encode(const double& field, EncodeContext& context);
};

template <>
struct FieldCodec<std::string> : ValueCodec<std::string> {
  static bool Decode(JsonValue value, std::string& out, DecodeContext& context);
  static Json Encode(const std::string& field, EncodeContext& context);
};

// [x, y], [x, y, z], [x, y, z, w]: finite floats.
template <>
struct FieldCodec<Vec2> : ValueCodec<Vec2> {
  static bool Decode(JsonValue value, Vec2& out, DecodeContext& context);
  static Json Encode(const Vec2& field, EncodeContext& context);
};
template <>
struct FieldCodec<Vec3> : ValueCodec<Vec3> {
  static bool Decode(JsonValue value, Vec3& out, DecodeContext& context);
  static Json Encode(const Vec3& field, EncodeContext& context);
};
template <>
struct FieldCodec<Vec4> : ValueCodec<Vec4> {
  static bool Decode(JsonValue value, Vec4& out, DecodeContext& context);
  static Json Encode(const Vec4& field, EncodeContext& context);
};

// Euler angles in degrees [x, y, z], applied as the engine applies them (math::FromEuler).
template <>
struct FieldCodec<Quat> : ValueCodec<Quat> {
  static bool Decode(JsonValue value, Quat& out, DecodeContext& context);
  static Json Encode(const Quat& field, EncodeContext& context);
};

// [r, g, b, a] or [r, g, b] (opaque), finite floats, usually 0 … 1.
template <>
struct FieldCodec<Color> : ValueCodec<Color> {
  static bool Decode(JsonValue value, Color& out, DecodeContext& context);
  static Json Encode(const Color& field, EncodeContext& context);
};

// A range [min, max] of finite floats with min <= max.
template <>
struct FieldCodec<std::pair<float, float>> : ValueCodec<std::pair<float, float>> {
  static bool Decode(JsonValue value, std::pair<float, float>& out, DecodeContext& context);
  static Json Encode(const std::pair<float, float>& field, EncodeContext& context);
};

// --- enums -----------------------------------------------------------------------------------------------------

template <class E>
struct EnumName {
  std::string_view name;
  E value;
};

// Names of an enum's values in files. Specialise it next to the enum to make the enum a field kind:
//   template <> struct engine::EnumNames<Mood> {
//     static constexpr engine::EnumName<Mood> kNames[] = {{"Calm", Mood::Calm}, {"Scared", Mood::Scared}};
//   };
template <class E>
struct EnumNames;

// Fails with the list of valid names; Encode is only given values that have names.
bool FailUnknownEnumName(JsonValue value, std::span<const std::string_view> names, DecodeContext& context);

template <class E>
requires std::is_enum_v<E> && requires {
  EnumNames<E>::kNames;
}
struct FieldCodec<E> : ValueCodec<E> {
  static bool Decode(JsonValue value, E& out, DecodeContext& context) {
    if (value.IsString()) {
      const std::string_view text = value.String();
      for (const auto& entry : EnumNames<E>::kNames) {
        if (entry.name == text) {
          out = entry.value;
          return true;
        }
      }
    }
    std::vector<std::string_view> names;
    for (const auto& entry : EnumNames<E>::kNames) names.push_back(entry.name);
    return FailUnknownEnumName(value, names, context);
  }
  static Json Encode(const E& field, EncodeContext& context) {
    for (const auto& entry : EnumNames<E>::kNames)
      if (entry.value == field) return std::string(entry.name);
    context.Fail("value " + std::to_string(static_cast<long long>(field)) + " has no name");
    return nullptr;
  }
};

// --- lists -----------------------------------------------------------------------------------------------------

bool FailNotAnArray(JsonValue value, DecodeContext& context);

// A JSON array of any field kind; every element is checked and every bad one reported.
template <class T>
requires HasFieldCodec<T>
struct FieldCodec<std::vector<T>> {
  using Element = FieldCodec<T>;
  using Stored = std::vector<typename Element::Stored>;

  static bool Decode(JsonValue value, Stored& out, DecodeContext& context) {
    if (!value.IsArray()) return FailNotAnArray(value, context);
    out.clear();
    out.reserve(value.Size());
    bool ok = true;
    size_t index = 0;
    for (JsonValue item : value.Elements()) {
      ElementScope scope(context, index++);
      typename Element::Stored element{};  // a temporary, so that std::vector<bool> works too
      ok = Element::Decode(item, element, context) && ok;
      out.push_back(std::move(element));
    }
    return ok;
  }
  static bool Apply(const Stored& stored, std::vector<T>& field, ApplyContext& context) {
    field.clear();
    field.reserve(stored.size());
    for (const auto& element : stored) {
      T value{};  // a temporary, so that std::vector<bool> works too
      if (!Element::Apply(element, value, context)) return false;
      field.push_back(std::move(value));
    }
    return true;
  }
  static Json Encode(const std::vector<T>& field, EncodeContext& context) {
    Json array = Json::array();
    for (const auto& element : field) array.push_back(Element::Encode(element, context));
    return array;
  }
};

// --- references to objects of the same file --------------------------------------------------------------------

// Records "no component of type X" for a reference whose target lacks one.
bool FailMissingComponent(std::string_view path, std::type_index type, DecodeContext& context);
bool FailNotAPath(JsonValue value, DecodeContext& context);
Json EncodeObjectPath(const GameObject* object, EncodeContext& context);

// The object path as a string, or null for an empty reference. Ref<GameObject> is the object, Ref<Transform> its
// transform, any other Ref<T> the object's first component that is a T (a component type or an interface).
template <class T>
struct FieldCodec<Ref<T>> {
  using Stored = std::optional<TemplateNodeIndex>;

  static bool Decode(JsonValue value, Stored& out, DecodeContext& context) {
    if (value.IsNull()) return true;
    if (!value.IsString()) return FailNotAPath(value, context);
    const std::string_view path = value.String();
    out = context.FindObject(path);
    if (!out) return false;
    if constexpr (!std::is_same_v<T, GameObject> && !std::is_same_v<T, Transform>) {
      if (!context.ObjectHasComponent(*out, &ComponentTypeIs<T>)) return FailMissingComponent(path, typeid(T), context);
    }
    return true;
  }
  static bool Apply(const Stored& stored, Ref<T>& field, ApplyContext& context) {
    if (!stored) {
      field = nullptr;
      return true;
    }
    GameObject& object = context.Object(*stored);
    if constexpr (std::is_same_v<T, GameObject>) {
      field = &object;
    } else if constexpr (std::is_same_v<T, Transform>) {
      field = &object.transform();
    } else {
      T* target = object.GetComponent<T>();
      if (!target) return context.Fail(object.Name() + " has no component of type " + DisplayTypeName(typeid(T)));
      field = target;
    }
    return true;
  }
  static Json Encode(const Ref<T>& field, EncodeContext& context) {
    const T* target = field.Get();
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return EncodeObjectPath(target, context);
    } else {
      const auto* component = dynamic_cast<const Component*>(target);
      return EncodeObjectPath(component ? &component->gameObject() : nullptr, context);
    }
  }
};

// --- references to other assets --------------------------------------------------------------------------------

bool FailAssetNotLoaded(JsonValue value, const AssetError& error, DecodeContext& context);
Json EncodeAssetPath(const void* asset, EncodeContext& context);

// An asset path (relative to the asset folder), or null for none. The asset is loaded through the database's loader
// for T while the file is parsed, so a missing or broken asset is an error of the file that refers to it. Another
// template (std::shared_ptr<const Template>, see template.hpp) is one such asset.
template <class T>
struct FieldCodec<std::shared_ptr<const T>> : ValueCodec<std::shared_ptr<const T>> {
  static bool Decode(JsonValue value, std::shared_ptr<const T>& out, DecodeContext& context) {
    if (value.IsNull()) return true;
    if (!value.IsString()) return FailNotAPath(value, context);
    auto loaded = context.Assets().template Load<T>(value.String());
    if (!loaded) return FailAssetNotLoaded(value, loaded.Error(), context);
    out = std::move(*loaded);
    return true;
  }
  static Json Encode(const std::shared_ptr<const T>& field, EncodeContext& context) {
    return field ? EncodeAssetPath(field.get(), context) : Json(nullptr);
  }
};

}  // namespace engine

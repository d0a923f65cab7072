#pragma once

#include <memory>

#include "engine/assets/field_codec.hpp"
#include "engine/render/lamp.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_effect.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/renderer.hpp"

// The field kinds of the render module in level files. Include this header wherever a Describe names one of them.
namespace engine {

template <>
struct EnumNames<PrimitiveShape> {
  static constexpr EnumName<PrimitiveShape> kNames[] = {{"Box", PrimitiveShape::Box},
                                                        {"Sphere", PrimitiveShape::Sphere},
                                                        {"Capsule", PrimitiveShape::Capsule},
                                                        {"Quad", PrimitiveShape::Quad}};
};

template <>
struct EnumNames<Lamp::Kind> {
  static constexpr EnumName<Lamp::Kind> kNames[] = {
      {"Directional", Lamp::Kind::Directional}, {"Point", Lamp::Kind::Point}, {"Spot", Lamp::Kind::Spot}};
};

// Materials and render textures are the asset kinds that are shared state by design: setting a float on a material
// changes every renderer that shows it, and a render texture is written by its painters and read by the game. A field
// of type std::shared_ptr<Material> or std::shared_ptr<RenderTexture> is an asset path like any other asset
// reference, and gets the one instance the database caches for that path. Their loaders create them mutable, so
// handing them out without const is sound; every other asset kind stays immutable (std::shared_ptr<const T>).
template <class T>
inline constexpr bool kSharedMutableAsset = false;
template <>
inline constexpr bool kSharedMutableAsset<Material> = true;
template <>
inline constexpr bool kSharedMutableAsset<RenderTexture> = true;

template <class T>
requires kSharedMutableAsset<T>
struct FieldCodec<std::shared_ptr<T>> : ValueCodec<std::shared_ptr<T>> {
  static bool Decode(JsonValue value, std::shared_ptr<T>& out, DecodeContext& context) {
    std::shared_ptr<const T> loaded;
    if (!FieldCodec<std::shared_ptr<const T>>::Decode(value, loaded, context)) return false;
    out = std::const_pointer_cast<T>(std::move(loaded));
    return true;
  }
  static Json Encode(const std::shared_ptr<T>& field, EncodeContext& context) {
    return FieldCodec<std::shared_ptr<const T>>::Encode(field, context);
  }
};

// An object with any of the members of ParticleSettings ("rate", "burst", "lifetime", "speed", "size", "color",
// "duration", "loop", "maxParticles"); the others keep their defaults. Unknown members and values out of range are
// refused, naming the member.
template <>
struct FieldCodec<ParticleSettings> : ValueCodec<ParticleSettings> {
  static bool Decode(JsonValue value, ParticleSettings& out, DecodeContext& context);
  static Json Encode(const ParticleSettings& field, EncodeContext& context);
};

}  // namespace engine

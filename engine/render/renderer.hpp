#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/render/material.hpp"

namespace engine {

// The geometry a renderer draws: a primitive of unit size centred on the object's origin, then placed, turned and
// scaled by the object's transform.
enum class PrimitiveShape {
  Box,      // 1 × 1 × 1
  Sphere,   // diameter 1
  Capsule,  // diameter 1, height 2, along the local y axis
  Quad,     // 1 × 1 in the local xy plane, facing −z (towards a camera that looks along +z)
};

// Base of the components the front end draws: a shape with a material. Disabling the component, or deactivating its
// object, takes it out of the draw list (RenderSystem::Renderers) until it is enabled again.
//
// Materials: a renderer starts with no material (the front end then draws plain white) and normally shows a shared
// material asset, which every renderer using it sees changed when it changes. Material() gives the renderer a
// private copy instead, made on first use, so that a change shows on this renderer only.
class Renderer : public Component {
 public:
  PrimitiveShape Shape() const { return shape_; }
  void SetShape(PrimitiveShape shape) { shape_ = shape; }

  // The material drawn: the shared asset, or this renderer's own copy once Material() has made one. May be null.
  const std::shared_ptr<engine::Material>& SharedMaterial() const { return material_; }
  // Shows `material` (may be null), dropping any copy of this renderer's own.
  void SetSharedMaterial(std::shared_ptr<engine::Material> material);
  // This renderer's own material: on first use (and after each SetSharedMaterial) a copy of the shared one, named
  // "<name> (Instance)", or a new material named "Default (Instance)" when
  // there is none. Later calls return the same copy, which
  // stays valid until the next SetSharedMaterial or the renderer's destruction.
  engine::Material& Material();
  // Whether the material drawn is this renderer's own copy.
  bool HasOwnMaterial() const { return ownsMaterial_; }

  // Level-file fields: "shape" ("Box", "Sphere", "Capsule", "Quad") and "material", the asset path of a material file
  // (see material_format.hpp).
  template <class B>
  static void Describe(B& b) {
    b.Field("shape", &Renderer::shape_);
    b.Field("material", &Renderer::material_);
  }

 protected:
  Renderer() = default;
  void OnEnable() override;
  void OnDisable() override;

 private:
  PrimitiveShape shape_ = PrimitiveShape::Box;
  std::shared_ptr<engine::Material> material_;
  bool ownsMaterial_ = false;
};

// A renderer of a static model.
class MeshRenderer final : public Renderer {};

// A renderer of an animated model. It draws like a MeshRenderer; the separate kind lets the game find the animated
// version of an object apart from its static one.
class SkinnedMeshRenderer final : public Renderer {};

}  // namespace engine

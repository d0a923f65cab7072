/*
 * Manages which material a renderer shows, shared or its own copy, and keeps the renderer in the
 * draw list between OnEnable and OnDisable.
 */
#include "engine/render/renderer.hpp"

#include "engine/render/render_system.hpp"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<engine::Material> material) {
  material_ = std::move(material);
  // Makes the next Material() call copy again, so that the shared asset is not changed in place.
  ownsMaterial_ = false;
}

engine::Material& Renderer::Material() {
  if (!ownsMaterial_) {
    material_ =
        material_ ? std::make_shared<engine::Material>(*material_) : std::make_shared<engine::Material>("Default");
    material_->SetName(material_->Name() + " (Instance)");
    ownsMaterial_ = true;
  }
  return *material_;
}

void Renderer::OnEnable() {
  RenderSystem::Of(world()).renderers_.Add(*this);
}

void Renderer::OnDisable() {
  RenderSystem::Of(world()).renderers_.Remove(*this);
}

}  // namespace engine

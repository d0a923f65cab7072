#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/gl/gl.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/texel.hpp"

namespace engine {
class World;
}

namespace app::gl {

// The GL textures of the scene, deleted with the store:
//   material images  uploaded once, on first use, from the asset the material names;
//   render textures  uploaded on first use and again whenever their texels differ from those last uploaded (the
//                    game writes them on the CPU, a few texels a frame while the player rubs, none otherwise).
// Texel row 0 is the bottom row in both, as texture coordinate t = 0 is in GL: no flip is needed.
class TextureStore {
 public:
  TextureStore() = default;
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // 0 when the asset cannot be read as an image (reported once per path on the log).
  GLuint MaterialImage(engine::World& world, const std::string& path);
  GLuint RenderTarget(const engine::RenderTexture& texture);

  // How many times render-texture texels went to the GPU, for tests and benchmarks.
  uint64_t RenderTargetUploads() const { return uploads_; }

 private:
  struct Painted {
    GLuint texture = 0;
    int width = 0, height = 0;
    std::vector<engine::Rgba8> uploaded;
  };

  std::map<std::string, GLuint, std::less<>> images_;
  std::map<const engine::RenderTexture*, Painted> painted_;
  uint64_t uploads_ = 0;
};

}  // namespace app::gl

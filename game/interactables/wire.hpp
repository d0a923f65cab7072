#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/particle_effect.hpp"

namespace Common {

// One wire of the electric shield, cut by holding the pointer over it: each frame while the pointer is held, a ray
// from the main camera through the pointer whose nearest hit (default layers, no length limit) is the wire's collider
// cuts it. Cutting shows the cut model instead of the intact one and plays the spark effect; a cut wire under the
// pointer is cut again, which only asks the effect to play once more. An inactive wire cannot be cut.
//
// Lives on the wire's object; the two models, the collider and the effect are set in the level file. The cut model
// is hidden before the first frame. Main thread only.
class Wire : public engine::Behaviour {
 public:
  // Whether the wire has been cut; false at start. Written only by Cut.
  bool IsCut() const { return _isCut; }
  // The object showing the cut wire, and the one showing it intact; null when the level file sets none.
  engine::GameObject* CutWire() const { return _cut.Get(); }
  engine::GameObject* NormalWire() const { return _normal.Get(); }

  // IsCut becomes true, the intact model is hidden, the cut one shown, and the effect asked to play.
  void Cut();

  // Level-file fields: "_cut" and "_normal" (the two models' objects), "_collider" (the volume the pointer must hit)
  // and "_particleSys" (the effect played when cut). Each may be left out; the wire then does without it, and
  // without a collider it can never be cut.
  template <class B>
  static void Describe(B& b) {
    b.Field("_cut", &Wire::_cut);
    b.Field("_normal", &Wire::_normal);
    b.Field("_collider", &Wire::_collider);
    b.Field("_particleSys", &Wire::_particleSys);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::GameObject> _cut;
  engine::Ref<engine::GameObject> _normal;
  engine::Ref<engine::Collider> _collider;
  engine::Ref<engine::ParticleEffect> _particleSys;
  bool _isCut = false;
};

}  // namespace Common

#pragma once

namespace engine {

// Makes animation known to the asset layer: the component type "Animator" (its fields, see Animator::Describe) and
// the loader of controller files, which every AssetDatabase then uses for AnimatorController assets. Call once at
// start-up, before anything is loaded; calling it again is harmless.
void RegisterAnimationComponents();

}  // namespace engine

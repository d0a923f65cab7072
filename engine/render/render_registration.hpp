#pragma once

namespace engine {

// Makes the render module known to level files. Component types, by the names files use:
//   "Camera", "MeshRenderer", "SkinnedMeshRenderer", "Lamp", "ParticleEffect", "AudioSource", "TexturePainter"
// (their fields are listed at each class's Describe). Asset kinds, by the loader that reads them:
//   Material       a material file, JSON (material_format.hpp); named after the file ("wood.json" gives "wood")
//   AudioClip      a WAV file (wav_file.hpp); its length is read from the header
//   Texture2D      a PAM, PPM or PGM image (image_file.hpp)
//   RenderTexture  JSON {"width": 256, "height": 256}, each 1 … 16384; starts transparent black
// Call once at start-up, before anything is loaded; calling it again is harmless.
void RegisterRenderComponents();

}  // namespace engine

#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/texture_2d.hpp"
#include "engine/tasks/task.hpp"

namespace Common {

class DustyMirror;
class MovingSphere;

// The measure of the mirror game: which share of the dusty glass has been rubbed clean. The brush's passage is
// recorded in `_renderTexture` by the scene's rendering; a measurement copies it to the CPU once and samples it on a
// grid of `_pixelSkipAmount` texels in both directions, one grid row per frame. The plane keeps the last copy's
// memory (W × H × 4 bytes) for the next measurement of the same size. A sampled texel counts as clean when
// the red of the record plus the red of the mask `_uvTexture` reach 128 (of 255); the mask marks what is always clean.
//
// From its first frame the plane measures again and again. The first result at or above `_finishThreshold` cleans
// the mirror: "Dusty mirror cleaned" is logged, the dust (the float "_Alpha" of `_dirtMaterial`) fades out in 1.2 s,
// then the dusty mirror closes and the brush is switched off. The chain ends with the measurement after that one,
// whose result is ignored. Every result is logged as "Completed: <percent>%" (rounded half to even).
//
// Creating the plane discards the record and sets "_Alpha" to 1; destroying it sets "_Alpha" to 1 again. The render
// texture and the material are shared assets: the plane writes them for everyone who uses them. Main thread only.
class CleaningPlane : public engine::Behaviour {
 public:
  // Opacity of the dust overlay, the "_Alpha" of `_dirtMaterial`: 1 opaque, 0 gone. Reads 1 without a material.
  float Alpha() const;
  void SetAlpha(float alpha);

  // Starts one measurement as a routine of this component (stopped if its object is deactivated or destroyed). The
  // record is copied once, inside this call, and its first grid row scanned; each pass of the task runner scans one
  // more. Two passes after the last row, `onFinish` (may be empty) receives the cleaned ratio, the count of clean
  // samples ÷ ((W div S) × H div S) for a W × H record and step S, and "Graphic Format: <texel format> Format:
  // <render-target format>" is logged. A grid too small to count reads 0; without a render texture an error is logged
  // and nothing is measured.
  void CalculateTransparentRatio(std::function<void(float)> onFinish);

  // Level-file fields: "_renderTexture" (a render texture asset), "_uvTexture" (the mask, an image asset of the same
  // size), "_pixelSkipAmount" (the grid step in texels, default 16; values below 1 count as 1), "_finishThreshold"
  // (the clean share, 0 … 1, that finishes the game), "_dirtMaterial" (the dust overlay's material asset).
  template <class B>
  static void Describe(B& b) {
    b.Field("_renderTexture", &CleaningPlane::_renderTexture);
    b.Field("_uvTexture", &CleaningPlane::_uvTexture);
    b.Field("_pixelSkipAmount", &CleaningPlane::_pixelSkipAmount);
    b.Field("_finishThreshold", &CleaningPlane::_finishThreshold);
    b.Field("_dirtMaterial", &CleaningPlane::_dirtMaterial);
  }

 protected:
  void Awake() override;
  // Starts the chain of measurements.
  void Start() override;
  void OnDestroy() override;

 private:
  // The chain's link: finishes the game on the first result at the threshold, logs it and measures again; ignores
  // every result after the finish.
  void OnCalculatedRatio(float ratio);
  void OnCleaned();
  int SkipAmount() const;
  static engine::Task Measure(CleaningPlane* plane, std::function<void(float)> onFinish);

  std::shared_ptr<engine::RenderTexture> _renderTexture;
  std::shared_ptr<const engine::Texture2D> _uvTexture;
  int _pixelSkipAmount = 16;
  bool _finished = false;
  engine::Ref<DustyMirror> _dustyMirror;
  engine::Ref<MovingSphere> _movingSphere;
  float _finishThreshold = 0;
  std::shared_ptr<engine::Material> _dirtMaterial;
  // A finished measurement's copy, taken by the next one; a measurement that overlaps another makes its own.
  std::optional<engine::Texture2D> _spareRecord;
};

}  // namespace Common

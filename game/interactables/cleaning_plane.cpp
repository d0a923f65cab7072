#include "game/interactables/cleaning_plane.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/tasks/task_runner.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/core/utils.hpp"
#include "game/interactables/dusty_mirror.hpp"
#include "game/interactables/moving_sphere.hpp"

namespace Common {
namespace {

constexpr const char* kAlphaProperty = "_Alpha";
// A sampled texel counts as clean from this red sum (record plus mask) on.
constexpr int kCleanRedSum = 128;
// Seconds the dust takes to fade once the mirror is clean; the panel leaves when it has.
constexpr float kDustFadeSeconds = 1.2f;

}  // namespace

float CleaningPlane::Alpha() const {
  return _dirtMaterial ? _dirtMaterial->GetFloat(kAlphaProperty) : 1.0f;
}

void CleaningPlane::SetAlpha(float alpha) {
  if (_dirtMaterial) _dirtMaterial->SetFloat(kAlphaProperty, alpha);
}

void CleaningPlane::Awake() {
  _dustyMirror = world().FindObjectOfType<DustyMirror>();
  _movingSphere = world().FindObjectOfType<MovingSphere>();
  SetAlpha(1);
  if (_renderTexture) _renderTexture->Release();
}

void CleaningPlane::Start() {
  CalculateTransparentRatio([this](float ratio) { OnCalculatedRatio(ratio); });
}

void CleaningPlane::OnDestroy() {
  SetAlpha(1);
}

void CleaningPlane::CalculateTransparentRatio(std::function<void(float)> onFinish) {
  if (!_renderTexture) {
    engine::Log::Error("CleaningPlane " + gameObject().Name() + " has no render texture to measure", this);
    return;
  }
  world().Tasks().StartRoutine(*this, Measure(this, std::move(onFinish)));
}

int CleaningPlane::SkipAmount() const {
  return std::max(_pixelSkipAmount, 1);
}

// A routine of the plane, so `plane` outlives every step. The record is copied once, in the first step, and that
// copy is scanned one grid row per frame.
engine::Task CleaningPlane::Measure(CleaningPlane* plane, std::function<void(float)> onFinish) {
  const engine::RenderTexture& target = *plane->_renderTexture;
  const int width = target.Width(), height = target.Height(), step = plane->SkipAmount();
  // The previous measurement's copy is overwritten whole when the size still fits: the chain measures every few
  // frames for as long as the level runs, and a fresh image each time would allocate as often.
  std::optional<engine::Texture2D> record = std::exchange(plane->_spareRecord, std::nullopt);
  if (!record || record->Width() != width || record->Height() != height) record.emplace(width, height);
  record->ReadPixels(target, {0, 0, width, height}, 0, 0);
  record->Apply();
  const engine::Texture2D* mask = plane->_uvTexture.get();

  int count = 0;
  for (int y = 0; y < height; y += step) {
    for (int x = 0; x < width; x += step) {
      const int red = record->GetPixel(x, y).r + (mask ? mask->GetPixel(x, y).r : 0);
      if (red >= kCleanRedSum) ++count;
    }
    co_yield engine::WaitFrame{};
  }

  // Whole divisions as the grid is counted; with sizes that are multiples of the step this is the number of samples.
  const int samples = ((width / step) * height) / step;
  const float ratio = samples > 0 ? static_cast<float>(count) / static_cast<float>(samples) : 0.0f;
  plane->_spareRecord = std::move(record);
  co_yield engine::WaitFrame{};

  if (onFinish) onFinish(ratio);
  engine::Log::Info({"Graphic Format: ", engine::RenderTexture::kGraphicsFormatName,
                     " Format: ", engine::RenderTexture::kFormatName});
}

void CleaningPlane::OnCalculatedRatio(float ratio) {
  if (_finished) return;
  _finished = ratio >= _finishThreshold;
  if (_finished) OnCleaned();
  // Rounded half to even, as the default rounding mode does: 12.5 logs 12, 37.5 logs 38.
  engine::Log::Info("Completed: " + std::to_string(static_cast<long long>(std::nearbyint(ratio * 100.0f))) + "%");
  CalculateTransparentRatio([this](float next) { OnCalculatedRatio(next); });
}

void CleaningPlane::OnCleaned() {
  engine::Log::Info("Dusty mirror cleaned");
  world().Tweens().Float(
      *this, [this] { return Alpha(); }, [this](float alpha) { SetAlpha(alpha); }, 0, kDustFadeSeconds);
  Utils* utils = Utils::Instance();
  if (!utils) {
    engine::Log::Error(
        "CleaningPlane " + gameObject().Name() + " cannot close the mirror: the scene has no Common.Utils", this);
    return;
  }
  utils->RunAfter(kDustFadeSeconds, [dustyMirror = _dustyMirror, movingSphere = _movingSphere] {
    if (dustyMirror) dustyMirror->Close();
    if (movingSphere) movingSphere->Off();
  });
}

}  // namespace Common

#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "engine/assets/field_codec.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_runner.hpp"
#include "engine/tween/animation_curve.hpp"
#include "engine/tween/tween_fields.hpp"
#include "engine/tween/tween_handle.hpp"

class MultiplierBonusPanel;

// One zone of a reward-multiplier gauge: a multiplier and the interval of the pointer's axis it covers (degrees for
// a rotating pointer, local x for a sliding one), both ends included.
class MultipierBonusData {
 public:
  MultipierBonusData() = default;
  MultipierBonusData(float multiplier, std::pair<float, float> offsets)
      : multiplyScoreValue(multiplier), minMaxOffset(offsets) {}

  std::pair<float, float> MinMaxOffset() const { return minMaxOffset; }
  float MultiplyScoreValue() const { return multiplyScoreValue; }
  // A copy of the panel's sweep range taken by Init; nothing reads it while the game runs.
  engine::Vec2 GlobalRange() const { return globalRange; }

  // Keeps `panel` as the zone's panel and copies its sweep range.
  void Init(MultiplierBonusPanel& panel);
  void ChangeOffset(std::pair<float, float> newOffset) { minMaxOffset = newOffset; }
  void ChangeMinOffsetValue(float value) { minMaxOffset.first = value; }
  void ChangeMaxOffsetValue(float value) { minMaxOffset.second = value; }
  // Has the panel keep its neighbours contiguous with this zone (MultiplierBonusPanel::RecalculateRanges). Does
  // nothing before Init.
  void Recalculate();

 private:
  float multiplyScoreValue = 0;
  std::pair<float, float> minMaxOffset{0.0f, 0.0f};
  engine::Vec2 globalRange{0, 0};
  engine::Ref<MultiplierBonusPanel> multiplierBonusPanel;
};

// A reward-multiplier gauge: a pointer (a needle turning about its local z axis, or a marker sliding along its local
// x axis) sweeps to and fro over a range divided into zones, each worth a multiplier. Every frame the panel finds the
// zone under the pointer and announces each change of zone; when stopped, it announces the multiplier it stopped in.
// It starts sweeping just before its first frame.
//
// Zones are scanned in list order, ends included, and the scan does not stop at a match: on a boundary shared by two
// zones every check switches to the earlier zone and then to the later one. Over a gap between zones the multiplier
// stays as it was.
class MultiplierBonusPanel : public engine::Behaviour {
 public:
  enum class MoveType {
    LocalRotate = 0,  // the pointer turns about its local z axis; the range is in degrees
    LocalMove = 1,    // the pointer slides along its local x axis; the range is in local units
  };

  // The pointer entered another zone; its multiplier.
  engine::Event<float> OnChangeMultiplyValue;
  // The pointer was stopped; the current multiplier (0 when it never entered a zone).
  engine::Event<float> OnGetFinalMultiplyValue;

  // The sweep range (first end, second end).
  engine::Vec2 MoveRangePointer() const { return moveRangePointer; }
  // The zones, in order along the range; editable for authoring (a zone edited here is kept contiguous with its
  // neighbours by its Recalculate).
  const std::vector<MultipierBonusData>& MultiplierBonusDatas() const { return _multiplierBonusDatas; }
  std::vector<MultipierBonusData>& MultiplierBonusDatas() { return _multiplierBonusDatas; }

  // Puts the pointer at the start of the range and sweeps it to the other end and back, each way `moveDuration`
  // seconds shaped by `moveCurve`, forever; the zone check runs now and then once a frame. A rotating pointer starts
  // at the second end when `isInverseMove`. A sweep already running is replaced.
  void StartMovePointer();
  // Stops the zone check and the sweep where it is, and raises OnGetFinalMultiplyValue.
  void StopMovePointer();
  // One zone check of the pointer where it is now. A rotating pointer's angle about z reads within (−180, 180]
  // (190 degrees reads as −170).
  void CheckCurrentMultiply();

  // --- authoring: shaping the zones kept with the scene; the game never calls these while running ---
  // Adds a zone when there is none, Inits the last zone, then AverageValues.
  void InitRanges();
  // Divides the range into equal zones: with n zones and step (|a| + |b|) ÷ n (the range's width when a ≤ 0 ≤ b),
  // zone i covers a + step × i … a + step × (i + 1), each end kept within the range.
  void AverageValues();
  // InitRanges, then every zone in order is Init-ed and RecalculateRanges-d.
  void RecalculateAllRanges();
  // Keeps the neighbours of an edited zone (one of this panel's) contiguous with it; see the .cpp.
  void RecalculateRanges(MultipierBonusData& multipierBonusData);

  // Level-file fields: "moveDuration" (seconds, 1), "isInverseMove" (bool), "moveCurve" (a curve, the straight line
  // by default), "moveType" ("LocalRotate" or "LocalMove"), "moveRangePointer" ([first end, second end]), "pointer"
  // (an object), "_multiplierBonusDatas" (a list of zones, each {"multiplyScoreValue": number, "minMaxOffset":
  // [min, max]}).
  template <class B>
  static void Describe(B& b) {
    b.Field("moveDuration", &MultiplierBonusPanel::moveDuration);
    b.Field("isInverseMove", &MultiplierBonusPanel::isInverseMove);
    b.Field("moveCurve", &MultiplierBonusPanel::moveCurve);
    b.Field("moveType", &MultiplierBonusPanel::moveType);
    b.Field("moveRangePointer", &MultiplierBonusPanel::moveRangePointer);
    b.Field("pointer", &MultiplierBonusPanel::pointer);
    b.Field("_multiplierBonusDatas", &MultiplierBonusPanel::_multiplierBonusDatas);
  }

 protected:
  void Start() override { StartMovePointer(); }

 private:
  // The pointer's position on its axis; nullopt (after logging) for an unknown move type.
  std::optional<float> PointerValue() const;
  static engine::Task CheckEveryFrame(MultiplierBonusPanel* panel);

  float moveDuration = 1;
  bool isInverseMove = false;
  engine::AnimationCurve moveCurve;
  MoveType moveType = MoveType::LocalRotate;
  engine::Vec2 moveRangePointer{0, 0};
  engine::Ref<engine::Transform> pointer;
  std::vector<MultipierBonusData> _multiplierBonusDatas;
  float _currentMultiplyValue = 0;
  engine::TweenHandle _moveSequance;
  // Position in _multiplierBonusDatas of the zone the pointer is in.
  std::optional<size_t> _currentMultipierBonusData;
  engine::TaskHandle _checkerChangeMultiply;
};

namespace engine {

template <>
struct EnumNames<MultiplierBonusPanel::MoveType> {
  static constexpr EnumName<MultiplierBonusPanel::MoveType> kNames[] = {
      {"LocalRotate", MultiplierBonusPanel::MoveType::LocalRotate},
      {"LocalMove", MultiplierBonusPanel::MoveType::LocalMove}};
};

// A zone in level files: {"multiplyScoreValue": number, "minMaxOffset": [min, max]}; either key may be left out
// (0, and [0, 0]).
template <>
struct FieldCodec<MultipierBonusData> : ValueCodec<MultipierBonusData> {
  static bool Decode(JsonValue value, MultipierBonusData& out, DecodeContext& context);
  static Json Encode(const MultipierBonusData& field, EncodeContext& context);
};

}  // namespace engine

/*
 * Sweeps a pointer to and fro with a looping tween while a routine beside it looks up the zone
 * under the pointer once a frame. StartMovePointer launches both and keeps their handles; the
 * check reads the pointer's position back from its transform, so the two run independently. The
 * zone and multiplier stored by the check are what StopMovePointer reports from. The authoring
 * half lays zones edge to edge, either splitting the range evenly or fitting the neighbours to one
 * edited zone. The codec at the end reads and writes a zone as JSON.
 */
#include "game/ui/multiplier_bonus_panel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/tween/tween_manager.hpp"

namespace {

void LogBadMoveType(MultiplierBonusPanel::MoveType type, const engine::Object* context) {
  engine::Log::Exception("ArgumentOutOfRangeException",
                         "moveType: no such move type " + std::to_string(static_cast<int>(type)), context);
}

}  // namespace

// --- zones -----------------------------------------------------------------------------------------------------

void MultipierBonusData::Init(MultiplierBonusPanel& panel) {
  multiplierBonusPanel = &panel;
  globalRange = panel.MoveRangePointer();
}

void MultipierBonusData::Recalculate() {
  if (multiplierBonusPanel) multiplierBonusPanel->RecalculateRanges(*this);
}

// --- sweeping ----------------------------------------------------------------------------------------------------

void MultiplierBonusPanel::StartMovePointer() {
  // Both checks come before the running sweep is killed, so a bad move type or a missing pointer
  // leaves that sweep going.
  if (moveType != MoveType::LocalRotate && moveType != MoveType::LocalMove) return LogBadMoveType(moveType, this);
  if (!pointer) {
    engine::Log::Error("MultiplierBonusPanel " + gameObject().Name() + ": no pointer to move", this);
    return;
  }
  // A second start replaces the running sweep and check instead of running two against each other.
  _moveSequance.Kill();
  world().Tasks().Stop(_checkerChangeMultiply);

  const float a = moveRangePointer.x;
  const float b = moveRangePointer.y;
  engine::TweenManager& tweens = world().Tweens();
  engine::Transform& node = *pointer;
  // One loop holds both legs, there and back, and so lasts twice moveDuration.
  engine::Sequence sweep = tweens.CreateSequence({.loops = -1});
  if (moveType == MoveType::LocalRotate) {
    // Both ends have x and y at 0, so a tilt about those axes is not kept. A range of (-80, 80)
    // with isInverseMove starts at 80 and heads for -80.
    const engine::Vec3 start{0, 0, isInverseMove ? b : a};
    const engine::Vec3 end{0, 0, isInverseMove ? a : b};
    node.SetLocalEulerAngles(start);
    sweep.Append(tweens.LocalRotate(node, end, moveDuration, {.easing = moveCurve}))
        .Append(tweens.LocalRotate(node, start, moveDuration, {.easing = moveCurve}));
  } else {
    // Only x is swept; y and z are taken from where the pointer stands, so they hold still during
    // the sweep.
    const engine::Vec3 here = node.LocalPosition();
    const engine::Vec3 start{a, here.y, here.z};
    const engine::Vec3 end{b, here.y, here.z};
    node.SetLocalPosition(start);
    sweep.Append(tweens.LocalMove(node, end, moveDuration, {.easing = moveCurve}))
        .Append(tweens.LocalMove(node, start, moveDuration, {.easing = moveCurve}));
  }
  _moveSequance = sweep;
  _checkerChangeMultiply = world().Tasks().StartRoutine(*this, CheckEveryFrame(this));
}

void MultiplierBonusPanel::StopMovePointer() {
  // No last zone check is made here: the value raised is the one the latest check left.
  world().Tasks().Stop(_checkerChangeMultiply);
  _moveSequance.Kill();
  OnGetFinalMultiplyValue.Raise(_currentMultiplyValue);
}

engine::Task MultiplierBonusPanel::CheckEveryFrame(MultiplierBonusPanel* panel) {
  for (;;) {
    panel->CheckCurrentMultiply();
    co_yield engine::WaitFrame{};
  }
}

std::optional<float> MultiplierBonusPanel::PointerValue() const {
  switch (moveType) {
    case MoveType::LocalRotate: {
      // Angles above 180 become negative so that they can be compared with zones below 0: 350
      // reads as -10 and falls in a zone [-30, 0], while 180 stays 180.
      const float z = pointer->LocalEulerAngles().z;  // within [0, 360)
      return z > 180 ? z - 360 : z;
    }
    case MoveType::LocalMove:
      return pointer->LocalPosition().x;
  }
  LogBadMoveType(moveType, this);
  return std::nullopt;
}

void MultiplierBonusPanel::CheckCurrentMultiply() {
  if (!pointer) return;
  const std::optional<float> p = PointerValue();
  if (!p) return;
  for (size_t i = 0; i < _multiplierBonusDatas.size(); ++i) {
    const auto [min, max] = _multiplierBonusDatas[i].MinMaxOffset();
    // An empty index differs from every i, so the first zone entered is announced too. Positions
    // are compared, not multipliers, so crossing between two zones of equal worth still raises the
    // event.
    if (min <= *p && *p <= max && _currentMultipierBonusData != i) {
      _currentMultipierBonusData = i;
      _currentMultiplyValue = _multiplierBonusDatas[i].MultiplyScoreValue();
      OnChangeMultiplyValue.Raise(_currentMultiplyValue);
    }
  }
}

// --- authoring ---------------------------------------------------------------------------------------------------

void MultiplierBonusPanel::InitRanges() {
  // back() needs a non-empty list. The zone added here is worth 0 and covers [0, 0] until
  // AverageValues sets its ends.
  if (_multiplierBonusDatas.empty()) _multiplierBonusDatas.emplace_back();
  _multiplierBonusDatas.back().Init(*this);
  AverageValues();
}

void MultiplierBonusPanel::AverageValues() {
  const size_t n = _multiplierBonusDatas.size();
  if (n < 1) return;
  const float a = moveRangePointer.x;
  const float b = moveRangePointer.y;
  // A range of (-90, 90) with 3 zones gives a step of 60 and the zones [-90, -30], [-30, 30] and
  // [30, 90].
  const float step = (std::abs(a) + std::abs(b)) / static_cast<float>(n);
  const float low = std::min(a, b);
  const float high = std::max(a, b);
  for (size_t i = 0; i < n; ++i) {
    MultipierBonusData& zone = _multiplierBonusDatas[i];
    zone.Init(*this);
    zone.ChangeOffset({std::clamp(a + step * static_cast<float>(i), low, high),
                       std::clamp(a + step * static_cast<float>(i + 1), low, high)});
  }
}

void MultiplierBonusPanel::RecalculateAllRanges() {
  // This ends in AverageValues, so ends set by hand are lost and the loop below starts from evenly
  // split zones.
  InitRanges();
  for (MultipierBonusData& zone : _multiplierBonusDatas) {
    zone.Init(*this);
    RecalculateRanges(zone);
  }
}

// The zone keeps its own values where they fit and moves its neighbours' shared ends to them: its minimum becomes the
// previous zone's maximum (the first zone starts at the range's first end), and its maximum the next zone's minimum
// (the last zone ends at the range's second end). A minimum dragged below the previous zone's minimum is pulled back
// to it and nothing else changes; a maximum dragged past the next zone's maximum is pulled back to the next zone's
// minimum.
void MultiplierBonusPanel::RecalculateRanges(MultipierBonusData& multipierBonusData) {
  auto& zones = _multiplierBonusDatas;
  // The zone is matched by address, not by its values, so a copy with the same numbers is not
  // found and the call changes nothing.
  const auto found = std::find_if(zones.begin(), zones.end(),
                                  [&](const MultipierBonusData& zone) { return &zone == &multipierBonusData; });
  if (found == zones.end()) return;
  const size_t i = static_cast<size_t>(found - zones.begin());
  MultipierBonusData& zone = *found;

  // With zones [0, 10], [10, 20] and [20, 30], a middle zone edited to [5, 25] gives [0, 5], [5,
  // 25] and [25, 30].
  if (i == 0) {
    zone.ChangeMinOffsetValue(moveRangePointer.x);
  } else {
    MultipierBonusData& prev = zones[i - 1];
    if (zone.MinMaxOffset().first < prev.MinMaxOffset().first) {
      zone.ChangeMinOffsetValue(prev.MinMaxOffset().first);
      return;
    }
    prev.ChangeMaxOffsetValue(zone.MinMaxOffset().first);
  }

  if (i + 1 < zones.size()) {
    MultipierBonusData& next = zones[i + 1];
    // Edited to [10, 35] instead, that middle zone reaches past 30 and its maximum goes back to
    // 20, where the next zone begins.
    if (zone.MinMaxOffset().second > next.MinMaxOffset().second) {
      zone.ChangeMaxOffsetValue(next.MinMaxOffset().first);
    } else {
      next.ChangeMinOffsetValue(zone.MinMaxOffset().second);
    }
  } else {
    zone.ChangeMaxOffsetValue(moveRangePointer.y);
  }
}

// --- level files -------------------------------------------------------------------------------------------------

namespace engine {

bool FieldCodec<MultipierBonusData>::Decode(JsonValue value, MultipierBonusData& out, DecodeContext& context) {
  if (!value.IsObject()) {
    return context.Fail("expected a zone {\"multiplyScoreValue\": number, \"minMaxOffset\": [min, max]}, got " +
                        DescribeJson(value));
  }
  float multiplyScoreValue = 0;
  std::pair<float, float> minMaxOffset{0.0f, 0.0f};
  bool ok = true;
  for (const auto& [key, entry] : value.Members()) {
    if (key == "multiplyScoreValue") {
      // The decoder stands left of && so that it runs even after an earlier entry failed; ok stays
      // false once it has turned false.
      ok = FieldCodec<float>::Decode(entry, multiplyScoreValue, context) && ok;
    } else if (key == "minMaxOffset") {
      ok = FieldCodec<std::pair<float, float>>::Decode(entry, minMaxOffset, context) && ok;
    } else {
      ok = context.Fail(std::string("unknown zone key \"").append(key) + "\"");
    }
  }
  // The zone is assigned even when an entry failed, so the caller has to go by the returned flag.
  out = MultipierBonusData(multiplyScoreValue, minMaxOffset);
  return ok;
}

Json FieldCodec<MultipierBonusData>::Encode(const MultipierBonusData& field, EncodeContext& context) {
  return Json{{"multiplyScoreValue", FieldCodec<float>::Encode(field.MultiplyScoreValue(), context)},
              {"minMaxOffset", FieldCodec<std::pair<float, float>>::Encode(field.MinMaxOffset(), context)}};
}

}  // namespace engine

#pragma once

// How far a level is: frights counted between a minimum and a maximum. Passed by value.
struct LevelProgress {
  float CurrentValue = 0;

  LevelProgress() = default;
  LevelProgress(float currentValue, float minValue, float maxValue)
      : CurrentValue(currentValue), _minValue(minValue), _maxValue(maxValue) {}

  // (CurrentValue − min) ÷ (max − min) in 32-bit floats, unclamped; infinite or NaN when min equals max.
  float Progress() const { return (CurrentValue - _minValue) / (_maxValue - _minValue); }
  float MinValue() const { return _minValue; }
  float MaxValue() const { return _maxValue; }

 private:
  float _minValue = 0;
  float _maxValue = 0;
};

#pragma once

#include "engine/assets/field_codec.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"

// The field kinds of the UI module in level files. Include this header wherever a Describe names one of them.
namespace engine {

template <>
struct EnumNames<Canvas::ScaleMode> {
  static constexpr EnumName<Canvas::ScaleMode> kNames[] = {
      {"ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize},
      {"ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize}};
};

template <>
struct EnumNames<TextAlign> {
  static constexpr EnumName<TextAlign> kNames[] = {
      {"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}};
};

template <>
struct EnumNames<TextVerticalAlign> {
  static constexpr EnumName<TextVerticalAlign> kNames[] = {
      {"Top", TextVerticalAlign::Top}, {"Middle", TextVerticalAlign::Middle}, {"Bottom", TextVerticalAlign::Bottom}};
};

}  // namespace engine

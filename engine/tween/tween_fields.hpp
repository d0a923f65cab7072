#pragma once

#include "engine/assets/field_codec.hpp"
#include "engine/tween/animation_curve.hpp"
#include "engine/tween/ease.hpp"

// The tween module's field kinds in level files. Include this header wherever a Describe names one of them.
namespace engine {

// An authored curve: a list of keys, each [time, value] (flat tangents) or [time, value, inTangent, outTangent],
// finite numbers, in any order. An empty list is refused: a curve that always answers 0 would freeze what it eases.
template <>
struct FieldCodec<AnimationCurve> : ValueCodec<AnimationCurve> {
  static bool Decode(JsonValue value, AnimationCurve& out, DecodeContext& context);
  static Json Encode(const AnimationCurve& field, EncodeContext& context);
};

template <>
struct EnumNames<Ease> {
  static constexpr EnumName<Ease> kNames[] = {{"Linear", Ease::Linear},          {"InSine", Ease::InSine},
                                              {"OutSine", Ease::OutSine},        {"InOutSine", Ease::InOutSine},
                                              {"InQuad", Ease::InQuad},          {"OutQuad", Ease::OutQuad},
                                              {"InOutQuad", Ease::InOutQuad},    {"InCubic", Ease::InCubic},
                                              {"OutCubic", Ease::OutCubic},      {"InOutCubic", Ease::InOutCubic},
                                              {"InQuart", Ease::InQuart},        {"OutQuart", Ease::OutQuart},
                                              {"InOutQuart", Ease::InOutQuart},  {"InQuint", Ease::InQuint},
                                              {"OutQuint", Ease::OutQuint},      {"InOutQuint", Ease::InOutQuint},
                                              {"InExpo", Ease::InExpo},          {"OutExpo", Ease::OutExpo},
                                              {"InOutExpo", Ease::InOutExpo},    {"InCirc", Ease::InCirc},
                                              {"OutCirc", Ease::OutCirc},        {"InOutCirc", Ease::InOutCirc},
                                              {"InBack", Ease::InBack},          {"OutBack", Ease::OutBack},
                                              {"InOutBack", Ease::InOutBack},    {"InElastic", Ease::InElastic},
                                              {"OutElastic", Ease::OutElastic},  {"InOutElastic", Ease::InOutElastic},
                                              {"InBounce", Ease::InBounce},      {"OutBounce", Ease::OutBounce},
                                              {"InOutBounce", Ease::InOutBounce}};
};

}  // namespace engine

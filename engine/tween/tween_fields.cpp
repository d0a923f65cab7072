/*
 * Converts animation curves between level-file JSON and keyframes. Decode gathers keys in a local
 * list and replaces the caller's curve only once every key has passed, so a refused list leaves
 * that curve untouched.
 */
#include "engine/tween/tween_fields.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace engine {

bool FieldCodec<AnimationCurve>::Decode(JsonValue value, AnimationCurve& out, DecodeContext& context) {
  if (!value.IsArray() || value.Empty())
    return context.Fail("expected a list of curve keys [time, value(, inTangent, outTangent)], got " +
                        DescribeJson(value));
  std::vector<Keyframe> keys;
  bool ok = true;
  size_t index = 0;
  for (JsonValue key : value.Elements()) {
    // The increment comes before the checks, so refused keys count too and the index stays the
    // position in the list.
    ElementScope element(context, index++);
    if (!key.IsArray() || (key.Size() != 2 && key.Size() != 4)) {
      ok = context.Fail("expected [time, value] or [time, value, inTangent, outTangent], got " + DescribeJson(key));
      continue;
    }
    // The zeros become the tangents of a two-number key: [0.5, 2] gives {0.5, 2, 0, 0}. The size
    // check above keeps the write pointer within these four slots.
    float numbers[4] = {0, 0, 0, 0};
    bool keyOk = true;
    float* number = numbers;
    for (JsonValue part : key.Elements()) {
      if (!part.IsNumber() || !std::isfinite(part.NumberAs<double>())) {
        keyOk = context.Fail("expected finite numbers, got " + DescribeJson(key));
        break;
      }
      *number++ = part.NumberAs<float>();
    }
    if (!keyOk) {
      ok = false;
      continue;
    }
    keys.push_back({numbers[0], numbers[1], numbers[2], numbers[3]});
  }
  if (!ok) return false;
  out = AnimationCurve(std::move(keys));
  return true;
}

Json FieldCodec<AnimationCurve>::Encode(const AnimationCurve& field, EncodeContext&) {
  Json keys = Json::array();
  for (const Keyframe& key : field.Keys()) keys.push_back({key.time, key.value, key.inTangent, key.outTangent});
  return keys;
}

}  // namespace engine

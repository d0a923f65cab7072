#include "engine/tween/tween_fields.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace engine {

bool FieldCodec<AnimationCurve>::Decode(const Json& value, AnimationCurve& out, DecodeContext& context) {
  if (!value.is_array() || value.empty())
    return context.Fail("expected a list of curve keys [time, value(, inTangent, outTangent)], got " +
                        DescribeJson(value));
  std::vector<Keyframe> keys;
  bool ok = true;
  for (size_t i = 0; i < value.size(); ++i) {
    ElementScope element(context, i);
    const Json& key = value[i];
    if (!key.is_array() || (key.size() != 2 && key.size() != 4)) {
      ok = context.Fail("expected [time, value] or [time, value, inTangent, outTangent], got " + DescribeJson(key));
      continue;
    }
    float numbers[4] = {0, 0, 0, 0};
    bool keyOk = true;
    for (size_t n = 0; n < key.size(); ++n) {
      if (!key[n].is_number() || !std::isfinite(key[n].get<double>())) {
        keyOk = context.Fail("expected finite numbers, got " + DescribeJson(key));
        break;
      }
      numbers[n] = key[n].get<float>();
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

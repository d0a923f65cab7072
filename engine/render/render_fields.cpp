/*
 * Translates ParticleSettings between level-file JSON and the struct. Decode starts from the
 * defaults and sends each member present through the codec of its field's type, then through a
 * range test. A MemberContext wrapped around the caller's context puts the member's name in front
 * of each problem on the way out. Encode writes all nine members, so what it produces does not
 * lean on the defaults.
 */
#include "engine/render/render_fields.hpp"

#include <string>

namespace engine {
namespace {

// Passes everything through to the field's context, naming the member of the object being decoded in each problem.
class MemberContext final : public DecodeContext {
 public:
  // Holds a reference to `outer`, which must therefore outlive this object; the member name is
  // copied.
  MemberContext(DecodeContext& outer, std::string_view member) : outer_(outer), member_(member) {}

  AssetDatabase& Assets() override { return outer_.Assets(); }
  // A negative "rate" thus reaches the outer context as "rate: must be 0 or more".
  bool Fail(std::string_view problem) override { return outer_.Fail(member_ + ": " + std::string(problem)); }
  std::optional<TemplateNodeIndex> FindObject(std::string_view path) override { return outer_.FindObject(path); }
  bool ObjectHasComponent(TemplateNodeIndex object, bool (*matches)(const ComponentType&)) const override {
    return outer_.ObjectHasComponent(object, matches);
  }
  void EnterElement(size_t index) override { outer_.EnterElement(index); }
  void LeaveElement() override { outer_.LeaveElement(); }

 private:
  DecodeContext& outer_;
  std::string member_;
};

}  // namespace

bool FieldCodec<ParticleSettings>::Decode(JsonValue value, ParticleSettings& out, DecodeContext& context) {
  if (!value.IsObject()) return context.Fail("expected an object of particle settings, got " + DescribeJson(value));
  // Clears whatever `out` held before, so that members absent from the JSON get their defaults and
  // not leftovers.
  out = ParticleSettings{};
  const auto anything = [](auto) { return true; };
  const auto atLeastZero = [](auto v) { return v >= 0; };
  // Stays false after a bad member while the loop goes on, so one pass reports the problems of
  // several members, not just the first.
  bool ok = true;
  for (const auto& [key, member] : value.Members()) {
    MemberContext named(context, key);
    // Decodes the member into `field`, then checks it against `valid`, failing with `rule`.
    const auto read = [&, json = member](auto& field, auto valid, std::string_view rule) {
      using Kind = std::remove_reference_t<decltype(field)>;
      // The rule is tested only on a value that decoded, so a member of the wrong type is not
      // reported a second time. A value that breaks the rule has already been stored in `field`,
      // so `out` means nothing after a failure.
      return FieldCodec<Kind>::Decode(json, field, named) && (valid(field) || named.Fail(rule));
    };
    bool memberOk;
    if (key == "rate")
      memberOk = read(out.rate, atLeastZero, "must be 0 or more");
    else if (key == "burst")
      memberOk = read(out.burst, atLeastZero, "must be 0 or more");
    else if (key == "lifetime")
      memberOk = read(
          out.lifetime, [](float v) { return v > 0; }, "must be more than 0");
    else if (key == "speed")
      memberOk = read(out.speed, anything, "");
    else if (key == "size")
      memberOk = read(out.size, atLeastZero, "must be 0 or more");
    else if (key == "color")
      memberOk = read(out.color, anything, "");
    else if (key == "duration")
      memberOk = read(out.duration, atLeastZero, "must be 0 or more");
    else if (key == "loop")
      memberOk = read(out.loop, anything, "");
    else if (key == "maxParticles")
      memberOk = read(
          out.maxParticles, [](int v) { return v >= 1 && v <= ParticleEffect::kMaxParticles; },
          "must be 1 to " + std::to_string(ParticleEffect::kMaxParticles));
    else
      memberOk = named.Fail("unknown particle setting");
    ok = memberOk && ok;
  }
  return ok;
}

Json FieldCodec<ParticleSettings>::Encode(const ParticleSettings& field, EncodeContext& context) {
  return Json{
      {"rate", field.rate},         {"burst", field.burst}, {"lifetime", field.lifetime},
      {"speed", field.speed},       {"size", field.size},   {"color", FieldCodec<Color>::Encode(field.color, context)},
      {"duration", field.duration}, {"loop", field.loop},   {"maxParticles", field.maxParticles}};
}

}  // namespace engine

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/component.hpp"

namespace engine {
namespace component_cast_detail {

enum class Answer : uint8_t { Unknown, No, Yes };
// Classes numbered beyond this are asked with a dynamic_cast every time; the game has about a hundred.
inline constexpr size_t kRememberedClasses = 256;
// Per U, by component class: whether a component of that class is a U. Zero-initialised, so nothing is allocated.
template <class U>
inline std::array<Answer, kRememberedClasses> g_answers{};

}  // namespace component_cast_detail

// Whether `component`'s class is a U (itself, a base class or an implemented interface). The answer depends on the
// class only, so it is found once per class with a dynamic_cast and remembered: a failing cast to an interface walks
// the class's whole hierarchy comparing type names, and lookups over every component of a level ask it thousands of
// times. Main thread only, like the rest of the engine.
template <class U>
bool IsA(const Component& component) {
  using Plain = std::remove_cv_t<U>;
  if constexpr (std::is_same_v<Plain, Component>) {
    return true;
  } else if constexpr (std::is_final_v<Plain> && std::is_base_of_v<Component, Plain>) {
    return component.ClassId() == ComponentClassIdOf<Plain>();
  } else {
    namespace detail = component_cast_detail;
    const ComponentClassId id = component.ClassId();
    if (id >= detail::kRememberedClasses) return dynamic_cast<const Plain*>(&component) != nullptr;
    detail::Answer& answer = detail::g_answers<Plain>[id];
    if (answer == detail::Answer::Unknown)
      answer = dynamic_cast<const Plain*>(&component) ? detail::Answer::Yes : detail::Answer::No;
    return answer == detail::Answer::Yes;
  }
}

// `component` as a U, or null: what dynamic_cast<U*> gives, answered through IsA.
template <class U>
U* ComponentCast(Component& component) {
  if (!IsA<U>(component)) return nullptr;
  // A class derived from Component is reached by a plain downcast; an interface needs the cross-cast.
  if constexpr (std::is_base_of_v<Component, std::remove_cv_t<U>>)
    return static_cast<U*>(&component);
  else
    return dynamic_cast<U*>(&component);
}

}  // namespace engine

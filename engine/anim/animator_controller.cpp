/*
 * Turns a definition into an immutable controller, or answers with the first problem found and the
 * path of the field at fault. Create checks the names, filling in the ids as it goes, then the
 * lengths and events, the parameter defaults and the default state. Only a definition that passes
 * is moved into a new controller. Lookups are then linear scans of the stored vectors that give an
 * index or -1.
 */
#include "engine/anim/animator_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_hash.hpp"

namespace engine {
namespace {

// Builds the path that error messages start with: Field("states", 2, "length") gives
// "states[2].length".
std::string Field(std::string_view list, size_t index, std::string_view member) {
  return std::string(list) + "[" + std::to_string(index) + "]." + std::string(member);
}

// Names must be non-empty and distinct, and so must their ids, since lookups go by id. Fills in the ids.
template <class Item>
std::string AssignIds(std::vector<Item>& items, std::string_view list) {
  // Each item is compared with those before it, so of two clashing items the later one is
  // reported. An empty return means success.
  for (size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    if (item.name.empty()) return Field(list, i, "name") + ": must not be empty";
    item.id = AnimationHash(item.name);
    for (size_t j = 0; j < i; ++j) {
      // Equal names have equal ids as well, so the name test has to come first; otherwise a plain
      // duplicate would be reported as a clash of ids.
      if (items[j].name == item.name) return Field(list, i, "name") + ": \"" + item.name + "\" is listed twice";
      if (items[j].id == item.id)
        return Field(list, i, "name") + ": \"" + item.name + "\" has the same id as \"" + items[j].name + "\"";
    }
  }
  return {};
}

template <class Item>
int FindByName(const std::vector<Item>& items, std::string_view name) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].name == name) return static_cast<int>(i);
  return -1;
}

// Create refuses two items with one id, so in a finished controller the first match is the sole
// one.
template <class Item>
int FindById(const std::vector<Item>& items, uint32_t id) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].id == id) return static_cast<int>(i);
  return -1;
}

}  // namespace

AnimatorControllerResult AnimatorController::Create(Definition definition) {
  if (definition.states.empty()) return {nullptr, "states: a controller needs at least one state"};
  if (std::string error = AssignIds(definition.states, "states"); !error.empty()) return {nullptr, error};
  if (std::string error = AssignIds(definition.parameters, "parameters"); !error.empty()) return {nullptr, error};

  for (size_t i = 0; i < definition.states.size(); ++i) {
    AnimationState& state = definition.states[i];
    if (!std::isfinite(state.length) || state.length <= 0)
      return {nullptr, Field("states", i, "length") + ": must be a positive number of seconds"};
    for (size_t e = 0; e < state.events.size(); ++e) {
      const AnimationEvent& event = state.events[e];
      const std::string where = Field("states", i, "events") + "[" + std::to_string(e) + "].";
      // Written as a negated range test because NaN fails both comparisons and is thereby refused
      // too.
      if (!(event.time >= 0 && event.time <= 1)) return {nullptr, where + "time: must lie in [0, 1]"};
      if (event.method.empty()) return {nullptr, where + "method: must not be empty"};
    }
    // Sorting waits until the times are checked: a NaN would break the ordering the sort relies
    // on, and the indices in the messages above must match the caller's order.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  for (size_t i = 0; i < definition.parameters.size(); ++i)
    if (!std::isfinite(definition.parameters[i].defaultValue))
      return {nullptr, Field("parameters", i, "default") + ": must be a finite number"};

  // Index 0 exists because an empty state list was refused at the top.
  size_t defaultState = 0;
  if (!definition.defaultState.empty()) {
    const int found = FindByName(definition.states, definition.defaultState);
    if (found < 0) return {nullptr, "defaultState: no state is named \"" + definition.defaultState + "\""};
    defaultState = static_cast<size_t>(found);
  }

  // The constructor is private and std::make_shared could not call it, hence the plain new.
  std::shared_ptr<AnimatorController> controller(new AnimatorController());
  controller->states_ = std::move(definition.states);
  controller->parameters_ = std::move(definition.parameters);
  controller->defaultState_ = defaultState;
  return {std::move(controller), {}};
}

int AnimatorController::FindState(std::string_view name) const {
  return FindByName(states_, name);
}
int AnimatorController::FindState(uint32_t id) const {
  return FindById(states_, id);
}
int AnimatorController::FindParameter(std::string_view name) const {
  return FindByName(parameters_, name);
}
int AnimatorController::FindParameter(uint32_t id) const {
  return FindById(parameters_, id);
}

}  // namespace engine

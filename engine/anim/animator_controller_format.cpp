/*
 * Reads the JSON text of a controller file into a definition and hands that to
 * AnimatorController::Create. The readers here check shape: known member names, JSON types and
 * required members. Ranges, duplicate names and an empty state list are left to Create. Each
 * reader is given the path of the object it reads, and the first fault throws a FormatError that
 * unwinds the whole read and comes back as an error result.
 */
#include "engine/anim/animator_controller_format.hpp"

#include <initializer_list>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

// Thrown inside this file only, to unwind to ParseAnimatorController with the path of the offending field.
struct FormatError {
  // The complete text, field path included; it reaches the caller unchanged.
  std::string message;
};

[[noreturn]] void Fail(const std::string& path, std::string_view what) {
  throw FormatError{path + ": " + std::string(what)};
}

// Must run on a value before its members are read: find on a non-object simply finds nothing, so a
// wrong type would be reported as a missing member. An empty path stands for the root, shown as
// "document".
void RequireObject(const Json& json, const std::string& path, std::initializer_list<std::string_view> members) {
  if (!json.is_object()) Fail(path.empty() ? "document" : path, "must be an object");
  for (const auto& [key, value] : json.items()) {
    bool known = false;
    for (std::string_view member : members) known = known || key == member;
    if (!known) Fail(path.empty() ? key : path + "." + key, "unknown member");
  }
}

// Join("", "states") gives "states", and Join("states[0]", "name") gives "states[0].name".
std::string Join(const std::string& path, std::string_view member) {
  return path.empty() ? std::string(member) : path + "." + std::string(member);
}

std::string ReadString(const Json& object, const std::string& path, std::string_view member) {
  const auto it = object.find(member);
  if (it == object.end()) Fail(Join(path, member), "is required");
  if (!it->is_string()) Fail(Join(path, member), "must be a string");
  return it->get<std::string>();
}

// The fallback serves an absent optional member alone. An explicit null counts as present and
// fails the number test.
float ReadNumber(const Json& object, const std::string& path, std::string_view member, bool required, float fallback) {
  const auto it = object.find(member);
  if (it == object.end()) {
    if (required) Fail(Join(path, member), "is required");
    return fallback;
  }
  if (!it->is_number()) Fail(Join(path, member), "must be a number");
  return it->get<float>();
}

// The pointer refers into the parsed document, so it must not outlive it. Null means an optional
// array was absent, which callers treat like an empty one.
const Json* ReadArray(const Json& object, const std::string& path, std::string_view member, bool required) {
  const auto it = object.find(member);
  if (it == object.end()) {
    if (required) Fail(Join(path, member), "is required");
    return nullptr;
  }
  if (!it->is_array()) Fail(Join(path, member), "must be an array");
  return &*it;
}

std::string Item(const std::string& path, size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

AnimationState ReadState(const Json& json, const std::string& path) {
  RequireObject(json, path, {"name", "length", "loop", "events"});
  AnimationState state;
  state.name = ReadString(json, path, "name");
  state.length = ReadNumber(json, path, "length", true, 0);
  if (const auto it = json.find("loop"); it != json.end()) {
    if (!it->is_boolean()) Fail(Join(path, "loop"), "must be true or false");
    state.loop = it->get<bool>();
  }
  if (const Json* events = ReadArray(json, path, "events", false)) {
    for (size_t i = 0; i < events->size(); ++i) {
      const std::string eventPath = Item(Join(path, "events"), i);
      RequireObject((*events)[i], eventPath, {"time", "method"});
      // Braced initialisers are evaluated left to right, so an event lacking both members is
      // reported for its "time".
      state.events.push_back(
          {ReadNumber((*events)[i], eventPath, "time", true, 0), ReadString((*events)[i], eventPath, "method")});
    }
  }
  return state;
}

AnimatorController::Definition ReadDefinition(const Json& json) {
  RequireObject(json, "", {"defaultState", "parameters", "states"});
  AnimatorController::Definition definition;
  if (json.contains("defaultState")) definition.defaultState = ReadString(json, "", "defaultState");
  if (const Json* parameters = ReadArray(json, "", "parameters", false)) {
    for (size_t i = 0; i < parameters->size(); ++i) {
      const std::string path = Item("parameters", i);
      RequireObject((*parameters)[i], path, {"name", "default"});
      // The 0 holds the id's place until Create hashes the name.
      definition.parameters.push_back(
          {ReadString((*parameters)[i], path, "name"), 0, ReadNumber((*parameters)[i], path, "default", false, 0)});
    }
  }
  // With `required` set, ReadArray throws rather than return null, so the result can be
  // dereferenced at once.
  const Json& states = *ReadArray(json, "", "states", true);
  for (size_t i = 0; i < states.size(); ++i) definition.states.push_back(ReadState(states[i], Item("states", i)));
  return definition;
}

}  // namespace

AnimatorControllerResult ParseAnimatorController(std::string_view bytes) {
  Json json;
  try {
    json = Json::parse(bytes);
  } catch (const Json::exception& error) {
    // A syntax error's message carries the line and column; a number too large for a double is refused as out of
    // range, not as a syntax error, so the library's base exception is caught.
    return {nullptr, error.what()};
  }
  // The readers test each JSON type before converting it, so faults in the content arrive as
  // FormatError; Create reports its own through the returned result.
  try {
    return AnimatorController::Create(ReadDefinition(json));
  } catch (const FormatError& error) {
    return {nullptr, error.message};
  }
}

}  // namespace engine

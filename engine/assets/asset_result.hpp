#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// Why an asset could not be loaded, parsed or instantiated. Every message is complete on its own: it names the file,
// and where it applies the object path and the field ("levels/one.json: House/Room 1: Common.Room._light: ...").
// A parse reports every problem it finds, not only the first.
struct AssetError {
  std::vector<std::string> messages;

  static AssetError Of(std::string message) { return AssetError{{std::move(message)}}; }
  // The messages, one per line, without a trailing newline.
  std::string Text() const;
};

// A value or the error that prevented it. Errors are values throughout the asset layer; no exception leaves it.
template <class T>
class [[nodiscard]] AssetResult {
 public:
  AssetResult(T value) : state_(std::move(value)) {}
  AssetResult(AssetError error) : state_(std::move(error)) {}

  bool Ok() const { return state_.index() == 0; }
  explicit operator bool() const { return Ok(); }

  // The value; only valid when Ok().
  T& Value() { return std::get<0>(state_); }
  const T& Value() const { return std::get<0>(state_); }
  T& operator*() { return Value(); }
  const T& operator*() const { return Value(); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }

  // The error; only valid when !Ok().
  const AssetError& Error() const { return std::get<1>(state_); }

 private:
  std::variant<T, AssetError> state_;
};

}  // namespace engine

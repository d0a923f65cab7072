#include "engine/assets/json_syntax_error.hpp"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

// 1-based line and column of a byte offset.
std::string LineColumn(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's explanation without its own prefix and position ("syntax error while parsing value - ...").
std::string ParseErrorReason(const std::string& what) {
  size_t start = what.find(']');
  start = start == std::string::npos ? 0 : start + 1;
  if (const size_t column = what.find("column", start); column != std::string::npos)
    if (const size_t colon = what.find(": ", column); colon != std::string::npos) start = colon + 2;
  while (start < what.size() && what[start] == ' ') ++start;
  return what.substr(start);
}

// Reads through the library's event interface, keeping nothing but the first error.
class ErrorCatcher {
 public:
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(Json::number_integer_t) { return true; }
  bool number_unsigned(Json::number_unsigned_t) { return true; }
  bool number_float(Json::number_float_t, const string_t&) { return true; }
  bool string(string_t&) { return true; }
  bool binary(binary_t&) { return true; }
  bool start_object(size_t) { return true; }
  bool start_array(size_t) { return true; }
  bool key(string_t&) { return true; }
  bool end_object() { return true; }
  bool end_array() { return true; }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& error) {
    what = error.what();
    // A syntax error has a position; a number too large for a double ("out_of_range") has none in the message.
    if (const auto* syntax = dynamic_cast<const Json::parse_error*>(&error)) byte = syntax->byte;
    return false;
  }

  std::optional<std::string> what;
  std::optional<size_t> byte;
};

}  // namespace

std::string ExplainMalformedJson(std::string_view text, size_t errorOffset) {
  ErrorCatcher catcher;
  Json::sax_parse(text.begin(), text.end(), &catcher);
  if (!catcher.what) return "malformed JSON at " + LineColumn(text, errorOffset);
  if (!catcher.byte) return "malformed JSON: " + ParseErrorReason(*catcher.what);
  return "malformed JSON at " + LineColumn(text, *catcher.byte == 0 ? 0 : *catcher.byte - 1) + ": " +
         ParseErrorReason(*catcher.what);
}

}  // namespace engine

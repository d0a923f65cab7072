#include "engine/core/number_text.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string ShortestText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  // The fewest significant digits that read back as the same float; nine always do.
  char scientific[32];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(scientific, nullptr) == value) break;
  }
  std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));

  // The same digits in plain form.
  const std::string text(scientific);
  const bool negative = text[0] == '-';
  const size_t e = text.find('e');
  std::string mantissa;
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (text[i] != '.') mantissa += text[i];
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string plain = negative ? "-" : "";
  if (exponent < 0) {
    plain += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  } else if (exponent + 1 >= digits) {
    // A whole number prints all its digits exactly, not the shortest ones padded with zeros: same length.
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
    plain = whole;
  } else {
    plain += mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." +
             mantissa.substr(static_cast<size_t>(exponent + 1));
  }
  // On a tie the plain form wins.
  return plain.size() <= text.size() ? plain : text;
}

bool ParseDouble(std::string_view text, double& value) {
  if (text.empty()) return false;
  const char first = text[0] == '-' && text.size() > 1 ? text[1] : text[0];
  const bool decimal = (first >= '0' && first <= '9') || first == '.';
  if (!decimal && text != "inf" && text != "-inf" && text != "nan" && text != "-nan") return false;
  for (const char c : text)
    if (c == 'x' || c == 'X' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '(')
      return false;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  value = parsed;
  return true;
}

}  // namespace engine

#pragma once

#include <string>
#include <string_view>

// Numbers to text and back, the same on every platform: some standard libraries (the browser build's) lack the
// floating-point forms of std::to_chars and std::from_chars.
namespace engine {

// The shortest text that reads back as the same float, as std::to_chars writes it: plain or exponent form,
// whichever is shorter ("12", "0.25", "1e-04", "1e+10"), "inf", "-inf" or "nan".
std::string ShortestText(float value);

// Reads `text` as a whole decimal number: digits with an optional '-', fraction and exponent, or "inf" / "nan".
// False for anything else (spaces, a '+', hexadecimal, trailing characters) and for magnitudes a double cannot hold.
bool ParseDouble(std::string_view text, double& value);

}  // namespace engine

#include "app/script/message_text.hpp"

#include <cstdio>

namespace app {
namespace {

// The length of the well-formed UTF-8 sequence of two to four bytes starting at `text[0]`, or 0.
size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string QuoteForMessage(std::string_view text, std::size_t limit) {
  std::string quoted = "'";
  size_t characters = 0;
  while (!text.empty()) {
    if (characters == limit) {
      quoted += "...";
      break;
    }
    const unsigned char byte = static_cast<unsigned char>(text.front());
    size_t length = 1;
    if (byte >= 0x20 && byte < 0x7F) {
      quoted += text.front();
    } else if (const size_t sequence = byte >= 0x80 ? Utf8SequenceLength(text) : 0; sequence > 0) {
      quoted.append(text.substr(0, sequence));
      length = sequence;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      quoted += escaped;
    }
    text.remove_prefix(length);
    ++characters;
  }
  return quoted + "'";
}

}  // namespace app

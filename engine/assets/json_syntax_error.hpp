#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Why `text` is not JSON, in the JSON library's words and with its position: "malformed JSON at line 2, column 16:
// syntax error while parsing value - invalid literal; last read: '[N'", or "malformed JSON: number overflow parsing
// '1e999'". The files' own reader finds the error; the library reads the text again only to explain it, so that the
// explanations stay what they always were. `errorOffset` is where the reader stopped, for the library's silence.
std::string ExplainMalformedJson(std::string_view text, size_t errorOffset);

}  // namespace engine

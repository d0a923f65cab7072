#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// Words from a file the player gave, as a message quotes them: in single quotes, at most `limit` characters (then
// "..."), with control bytes, NUL and bytes that are not UTF-8 written as \xNN. A line of binary junk or a 10 MB name
// then makes a short readable message that no terminal misreads and no C string cuts short.
std::string QuoteForMessage(std::string_view text, std::size_t limit = 80);

}  // namespace app

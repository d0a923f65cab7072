#include "engine/assets/json_document.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace engine {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Per byte: whether it is JSON's whitespace, and whether a string may hold it as it is (not a quote, a backslash, a
// control character or the start of a multi-byte UTF-8 sequence). A table, for the two loops most bytes pass through.
struct ByteClasses {
  bool space[256] = {};
  bool plain[256] = {};

  constexpr ByteClasses() {
    for (unsigned char byte : {' ', '\n', '\r', '\t'}) space[byte] = true;
    for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = byte != '"' && byte != '\\';
  }
};
constexpr ByteClasses kBytes;

bool IsSpace(char c) {
  return kBytes.space[static_cast<unsigned char>(c)];
}

bool IsPlain(char c) {
  return kBytes.plain[static_cast<unsigned char>(c)];
}

// The value of a hexadecimal digit, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the well-formed UTF-8 sequence of two to four bytes at `p`, or 0: no overlong forms, no surrogates,
// nothing past U+10FFFF.
size_t Utf8Length(const char* p, const char* end) {
  const auto byte = [p](size_t i) { return static_cast<unsigned char>(p[i]); };
  unsigned low = 0x80, high = 0xBF;  // the allowed range of the second byte
  size_t length;
  if (byte(0) >= 0xC2 && byte(0) <= 0xDF) {
    length = 2;
  } else if (byte(0) >= 0xE0 && byte(0) <= 0xEF) {
    length = 3;
    if (byte(0) == 0xE0) low = 0xA0;
    if (byte(0) == 0xED) high = 0x9F;
  } else if (byte(0) >= 0xF0 && byte(0) <= 0xF4) {
    length = 4;
    if (byte(0) == 0xF0) low = 0x90;
    if (byte(0) == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (static_cast<size_t>(end - p) < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kExactMantissa = uint64_t{1} << 53;

}  // namespace

JsonValue JsonValue::operator[](size_t index) const {
  const JsonNode* element = node_ + 1;
  for (size_t i = 0; i < index; ++i) element += element->extent;
  return JsonValue(element);
}

std::optional<JsonValue> JsonValue::Find(std::string_view key) const {
  for (const JsonMember& member : Members())
    if (SameKey(member.key, key)) return member.value;
  return std::nullopt;
}

// Reads the text without recursion: the containers open at the current point are on a stack. Each function that
// reads a token leaves `p_` after it, or at the byte it could not accept and returns false.
class JsonDocument::Reader {
 public:
  Reader(JsonDocument& document, std::string_view text, Limits limits)
      : document_(document), begin_(text.data()), p_(begin_), end_(begin_ + text.size()), limits_(limits) {}

  void Read() {
    // Most values of a level take a few bytes of text each.
    document_.nodes_.reserve(static_cast<size_t>(end_ - begin_) / 6 + 1);
    document_.wellFormed_ = ReadText();
    document_.errorOffset_ = document_.wellFormed_ ? 0 : static_cast<size_t>(p_ - begin_);
  }

 private:
  struct Open {
    uint32_t node;
    uint32_t count;     // elements or members so far
    uint32_t firstKey;  // an object's keys are keys_[firstKey...]
    // An object of files has a few keys, compared one by one for a repeat; one of many keys (a hostile file) gets a
    // set of keySets_, so that it costs no square time.
    bool manyKeys;
  };
  static constexpr size_t kFewKeys = 16;

  bool ReadText() {
    // A UTF-8 byte-order mark may start the text.
    if (p_ != end_ && *p_ == '\xEF') {
      if (end_ - p_ < 3 || p_[1] != '\xBB' || p_[2] != '\xBF') return false;
      p_ += 3;
    }
    bool valueNext = true;
    while (true) {
      SkipSpace();
      if (valueNext) {
        if (p_ != end_ && (*p_ == '{' || *p_ == '[')) {
          const bool object = *p_++ == '{';
          OpenContainer(object ? JsonKind::kObject : JsonKind::kArray);
          SkipSpace();
          if (p_ != end_ && *p_ == (object ? '}' : ']')) {
            ++p_;
            Close();
            valueNext = false;
          } else if (object && !ReadKey()) {
            return false;
          }
          continue;
        }
        if (!ReadScalar()) return false;
        valueNext = false;
        continue;
      }
      // After a value: the end of its container, the next element or member, or the end of the text.
      // The library takes a NUL byte for the end of the text (the end of a C string), and so does the reader.
      if (objects_.empty()) return p_ == end_ || *p_ == '\0';
      if (p_ == end_) return false;
      const bool inObject = objects_.back() == kObject;
      if (*p_ == (inObject ? '}' : ']')) {
        ++p_;
        Close();
      } else if (*p_ == ',') {
        ++p_;
        if (inObject && !ReadKey()) return false;
        valueNext = true;
      } else {
        return false;
      }
    }
  }

  bool ReadScalar() {
    if (p_ == end_) return false;
    switch (*p_) {
      case '"': {
        std::string_view text;
        if (!ReadString(text)) return false;
        if (JsonNode* node = Add(JsonKind::kString)) {
          node->text = text.data();
          node->length = static_cast<uint32_t>(text.size());
        }
        return true;
      }
      case 't':
        if (!ReadWord("true")) return false;
        if (JsonNode* node = Add(JsonKind::kBool)) node->boolean = true;
        return true;
      case 'f':
        if (!ReadWord("false")) return false;
        if (JsonNode* node = Add(JsonKind::kBool)) node->boolean = false;
        return true;
      case 'n':
        if (!ReadWord("null")) return false;
        Add(JsonKind::kNull);
        return true;
      default:
        return ReadNumber();
    }
  }

  // A value that is not a container, unless the document stopped being kept (see Limits).
  JsonNode* Add(JsonKind kind) {
    if (tooDeep_) return nullptr;
    JsonNode& node = document_.nodes_.emplace_back();
    node.kind = kind;
    node.extent = 1;
    node.length = 0;
    if (!open_.empty()) {
      ++open_.back().count;
      node.key = key_.data();
      node.keyLength = static_cast<uint32_t>(key_.size());
    } else {
      node.key = nullptr;
      node.keyLength = 0;
    }
    key_ = {};
    return &node;
  }

  void OpenContainer(JsonKind kind) {
    objects_.push_back(kind == JsonKind::kObject ? kObject : kArray);
    if (tooDeep_) return;
    if (open_.size() >= limits_.maxNesting) {
      tooDeep_ = true;
      document_.problems_.push_back({Problem::Kind::kTooDeep, {}});
      return;
    }
    Add(kind);
    open_.push_back(
        {static_cast<uint32_t>(document_.nodes_.size() - 1), 0, static_cast<uint32_t>(keys_.size()), false});
  }

  void Close() {
    objects_.pop_back();
    if (tooDeep_) return;
    JsonNode& node = document_.nodes_[open_.back().node];
    node.length = open_.back().count;
    node.extent = static_cast<uint32_t>(document_.nodes_.size() - open_.back().node);
    keys_.resize(open_.back().firstKey);
    if (open_.back().manyKeys) keySets_.pop_back();
    open_.pop_back();
  }

  // A member's key and the colon after it.
  bool ReadKey() {
    SkipSpace();
    if (p_ == end_ || *p_ != '"') return false;
    std::string_view key;
    if (!ReadString(key)) return false;
    if (!tooDeep_) {
      if (Repeats(key)) document_.problems_.push_back({Problem::Kind::kRepeatedKey, std::string(key)});
      key_ = key;
    }
    SkipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    return true;
  }

  // Whether the innermost object had `key` before; adds it.
  bool Repeats(std::string_view key) {
    Open& object = open_.back();
    if (object.manyKeys) return !keySets_.back().insert(key).second;
    for (auto known = keys_.begin() + object.firstKey; known != keys_.end(); ++known)
      if (SameKey(*known, key)) return true;
    keys_.push_back(key);
    if (keys_.size() - object.firstKey > kFewKeys) {
      keySets_.emplace_back(keys_.begin() + object.firstKey, keys_.end());
      object.manyKeys = true;
    }
    return false;
  }

  bool ReadWord(std::string_view word) {
    for (char c : word) {
      if (p_ == end_ || *p_ != c) return false;
      ++p_;
    }
    return true;
  }

  void SkipSpace() {
    while (p_ != end_ && IsSpace(*p_)) ++p_;
  }

  // A string from its opening quote: a view into the text, or into an unescaped copy when it has escapes.
  bool ReadString(std::string_view& out) {
    const char* start = ++p_;
    while (p_ != end_) {
      if (IsPlain(*p_)) {
        ++p_;
        continue;
      }
      const auto byte = static_cast<unsigned char>(*p_);
      if (byte == '"') {
        out = {start, static_cast<size_t>(p_ - start)};
        ++p_;
        return true;
      }
      if (byte == '\\') return ReadEscapedString(start, out);
      const size_t length = byte < 0x80 ? 0 : Utf8Length(p_, end_);  // 0 for a control character: refused
      if (length == 0) return false;
      p_ += length;
    }
    return false;
  }

  // The rest of a string from its first backslash, copied unescaped after its first bytes [start, p_).
  bool ReadEscapedString(const char* start, std::string_view& out) {
    std::string& copy = document_.unescaped_.emplace_front(start, p_);
    while (p_ != end_) {
      const auto byte = static_cast<unsigned char>(*p_);
      if (byte == '"') {
        out = copy;
        ++p_;
        return true;
      }
      if (byte == '\\') {
        if (!ReadEscape(copy)) return false;
      } else if (byte < 0x20) {
        return false;
      } else if (byte < 0x80) {
        copy += *p_++;
      } else {
        const size_t length = Utf8Length(p_, end_);
        if (length == 0) return false;
        copy.append(p_, length);
        p_ += length;
      }
    }
    return false;
  }

  bool ReadEscape(std::string& out) {
    ++p_;
    if (p_ == end_) return false;
    switch (*p_++) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        --p_;
        return false;
    }
    uint32_t codePoint = 0;
    if (!ReadHex4(codePoint)) return false;
    if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return false;  // a low surrogate first
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
      // A high surrogate: the low one must follow as an escape of its own.
      uint32_t low = 0;
      if (!ReadWord("\\u") || !ReadHex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return false;
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, codePoint);
    return true;
  }

  bool ReadHex4(uint32_t& out) {
    for (int i = 0; i < 4; ++i) {
      const int digit = p_ == end_ ? -1 : HexDigit(*p_);
      if (digit < 0) return false;
      out = out * 16 + static_cast<uint32_t>(digit);
      ++p_;
    }
    return true;
  }

  // A number in JSON's grammar, kept as the library keeps it: an integer that fits 64 bits as kUnsigned (or
  // kInteger with a minus), anything else as the nearest double. A number too large for a double is an error; one
  // too small for it is zero.
  bool ReadNumber() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    const char* integerStart = p_;
    if (p_ == end_ || !IsDigit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && IsDigit(*p_)) ++p_;
    }
    const char* integerEnd = p_;
    const char* fractionEnd = p_;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ != end_ && IsDigit(*p_)) ++p_;
      fractionEnd = p_;
    }
    bool hasExponent = false;
    int64_t exponent = 0;
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      hasExponent = true;
      ++p_;
      bool exponentNegative = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) exponentNegative = *p_++ == '-';
      if (p_ == end_ || !IsDigit(*p_)) return false;
      // Held well inside int64_t: anything past a few hundred is out of a double's range anyway.
      for (; p_ != end_ && IsDigit(*p_); ++p_)
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p_ - '0');
      if (exponentNegative) exponent = -exponent;
    }

    if (fractionEnd == integerEnd && !hasExponent && ReadInteger(negative, integerStart, integerEnd)) return true;
    double value = 0;
    if (!ReadDouble(start, integerStart, integerEnd, fractionEnd, exponent, value)) return false;
    if (JsonNode* node = Add(JsonKind::kFloat)) node->real = value;
    return true;
  }

  // An integer that fits 64 bits; false for one that must be read as a double.
  bool ReadInteger(bool negative, const char* digits, const char* end) {
    uint64_t magnitude = 0;
    if (std::from_chars(digits, end, magnitude).ec != std::errc{}) return false;
    if (!negative) {
      if (JsonNode* node = Add(JsonKind::kUnsigned)) node->unsignedInteger = magnitude;
      return true;
    }
    constexpr uint64_t kMostNegative = uint64_t{1} << 63;
    if (magnitude > kMostNegative) return false;
    if (JsonNode* node = Add(JsonKind::kInteger))
      node->integer = magnitude == kMostNegative ? INT64_MIN : -static_cast<int64_t>(magnitude);
    return true;
  }

  // The double nearest to the number [start, p_), whose integer digits are [integerStart, integerEnd) and fraction
  // digits (after the point) end at `fractionEnd`. False when it is too large for a double.
  bool ReadDouble(const char* start, const char* integerStart, const char* integerEnd, const char* fractionEnd,
                  int64_t exponent, double& out) {
    const bool negative = start != integerStart;
    const char* fractionStart = fractionEnd == integerEnd ? integerEnd : integerEnd + 1;
    const auto fractionDigits = fractionEnd - fractionStart;
    // Most numbers of a file have a few digits and a small exponent: their digits make an exact integer, and one
    // multiplication or division by an exact power of ten rounds correctly.
    if ((integerEnd - integerStart) + fractionDigits <= 19) {
      uint64_t mantissa = 0;
      for (const char* digit = integerStart; digit != integerEnd; ++digit) mantissa = mantissa * 10 + (*digit - '0');
      for (const char* digit = fractionStart; digit != fractionEnd; ++digit) mantissa = mantissa * 10 + (*digit - '0');
      const int64_t scale = exponent - fractionDigits;
      if (mantissa == 0 || (mantissa <= kExactMantissa && scale >= -22 && scale <= 22)) {
        double value = static_cast<double>(mantissa);
        if (mantissa != 0) value = scale < 0 ? value / kExactPowersOfTen[-scale] : value * kExactPowersOfTen[scale];
        out = negative ? -value : value;
        return true;
      }
    }
    // The rest as the library reads them, with strtod: the same double for every text, the same tiny values past
    // the smallest, and infinity (refused) past the largest. (The web build's library has no from_chars for doubles.)
    numberText_.assign(start, p_);
    out = std::strtod(numberText_.c_str(), nullptr);
    return std::isfinite(out);
  }

  JsonDocument& document_;
  const char* const begin_;
  const char* p_;
  const char* const end_;
  const Limits limits_;
  std::string numberText_;  // a long number's text, NUL-terminated for strtod
  enum Container : uint8_t { kArray, kObject };
  std::vector<Container> objects_;      // per open container, outermost first (kept even when too deep)
  std::vector<Open> open_;              // the open containers being kept
  std::vector<std::string_view> keys_;  // the keys of the open objects being kept, outermost first
  std::vector<std::unordered_set<std::string_view>> keySets_;  // of the open objects of many keys, outermost first
  std::string_view key_;                                       // the key of the member whose value comes next
  bool tooDeep_ = false;  // past Limits::maxNesting: only the syntax is checked from there on
};

JsonDocument::JsonDocument(std::string_view text, Limits limits) {
  Reader(*this, text, limits).Read();
}

}  // namespace engine

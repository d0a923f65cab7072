#pragma once

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A read-only JSON document for the level and scene files: the text is read in one pass into one array of values, so
// a level of thousands of values costs a few allocations instead of one per value, and strings without escapes are
// views into the text rather than copies. It accepts exactly what the JSON library (nlohmann/json) accepts, and keeps
// its three kinds of number: the codecs tell an integer from a fraction and a negative integer from a large unsigned
// one. Writing files stays with the library.
namespace engine {

// Whether two keys or names are the same. Most that differ differ in length or in their last byte ("Room 1", "Room 2"),
// told apart without calling into the library to compare the rest.
inline bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || (a.back() == b.back() && a == b));
}

enum class JsonKind : uint8_t { kNull, kBool, kInteger, kUnsigned, kFloat, kString, kArray, kObject };

// One value of a document, in document order: a container's elements (or members) follow it, each followed by its own
// elements, so that a container is `extent` nodes long, itself included.
struct JsonNode {
  const char* key;  // the member's name when the value is an object's member (not NUL-terminated), else null
  union {
    bool boolean;
    int64_t integer;
    uint64_t unsignedInteger;
    double real;
    const char* text;  // a string's bytes (not NUL-terminated)
  };
  uint32_t keyLength;
  uint32_t length;  // a string's bytes; a container's elements or members
  uint32_t extent;  // nodes from this one to its next sibling
  JsonKind kind;
};

// Iterates the elements of an array (as JsonValue) or the members of an object (as JsonMember), in file order.
template <class Item>
class JsonChildren {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Item;

    iterator() = default;
    explicit iterator(const JsonNode* node) : node_(node) {}
    Item operator*() const { return Item(node_); }
    iterator& operator++() {
      node_ += node_->extent;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator&) const = default;

   private:
    const JsonNode* node_ = nullptr;
  };

  JsonChildren(const JsonNode* first, const JsonNode* end) : first_(first), end_(end) {}
  iterator begin() const { return iterator(first_); }
  iterator end() const { return iterator(end_); }

 private:
  const JsonNode* first_;
  const JsonNode* end_;
};

struct JsonMember;

// A cheap handle to one value of a JsonDocument; valid while the document (and the text it was read from) lives.
class JsonValue {
 public:
  explicit JsonValue(const JsonNode* node) : node_(node) {}

  JsonKind Kind() const { return node_->kind; }
  bool IsNull() const { return Kind() == JsonKind::kNull; }
  bool IsBool() const { return Kind() == JsonKind::kBool; }
  // A number without fraction or exponent that fits 64 bits: kInteger (written with a minus) or kUnsigned; any other
  // number is a kFloat.
  bool IsInteger() const { return Kind() == JsonKind::kInteger || Kind() == JsonKind::kUnsigned; }
  bool IsUnsigned() const { return Kind() == JsonKind::kUnsigned; }
  bool IsFloat() const { return Kind() == JsonKind::kFloat; }
  bool IsNumber() const { return IsInteger() || IsFloat(); }
  bool IsString() const { return Kind() == JsonKind::kString; }
  bool IsArray() const { return Kind() == JsonKind::kArray; }
  bool IsObject() const { return Kind() == JsonKind::kObject; }

  // Each only for a value of its kind.
  bool Bool() const { return node_->boolean; }
  int64_t Integer() const { return node_->integer; }
  uint64_t Unsigned() const { return node_->unsignedInteger; }
  double Float() const { return node_->real; }
  std::string_view String() const { return {node_->text, node_->length}; }

  // Any number converted to T straight from its kind, as the JSON library's get<T>() converts it.
  template <class T>
  T NumberAs() const {
    switch (Kind()) {
      case JsonKind::kInteger:
        return static_cast<T>(node_->integer);
      case JsonKind::kUnsigned:
        return static_cast<T>(node_->unsignedInteger);
      default:
        return static_cast<T>(node_->real);
    }
  }

  // Elements of an array, members of an object; 0 for anything else.
  size_t Size() const { return IsArray() || IsObject() ? node_->length : 0; }
  bool Empty() const { return Size() == 0; }
  // The values this one holds at any depth, itself included.
  size_t ValueCount() const { return node_->extent; }

  JsonChildren<JsonValue> Elements() const { return {node_ + 1, node_ + (IsArray() ? node_->extent : 1)}; }
  JsonChildren<JsonMember> Members() const;

  // The element at `index` (< Size()) of an array. It walks the elements before it: iterate Elements() over a long
  // array instead.
  JsonValue operator[](size_t index) const;
  // The value of the member named `key` of an object, or nullopt (also for anything but an object).
  std::optional<JsonValue> Find(std::string_view key) const;

 private:
  const JsonNode* node_;
};

// An object's member: its name and its value.
struct JsonMember {
  explicit JsonMember(const JsonNode* node) : key(node->key, node->keyLength), value(node) {}

  std::string_view key;
  JsonValue value;
};

inline JsonChildren<JsonMember> JsonValue::Members() const {
  return {node_ + 1, node_ + (IsObject() ? node_->extent : 1)};
}

// A parsed text. Besides syntax it checks what the files of this game must not contain although JSON allows it.
class JsonDocument {
 public:
  struct Limits {
    // Objects and arrays inside one another, the outermost included. Deeper documents are refused; the rest of the
    // text is still checked for syntax, but no longer kept.
    size_t maxNesting = 256;
  };
  // What is refused in a text that is well-formed JSON, in the order met.
  struct Problem {
    enum class Kind { kRepeatedKey, kTooDeep };
    Kind kind;
    std::string key;  // the repeated key, unescaped
  };

  // Reads `text`, which must outlive the document (strings are views into it).
  JsonDocument(std::string_view text, Limits limits);
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  // Whether the text is JSON; when it is not, the problems and the values are of the text before the error.
  bool WellFormed() const { return wellFormed_; }
  // The byte where reading stopped at a syntax error.
  size_t ErrorOffset() const { return errorOffset_; }
  const std::vector<Problem>& Problems() const { return problems_; }
  // Whether the document can be used: well-formed and without problems.
  bool Ok() const { return wellFormed_ && problems_.empty(); }
  // The top value; only when Ok().
  JsonValue Root() const { return JsonValue(nodes_.data()); }

 private:
  class Reader;

  std::vector<JsonNode> nodes_;
  std::forward_list<std::string> unescaped_;  // strings and keys that had escapes; a list, so that views stay put
  std::vector<Problem> problems_;
  bool wellFormed_ = false;
  size_t errorOffset_ = 0;
};

}  // namespace engine

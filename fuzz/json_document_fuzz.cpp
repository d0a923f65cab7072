// The level reader's JSON document against the JSON library (nlohmann/json), whose acceptance it must match exactly:
// any bytes are either accepted by both or refused by both; an accepted text gives the same values in both (the same
// kinds of number, bit-identical doubles, the same strings, members in file order); and both report the same keys
// repeated in one object and the same nesting too deep, in the same order. The library's side is the checking
// document builder the template loader used before it had a reader of its own.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/json_document.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

using Library = nlohmann::ordered_json;
using Problem = engine::JsonDocument::Problem;

constexpr size_t kMaxNesting = 256;

// Builds the library's document through its event interface, with the same checks as the reader.
class Reference {
 public:
  using number_integer_t = Library::number_integer_t;
  using number_unsigned_t = Library::number_unsigned_t;
  using number_float_t = Library::number_float_t;
  using string_t = Library::string_t;
  using binary_t = Library::binary_t;

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(number_integer_t value) { return Put(value); }
  bool number_unsigned(number_unsigned_t value) { return Put(value); }
  bool number_float(number_float_t value, const string_t&) { return Put(value); }
  bool string(string_t& value) { return Put(value); }
  bool binary(binary_t&) { return false; }  // not produced from text
  bool start_object(size_t) { return Open(Library::object()); }
  bool start_array(size_t) { return Open(Library::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(string_t& key) {
    if (tooDeep_) return true;
    if (!keys_.back().insert(key).second) problems.push_back({Problem::Kind::kRepeatedKey, key});
    key_ = key;
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  Library root;
  std::vector<Problem> problems;

 private:
  Library* Slot() {
    if (open_.empty()) return &root;
    Library& container = *open_.back();
    if (container.is_array()) return &container.emplace_back(nullptr);
    // A repeated key keeps its first place; the document is refused anyway.
    return &container[key_];
  }
  bool Put(Library value) {
    if (!tooDeep_) *Slot() = std::move(value);
    return true;
  }
  bool Open(Library container) {
    if (tooDeep_) return true;
    if (open_.size() >= kMaxNesting) {
      tooDeep_ = true;
      problems.push_back({Problem::Kind::kTooDeep, {}});
      return true;
    }
    const bool object = container.is_object();
    Library* slot = Slot();
    *slot = std::move(container);
    open_.push_back(slot);
    if (object) keys_.emplace_back();
    return true;
  }
  bool Close() {
    if (tooDeep_) return true;
    if (open_.back()->is_object()) keys_.pop_back();
    open_.pop_back();
    return true;
  }

  std::vector<Library*> open_;
  std::vector<std::set<std::string>> keys_;  // per open object
  std::string key_;
  bool tooDeep_ = false;
};

std::string Where(const std::vector<std::string>& path) {
  std::string where;
  for (const std::string& step : path) where += "/" + step;
  return where.empty() ? "/" : where;
}

void CheckSame(engine::JsonValue ours, const Library& theirs, std::vector<std::string>& path) {
  using engine::JsonKind;
  const auto same = [&](bool holds, std::string_view what) { fuzz::Check(holds, what, Where(path)); };
  switch (theirs.type()) {
    case Library::value_t::null:
      return same(ours.IsNull(), "null read alike");
    case Library::value_t::boolean:
      return same(ours.IsBool() && ours.Bool() == theirs.get<bool>(), "a bool read alike");
    case Library::value_t::number_integer:
      return same(ours.Kind() == JsonKind::kInteger && ours.Integer() == theirs.get<int64_t>(),
                  "a negative integer read alike");
    case Library::value_t::number_unsigned:
      return same(ours.Kind() == JsonKind::kUnsigned && ours.Unsigned() == theirs.get<uint64_t>(),
                  "an unsigned integer read alike");
    case Library::value_t::number_float:
      return same(
          ours.IsFloat() && std::bit_cast<uint64_t>(ours.Float()) == std::bit_cast<uint64_t>(theirs.get<double>()),
          "a float read alike, to the bit");
    case Library::value_t::string:
      return same(ours.IsString() && ours.String() == theirs.get_ref<const std::string&>(), "a string read alike");
    case Library::value_t::array: {
      same(ours.IsArray() && ours.Size() == theirs.size(), "an array of the same size");
      size_t index = 0;
      for (engine::JsonValue element : ours.Elements()) {
        path.push_back(std::to_string(index));
        CheckSame(element, theirs[index++], path);
        path.pop_back();
      }
      return;
    }
    case Library::value_t::object: {
      same(ours.IsObject() && ours.Size() == theirs.size(), "an object of the same size");
      auto member = theirs.items().begin();
      for (const engine::JsonMember& mine : ours.Members()) {
        path.push_back(member.key());
        same(mine.key == member.key(), "members named alike, in file order");
        CheckSame(mine.value, member.value(), path);
        path.pop_back();
        ++member;
      }
      return;
    }
    default:
      return same(false, "only text kinds of value");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::JsonDocument ours(text, {.maxNesting = kMaxNesting});
  Reference theirs;
  const bool accepted = Library::sax_parse(text.begin(), text.end(), &theirs);

  fuzz::Check(ours.WellFormed() == accepted,
              accepted ? "the library accepts what the reader refuses" : "the reader accepts what the library refuses");
  fuzz::Check(ours.Problems().size() == theirs.problems.size(), "as many problems reported");
  for (size_t i = 0; i < ours.Problems().size(); ++i) {
    const Problem& mine = ours.Problems()[i];
    const Problem& reference = theirs.problems[i];
    fuzz::Check(mine.kind == reference.kind && mine.key == reference.key, "the same problem", reference.key);
  }
  if (!ours.Ok()) return 0;
  std::vector<std::string> path;
  CheckSame(ours.Root(), theirs.root, path);
  return 0;
}

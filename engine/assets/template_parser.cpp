#include "engine/assets/template_parser.hpp"

#include <algorithm>

#include <span>

#include "engine/assets/type_registry.hpp"

namespace engine {
namespace {

constexpr std::string_view kObjectKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                            "rotation", "scale", "components", "children"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
// Objects and lists inside one another, counting the file's own braces. Levels nest about 20 deep; the limit keeps a
// hostile file from exhausting the stack (objects are read recursively) or memory (each object stores its full path).
constexpr size_t kMaxNesting = 256;

std::string Quote(std::string_view text) {
  // Appended rather than "literal" + std::string: GCC 12 reports a false overlapping copy there (-Wrestrict).
  return std::string("\"").append(text) + "\"";
}

std::string List(std::span<const std::string_view> words) {
  std::string list;
  for (std::string_view word : words) list += (list.empty() ? "" : ", ") + std::string(word);
  return list;
}

bool IsOneOf(std::string_view key, std::span<const std::string_view> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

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

class Parser;

// Decodes one value of the file; problems are prefixed with "<file>: <object path>: <field>", given as parts that
// outlive the decoder. The prefix is only put together for a problem: most values have none, and a level has
// thousands of values.
class ValueDecoder final : public DecodeContext {
 public:
  ValueDecoder(Parser& parser, std::initializer_list<std::string_view> prefix) : parser_(parser) {
    for (std::string_view part : prefix)
      if (parts_ < kMaxParts) prefix_[parts_++] = part;
  }

  AssetDatabase& Assets() override;
  bool Fail(std::string_view problem) override;
  std::optional<TemplateNodeIndex> FindObject(std::string_view path) override;
  bool ObjectHasComponent(TemplateNodeIndex object, bool (*matches)(const ComponentType&)) const override;
  void EnterElement(size_t index) override { elements_.push_back(index); }
  void LeaveElement() override { elements_.pop_back(); }

 private:
  static constexpr size_t kMaxParts = 8;

  Parser& parser_;
  std::string_view prefix_[kMaxParts];
  size_t parts_ = 0;
  std::vector<size_t> elements_;  // the list elements entered, outermost first
};

// Two passes: the object tree first (names, transforms, component types), then every component's fields, so that a
// reference may name an object that comes later in the file.
class Parser {
 public:
  Parser(std::string_view name, AssetDatabase& assets) : name_(name), assets_(assets) {}

  AssetResult<std::shared_ptr<const Template>> Run(std::string_view text, TemplateForm form) {
    Json document;
    if (!ParseJson(text, document)) return AssetError{std::move(errors_)};
    ReadTopLevel(document, form);
    for (const PendingFields& pending : pending_) DecodeFields(pending);
    if (!errors_.empty()) return AssetError{std::move(errors_)};
    return std::make_shared<const Template>(name_, std::move(objects_));
  }

  void Error(std::string message) { errors_.push_back(std::move(message)); }
  AssetDatabase& Assets() { return assets_; }

  std::optional<TemplateNodeIndex> FindObject(std::string_view path, DecodeContext& context) const {
    if (path.empty()) {
      context.Fail("empty object path");
      return std::nullopt;
    }
    const std::vector<TemplateNodeIndex>* candidates = &roots_;
    std::optional<TemplateNodeIndex> current;
    std::string_view rest = path;
    while (!rest.empty() || !current) {
      const size_t slash = rest.find('/');
      const std::string_view step = rest.substr(0, slash);
      const std::string_view walked = path.substr(0, static_cast<size_t>(step.data() - path.data()));
      // Put into words only for a message: most paths resolve.
      const auto where = [walked, atTop = !current] {
        return atTop ? std::string("at the top of the file") : "under " + Quote(walked.substr(0, walked.size() - 1));
      };
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      size_t matches = 0;
      for (TemplateNodeIndex candidate : *candidates) {
        if (objects_[candidate].name != step) continue;
        if (matches++ == 0) current = candidate;
      }
      if (matches == 0) {
        context.Fail("no object at path " + Quote(path) + ": nothing named " + Quote(step) + " " + where());
        return std::nullopt;
      }
      if (matches > 1) {
        context.Fail("path " + Quote(path) + " is ambiguous: " + std::to_string(matches) + " objects are named " +
                     Quote(step) + " " + where());
        return std::nullopt;
      }
      candidates = &children_[*current];
    }
    return current;
  }

  bool ObjectHasComponent(TemplateNodeIndex object, bool (*matches)(const ComponentType&)) const {
    for (const TemplateComponent& component : objects_[object].components)
      if (matches(*component.type)) return true;
    return false;
  }

 private:
  struct PendingFields {
    TemplateNodeIndex object;
    size_t component;
    const Json* fields;
  };

  // Builds the document as the library's own parser does, and reports what the library lets through: a key repeated
  // in one object (the library keeps the last; a repeated key is nearly always a mistake) and nesting deeper than
  // kMaxNesting (the file is refused; the rest is only scanned, and kept nowhere). Syntax errors are thrown as the
  // library throws them.
  class DocumentBuilder {
   public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    DocumentBuilder(Parser& parser, Json& root) : parser_(parser), root_(root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(number_integer_t value) { return Put(value); }
    bool number_unsigned(number_unsigned_t value) { return Put(value); }
    bool number_float(number_float_t value, const string_t& /*text*/) { return Put(value); }
    bool string(string_t& value) { return Put(std::move(value)); }
    bool binary(binary_t& value) { return Put(Json::binary(std::move(value))); }
    bool start_object(std::size_t /*size*/) { return Open(Json::value_t::object); }
    bool start_array(std::size_t /*size*/) { return Open(Json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(string_t& key) {
      if (tooDeep_) return true;
      // One lookup, and the key moved in: a level has tens of thousands of keys.
      auto [slot, added] = open_.back()->get_ref<Json::object_t&>().try_emplace(std::move(key));
      if (!added) parser_.Error(parser_.name_ + ": key " + Json(key).dump() + " appears twice in one object");
      element_ = &slot->second;
      return true;
    }
    [[noreturn]] bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                                  const nlohmann::detail::exception& error) {
      switch ((error.id / 100) % 100) {
        case 1:
          throw *static_cast<const Json::parse_error*>(&error);
        case 2:
          throw *static_cast<const Json::invalid_iterator*>(&error);
        case 3:
          throw *static_cast<const Json::type_error*>(&error);
        case 4:
          throw *static_cast<const Json::out_of_range*>(&error);
        default:
          throw *static_cast<const Json::other_error*>(&error);
      }
    }

   private:
    // Where the next value goes: the root, the end of the open list, or the slot of the last key.
    Json& Slot(Json&& value) {
      if (open_.empty()) return root_ = std::move(value);
      Json& container = *open_.back();
      if (container.is_array()) return container.get_ref<Json::array_t&>().emplace_back(std::move(value));
      return *element_ = std::move(value);
    }
    bool Put(Json&& value) {
      if (!tooDeep_) Slot(std::move(value));
      return true;
    }
    bool Open(Json::value_t kind) {
      if (tooDeep_) return true;
      if (open_.size() >= kMaxNesting) {
        tooDeep_ = true;
        parser_.Error(parser_.name_ + ": objects and lists are nested more than " + std::to_string(kMaxNesting) +
                      " levels deep");
        return true;
      }
      Json& opened = Slot(Json(kind));
      // Most lists of a level are positions, rotations and scales: room for four from the start spares them growing.
      if (opened.is_array()) opened.get_ref<Json::array_t&>().reserve(kListRoom);
      open_.push_back(&opened);
      return true;
    }
    bool Close() {
      if (!tooDeep_) open_.pop_back();
      return true;
    }

    static constexpr size_t kListRoom = 4;

    Parser& parser_;
    Json& root_;
    std::vector<Json*> open_;  // the objects and lists being filled, innermost last
    Json* element_ = nullptr;
    bool tooDeep_ = false;
  };

  bool ParseJson(std::string_view text, Json& document) {
    try {
      DocumentBuilder builder(*this, document);
      Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::parse_error& e) {
      Error(name_ + ": malformed JSON at " + LineColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": " +
            ParseErrorReason(e.what()));
      return false;
    } catch (const Json::exception& e) {
      Error(name_ + ": malformed JSON: " + ParseErrorReason(e.what()));
      return false;
    }
    return errors_.empty();
  }

  void ReadTopLevel(const Json& document, TemplateForm form) {
    const std::string_view key = form == TemplateForm::kTemplate ? "root" : "roots";
    if (!document.is_object()) return Error(name_ + ": expected an object, got " + DescribeJson(document));
    for (const auto& [other, value] : document.items())
      if (other != key) Error(name_ + ": unknown key " + Quote(other) + " (expected " + Quote(key) + ")");
    const auto top = document.find(key);
    if (top == document.end()) return Error(name_ + ": missing " + Quote(key));
    if (form == TemplateForm::kTemplate) return ReadObject(*top, std::nullopt, {"root"});
    if (!top->is_array()) return Error(name_ + ": roots: expected a list, got " + DescribeJson(*top));
    for (size_t i = 0; i < top->size(); ++i) ReadObject((*top)[i], std::nullopt, {"roots", i});
  }

  // Where an object is listed ("root", "children[2]"), for messages until the object's own path is known.
  struct Entry {
    std::string_view list;
    std::optional<size_t> index;
  };

  void ReadObject(const Json& json, std::optional<TemplateNodeIndex> parent, Entry entry) {
    const auto entryAt = [&] {
      std::string at = name_ + ": ";
      if (parent) at.append(objects_[*parent].path).append("/");
      at.append(entry.list);
      if (entry.index) at.append("[").append(std::to_string(*entry.index)).append("]");
      return at;
    };
    if (!json.is_object()) return Error(entryAt() + ": expected an object, got " + DescribeJson(json));
    const auto name = json.find("name");
    if (name == json.end()) return Error(entryAt() + ": missing \"name\"");
    if (!name->is_string() || name->get_ref<const std::string&>().empty() ||
        name->get_ref<const std::string&>().find('/') != std::string::npos)
      return Error(entryAt() + ": name: expected a non-empty string without '/', got " + DescribeJson(*name));

    const auto index = static_cast<TemplateNodeIndex>(objects_.size());
    TemplateObject& object = objects_.emplace_back();
    object.name = name->get<std::string>();
    if (parent) {
      const std::string& parentPath = objects_[*parent].path;
      object.path.reserve(parentPath.size() + 1 + object.name.size());
      object.path.append(parentPath).append("/");
    }
    object.path.append(object.name);
    object.parent = parent;
    children_.emplace_back();
    (parent ? children_[*parent] : roots_).push_back(index);
    // Reads the path afresh: `objects_` grows while children are read.
    const auto at = [&] { return name_ + ": " + objects_[index].path; };

    for (const auto& [key, value] : json.items()) {
      if (!IsOneOf(key, kObjectKeys)) {
        Error(at() + ": unknown key " + Quote(key) + " (expected one of " + List(kObjectKeys) + ")");
        continue;
      }
      // Nothing here adds objects, so the path the decoder names stays where it is.
      ValueDecoder decoder(*this, {name_, ": ", objects_[index].path, ": ", key});
      // `objects_` may grow while children are read, so the object is looked up again each time.
      TemplateObject& target = objects_[index];
      if (key == "tag") FieldCodec<std::string>::Decode(value, target.tag, decoder);
      if (key == "layer") FieldCodec<std::string>::Decode(value, target.layer, decoder);
      if (key == "active") FieldCodec<bool>::Decode(value, target.active, decoder);
      if (key == "position") FieldCodec<Vec3>::Decode(value, target.position, decoder);
      if (key == "rotation") FieldCodec<Quat>::Decode(value, target.rotation, decoder);
      if (key == "scale") FieldCodec<Vec3>::Decode(value, target.scale, decoder);
    }
    if (const auto components = json.find("components"); components != json.end()) {
      if (!components->is_array()) {
        Error(at() + ": components: expected a list, got " + DescribeJson(*components));
      } else {
        for (size_t i = 0; i < components->size(); ++i) ReadComponent((*components)[i], index, i);
      }
    }
    if (const auto children = json.find("children"); children != json.end()) {
      if (!children->is_array()) return Error(at() + ": children: expected a list, got " + DescribeJson(*children));
      for (size_t i = 0; i < children->size(); ++i) ReadObject((*children)[i], index, {"children", i});
    }
  }

  void ReadComponent(const Json& json, TemplateNodeIndex object, size_t entry) {
    const std::string number = std::to_string(entry);
    const auto at = [&] { return name_ + ": " + objects_[object].path + ": components[" + number + "]"; };
    if (!json.is_object()) return Error(at() + ": expected an object, got " + DescribeJson(json));
    const auto typeName = json.find("type");
    if (typeName == json.end()) return Error(at() + ": missing \"type\"");
    if (!typeName->is_string()) return Error(at() + ": type: expected a string, got " + DescribeJson(*typeName));
    const ComponentType* type = TypeRegistry::Global().Find(typeName->get_ref<const std::string&>());
    if (!type) return Error(at() + ": unknown component type " + typeName->dump());

    TemplateComponent component{.type = type};
    bool ok = true;
    for (const auto& [key, value] : json.items()) {
      if (!IsOneOf(key, kComponentKeys)) {
        ok = false;
        Error(at() + ": unknown key " + Quote(key) + " (expected one of " + List(kComponentKeys) + ")");
      }
    }
    if (const auto enabled = json.find("enabled"); enabled != json.end()) {
      ValueDecoder decoder(*this, {name_, ": ", objects_[object].path, ": components[", number, "]: enabled"});
      ok = FieldCodec<bool>::Decode(*enabled, component.enabled, decoder) && ok;
    }
    const Json* fields = nullptr;
    if (const auto found = json.find("fields"); found != json.end()) {
      if (found->is_object()) {
        fields = &*found;
      } else {
        ok = false;
        Error(at() + ": fields: expected an object, got " + DescribeJson(*found));
      }
    }
    if (!ok) return;
    // Only a component that is kept has its fields decoded: they are found by its index among the object's components.
    if (fields) pending_.push_back({object, objects_[object].components.size(), fields});
    objects_[object].components.push_back(std::move(component));
  }

  void DecodeFields(const PendingFields& pending) {
    TemplateObject& object = objects_[pending.object];
    TemplateComponent& component = object.components[pending.component];
    for (const auto& [key, value] : pending.fields->items()) {
      const FieldInfo* field = component.type->FindField(key);
      if (!field) {
        Error(name_ + ": " + object.path + ": " + component.type->Name() + ": unknown field " + Quote(key));
        continue;
      }
      ValueDecoder decoder(*this, {name_, ": ", object.path, ": ", component.type->Name(), ".", key});
      if (auto decoded = field->Decode(value, decoder)) component.fields.push_back({field, std::move(decoded)});
    }
  }

  std::string name_;
  AssetDatabase& assets_;
  std::vector<TemplateObject> objects_;
  std::vector<std::vector<TemplateNodeIndex>> children_;  // per object, in file order
  std::vector<TemplateNodeIndex> roots_;
  std::vector<PendingFields> pending_;
  std::vector<std::string> errors_;
};

AssetDatabase& ValueDecoder::Assets() {
  return parser_.Assets();
}
bool ValueDecoder::Fail(std::string_view problem) {
  std::string message;
  for (size_t i = 0; i < parts_; ++i) message += prefix_[i];
  // Appended rather than "literal" + std::string: GCC 12 reports a false overlapping copy there (-Wrestrict).
  for (size_t index : elements_) message.append("[").append(std::to_string(index)).append("]");
  message.append(": ").append(problem);
  parser_.Error(std::move(message));
  return false;
}
std::optional<TemplateNodeIndex> ValueDecoder::FindObject(std::string_view path) {
  return parser_.FindObject(path, *this);
}
bool ValueDecoder::ObjectHasComponent(TemplateNodeIndex object, bool (*matches)(const ComponentType&)) const {
  return parser_.ObjectHasComponent(object, matches);
}

}  // namespace

AssetResult<std::shared_ptr<const Template>> ParseTemplateText(std::string_view json, std::string_view name,
                                                               TemplateForm form, AssetDatabase& assets) {
  return Parser(name, assets).Run(json, form);
}

}  // namespace engine

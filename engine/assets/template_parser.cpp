#include "engine/assets/template_parser.hpp"

#include <algorithm>
#include <set>
#include <span>

#include "engine/assets/type_registry.hpp"

namespace engine {
namespace {

constexpr std::string_view kObjectKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                            "rotation", "scale", "components", "children"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
// Objects and lists inside one another, counting the file's own braces. Levels nest about 20 deep; the limit keeps a
// hostile file from exhausting the stack (objects are read recursively) or memory (each object stores its full path).
constexpr int kMaxNesting = 256;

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

// Decodes one value of the file; problems are prefixed with "<file>: <object path>: <field>".
class ValueDecoder final : public DecodeContext {
 public:
  ValueDecoder(Parser& parser, std::string prefix) : parser_(parser), prefix_(std::move(prefix)) {}

  AssetDatabase& Assets() override;
  bool Fail(std::string_view problem) override;
  std::optional<TemplateNodeIndex> FindObject(std::string_view path) override;
  bool ObjectHasComponent(TemplateNodeIndex object, bool (*matches)(const ComponentType&)) const override;
  void EnterElement(size_t index) override {
    marks_.push_back(prefix_.size());
    // Appended rather than "literal" + std::string: GCC 12 reports a false overlapping copy there (-Wrestrict).
    prefix_.append("[").append(std::to_string(index)).append("]");
  }
  void LeaveElement() override {
    prefix_.resize(marks_.back());
    marks_.pop_back();
  }

 private:
  Parser& parser_;
  std::string prefix_;
  std::vector<size_t> marks_;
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
      const std::string where =
          current ? "under " + Quote(walked.substr(0, walked.size() - 1)) : "at the top of the file";
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      size_t matches = 0;
      for (TemplateNodeIndex candidate : *candidates) {
        if (objects_[candidate].name != step) continue;
        if (matches++ == 0) current = candidate;
      }
      if (matches == 0) {
        context.Fail("no object at path " + Quote(path) + ": nothing named " + Quote(step) + " " + where);
        return std::nullopt;
      }
      if (matches > 1) {
        context.Fail("path " + Quote(path) + " is ambiguous: " + std::to_string(matches) + " objects are named " +
                     Quote(step) + " " + where);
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

  bool ParseJson(std::string_view text, Json& document) {
    // The library keeps the last of repeated keys; a repeated key is nearly always a mistake, so it is reported.
    std::vector<std::set<std::string>> openObjects;
    bool tooDeep = false;
    const auto noteKeys = [&](int depth, Json::parse_event_t event, Json& parsed) {
      if (tooDeep) return false;  // the file is refused already: the rest is only scanned, and kept nowhere
      const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
      if (opens && depth >= kMaxNesting) {
        tooDeep = true;
        Error(name_ + ": objects and lists are nested more than " + std::to_string(kMaxNesting) + " levels deep");
        return false;
      }
      if (event == Json::parse_event_t::object_start) openObjects.emplace_back();
      if (event == Json::parse_event_t::object_end) openObjects.pop_back();
      if (event == Json::parse_event_t::key && !openObjects.back().insert(parsed.get<std::string>()).second)
        Error(name_ + ": key " + parsed.dump() + " appears twice in one object");
      return true;
    };
    try {
      document = Json::parse(text.begin(), text.end(), noteKeys);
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
    if (form == TemplateForm::kTemplate) return ReadObject(*top, std::nullopt, "root");
    if (!top->is_array()) return Error(name_ + ": roots: expected a list, got " + DescribeJson(*top));
    for (size_t i = 0; i < top->size(); ++i) ReadObject((*top)[i], std::nullopt, "roots[" + std::to_string(i) + "]");
  }

  // `where` names the entry for messages until the object's own path is known.
  void ReadObject(const Json& json, std::optional<TemplateNodeIndex> parent, const std::string& where) {
    const std::string parentPrefix = parent ? objects_[*parent].path + "/" : "";
    if (!json.is_object())
      return Error(name_ + ": " + parentPrefix + where + ": expected an object, got " + DescribeJson(json));
    const auto name = json.find("name");
    if (name == json.end()) return Error(name_ + ": " + parentPrefix + where + ": missing \"name\"");
    if (!name->is_string() || name->get_ref<const std::string&>().empty() ||
        name->get_ref<const std::string&>().find('/') != std::string::npos)
      return Error(name_ + ": " + parentPrefix + where + ": name: expected a non-empty string without '/', got " +
                   DescribeJson(*name));

    const auto index = static_cast<TemplateNodeIndex>(objects_.size());
    TemplateObject& object = objects_.emplace_back();
    object.name = name->get<std::string>();
    object.path = parentPrefix + object.name;
    object.parent = parent;
    children_.emplace_back();
    (parent ? children_[*parent] : roots_).push_back(index);
    const std::string at = name_ + ": " + object.path;

    for (const auto& [key, value] : json.items()) {
      if (!IsOneOf(key, kObjectKeys)) {
        Error(at + ": unknown key " + Quote(key) + " (expected one of " + List(kObjectKeys) + ")");
        continue;
      }
      ValueDecoder decoder(*this, at + ": " + key);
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
        Error(at + ": components: expected a list, got " + DescribeJson(*components));
      } else {
        for (size_t i = 0; i < components->size(); ++i) ReadComponent((*components)[i], index, i);
      }
    }
    if (const auto children = json.find("children"); children != json.end()) {
      if (!children->is_array()) return Error(at + ": children: expected a list, got " + DescribeJson(*children));
      for (size_t i = 0; i < children->size(); ++i)
        ReadObject((*children)[i], index, "children[" + std::to_string(i) + "]");
    }
  }

  void ReadComponent(const Json& json, TemplateNodeIndex object, size_t entry) {
    const std::string at = name_ + ": " + objects_[object].path + ": components[" + std::to_string(entry) + "]";
    if (!json.is_object()) return Error(at + ": expected an object, got " + DescribeJson(json));
    const auto typeName = json.find("type");
    if (typeName == json.end()) return Error(at + ": missing \"type\"");
    if (!typeName->is_string()) return Error(at + ": type: expected a string, got " + DescribeJson(*typeName));
    const ComponentType* type = TypeRegistry::Global().Find(typeName->get_ref<const std::string&>());
    if (!type) return Error(at + ": unknown component type " + typeName->dump());

    TemplateComponent component{.type = type};
    bool ok = true;
    for (const auto& [key, value] : json.items()) {
      if (!IsOneOf(key, kComponentKeys)) {
        ok = false;
        Error(at + ": unknown key " + Quote(key) + " (expected one of " + List(kComponentKeys) + ")");
      }
    }
    if (const auto enabled = json.find("enabled"); enabled != json.end()) {
      ValueDecoder decoder(*this, at + ": enabled");
      ok = FieldCodec<bool>::Decode(*enabled, component.enabled, decoder) && ok;
    }
    const Json* fields = nullptr;
    if (const auto found = json.find("fields"); found != json.end()) {
      if (found->is_object()) {
        fields = &*found;
      } else {
        ok = false;
        Error(at + ": fields: expected an object, got " + DescribeJson(*found));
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
    const std::string at = name_ + ": " + object.path + ": " + component.type->Name();
    for (const auto& [key, value] : pending.fields->items()) {
      const FieldInfo* field = component.type->FindField(key);
      if (!field) {
        Error(at + ": unknown field " + Quote(key));
        continue;
      }
      ValueDecoder decoder(*this, at + "." + key);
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
  parser_.Error(prefix_ + ": " + std::string(problem));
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

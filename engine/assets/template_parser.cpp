#include "engine/assets/template_parser.hpp"

#include <limits>
#include <optional>
#include <span>

#include "engine/assets/json_document.hpp"
#include "engine/assets/json_syntax_error.hpp"
#include "engine/assets/type_registry.hpp"

namespace engine {
namespace {

// The keys of an object and of a component, in the order messages list them; each enum follows its list.
constexpr std::string_view kObjectKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                            "rotation", "scale", "components", "children"};
enum class ObjectKey { kName, kTag, kLayer, kActive, kPosition, kRotation, kScale, kComponents, kChildren, kUnknown };
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
enum class ComponentKey { kType, kEnabled, kFields, kUnknown };

template <class Key>
Key FindKey(std::string_view key, std::span<const std::string_view> keys) {
  for (size_t i = 0; i < keys.size(); ++i)
    if (SameKey(keys[i], key)) return static_cast<Key>(i);
  return Key::kUnknown;
}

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

class Parser;

// Decodes the values of the file; problems are prefixed with "<file>: <object path>: <field>", given as parts that
// outlive the decoder. The prefix is only put together for a problem: most values have none, and a level has
// thousands of values. One decoder serves the fields of an object or a component in turn, each named by ForField.
class ValueDecoder final : public DecodeContext {
 public:
  ValueDecoder(Parser& parser, std::initializer_list<std::string_view> prefix) : parser_(parser) {
    for (std::string_view part : prefix)
      if (parts_ < kMaxParts) prefix_[parts_++] = part;
  }

  // Names the field decoded next: it ends the prefix, in place of the field before it.
  ValueDecoder& ForField(std::string_view name) {
    prefix_[parts_ - 1] = name;
    return *this;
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
    const JsonDocument document(text, {.maxNesting = kMaxNesting});
    if (!document.Ok()) {
      ReportRefusedDocument(text, document);
      return AssetError{std::move(errors_)};
    }
    ReadTopLevel(document.Root(), form);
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
    TemplateNodeIndex firstCandidate = firstRoot_;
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
      for (TemplateNodeIndex candidate = firstCandidate; candidate != kNone;
           candidate = links_[candidate].nextSibling) {
        if (!SameKey(objects_[candidate].name, step)) continue;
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
      firstCandidate = links_[*current].firstChild;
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
    JsonValue fields;
  };

  // What the reader refuses besides syntax: a key repeated in one object (the JSON library would keep the last; a
  // repeated key is nearly always a mistake) and nesting deeper than kMaxNesting. Then the syntax error, if any.
  void ReportRefusedDocument(std::string_view text, const JsonDocument& document) {
    for (const JsonDocument::Problem& problem : document.Problems()) {
      if (problem.kind == JsonDocument::Problem::Kind::kRepeatedKey) {
        Error(name_ + ": key " + Json(problem.key).dump() + " appears twice in one object");
      } else {
        Error(name_ + ": objects and lists are nested more than " + std::to_string(kMaxNesting) + " levels deep");
      }
    }
    if (!document.WellFormed()) Error(name_ + ": " + ExplainMalformedJson(text, document.ErrorOffset()));
  }

  void ReadTopLevel(JsonValue document, TemplateForm form) {
    const std::string_view key = form == TemplateForm::kTemplate ? "root" : "roots";
    if (!document.IsObject()) return Error(name_ + ": expected an object, got " + DescribeJson(document));
    std::optional<JsonValue> top;
    for (const JsonMember& member : document.Members()) {
      if (member.key == key) {
        top = member.value;
      } else {
        Error(name_ + ": unknown key " + Quote(member.key) + " (expected " + Quote(key) + ")");
      }
    }
    if (!top) return Error(name_ + ": missing " + Quote(key));
    if (form == TemplateForm::kTemplate) return ReadObject(*top, std::nullopt, {"root"});
    if (!top->IsArray()) return Error(name_ + ": roots: expected a list, got " + DescribeJson(*top));
    size_t index = 0;
    for (JsonValue root : top->Elements()) ReadObject(root, std::nullopt, {"roots", index++});
  }

  // Where an object is listed ("root", "children[2]"), for messages until the object's own path is known.
  struct Entry {
    std::string_view list;
    std::optional<size_t> index;
  };

  void ReadObject(JsonValue json, std::optional<TemplateNodeIndex> parent, Entry entry) {
    const auto entryAt = [&] {
      std::string at = name_ + ": ";
      if (parent) at.append(objects_[*parent].path).append("/");
      at.append(entry.list);
      if (entry.index) at.append("[").append(std::to_string(*entry.index)).append("]");
      return at;
    };
    if (!json.IsObject()) return Error(entryAt() + ": expected an object, got " + DescribeJson(json));
    const std::optional<JsonValue> name = json.Find("name");
    if (!name) return Error(entryAt() + ": missing \"name\"");
    if (!name->IsString() || name->String().empty() || name->String().find('/') != std::string_view::npos)
      return Error(entryAt() + ": name: expected a non-empty string without '/', got " + DescribeJson(*name));

    const auto index = static_cast<TemplateNodeIndex>(objects_.size());
    TemplateObject& object = objects_.emplace_back();
    object.name = name->String();
    if (parent) {
      const std::string& parentPath = objects_[*parent].path;
      object.path.reserve(parentPath.size() + 1 + object.name.size());
      object.path.append(parentPath).append("/");
    }
    object.path.append(object.name);
    object.parent = parent;
    links_.push_back({});
    TemplateNodeIndex& first = parent ? links_[*parent].firstChild : firstRoot_;
    TemplateNodeIndex& last = parent ? links_[*parent].lastChild : lastRoot_;
    (last == kNone ? first : links_[last].nextSibling) = index;
    last = index;
    // Reads the path afresh: `objects_` grows while children are read.
    const auto at = [&] { return name_ + ": " + objects_[index].path; };

    std::optional<JsonValue> components, children;
    // Nothing in this loop adds objects, so the path the decoder names stays where it is.
    ValueDecoder fieldDecoder(*this, {name_, ": ", objects_[index].path, ": ", ""});
    for (const auto& [key, value] : json.Members()) {
      const ObjectKey which = FindKey<ObjectKey>(key, kObjectKeys);
      if (which == ObjectKey::kUnknown) {
        Error(at() + ": unknown key " + Quote(key) + " (expected one of " + List(kObjectKeys) + ")");
        continue;
      }
      ValueDecoder& decoder = fieldDecoder.ForField(key);
      TemplateObject& target = objects_[index];
      switch (which) {
        case ObjectKey::kTag:
          FieldCodec<std::string>::Decode(value, target.tag, decoder);
          break;
        case ObjectKey::kLayer:
          FieldCodec<std::string>::Decode(value, target.layer, decoder);
          break;
        case ObjectKey::kActive:
          FieldCodec<bool>::Decode(value, target.active, decoder);
          break;
        case ObjectKey::kPosition:
          FieldCodec<Vec3>::Decode(value, target.position, decoder);
          break;
        case ObjectKey::kRotation:
          FieldCodec<Quat>::Decode(value, target.rotation, decoder);
          break;
        case ObjectKey::kScale:
          FieldCodec<Vec3>::Decode(value, target.scale, decoder);
          break;
        case ObjectKey::kComponents:
          components = value;
          break;
        case ObjectKey::kChildren:
          children = value;
          break;
        case ObjectKey::kName:
        case ObjectKey::kUnknown:
          break;
      }
    }
    if (components) {
      if (!components->IsArray()) {
        Error(at() + ": components: expected a list, got " + DescribeJson(*components));
      } else {
        objects_[index].components.reserve(components->Size());
        size_t number = 0;
        for (JsonValue component : components->Elements()) ReadComponent(component, index, number++);
      }
    }
    if (children) {
      if (!children->IsArray()) return Error(at() + ": children: expected a list, got " + DescribeJson(*children));
      size_t number = 0;
      // `objects_` may grow while children are read, so nothing above holds on to an object.
      for (JsonValue child : children->Elements()) ReadObject(child, index, {"children", number++});
    }
  }

  void ReadComponent(JsonValue json, TemplateNodeIndex object, size_t entry) {
    const std::string number = std::to_string(entry);
    const auto at = [&] { return name_ + ": " + objects_[object].path + ": components[" + number + "]"; };
    if (!json.IsObject()) return Error(at() + ": expected an object, got " + DescribeJson(json));
    const std::optional<JsonValue> typeName = json.Find("type");
    if (!typeName) return Error(at() + ": missing \"type\"");
    if (!typeName->IsString()) return Error(at() + ": type: expected a string, got " + DescribeJson(*typeName));
    const ComponentType* type = TypeRegistry::Global().Find(typeName->String());
    if (!type) return Error(at() + ": unknown component type " + Json(std::string(typeName->String())).dump());

    TemplateComponent component{.type = type};
    bool ok = true;
    std::optional<JsonValue> enabled, fields;
    for (const auto& [key, value] : json.Members()) {
      switch (FindKey<ComponentKey>(key, kComponentKeys)) {
        case ComponentKey::kEnabled:
          enabled = value;
          break;
        case ComponentKey::kFields:
          fields = value;
          break;
        case ComponentKey::kType:
          break;
        case ComponentKey::kUnknown:
          ok = false;
          Error(at() + ": unknown key " + Quote(key) + " (expected one of " + List(kComponentKeys) + ")");
          break;
      }
    }
    if (enabled) {
      ValueDecoder decoder(*this, {name_, ": ", objects_[object].path, ": components[", number, "]: enabled"});
      ok = FieldCodec<bool>::Decode(*enabled, component.enabled, decoder) && ok;
    }
    if (fields && !fields->IsObject()) {
      ok = false;
      Error(at() + ": fields: expected an object, got " + DescribeJson(*fields));
    }
    if (!ok) return;
    // Only a component that is kept has its fields decoded: they are found by its index among the object's components.
    if (fields) pending_.push_back({object, objects_[object].components.size(), *fields});
    objects_[object].components.push_back(std::move(component));
  }

  void DecodeFields(const PendingFields& pending) {
    TemplateObject& object = objects_[pending.object];
    TemplateComponent& component = object.components[pending.component];
    component.fields.reserve(pending.fields.Size());
    ValueDecoder decoder(*this, {name_, ": ", object.path, ": ", component.type->Name(), ".", ""});
    for (const auto& [key, value] : pending.fields.Members()) {
      const FieldInfo* field = component.type->FindField(key);
      if (!field) {
        Error(name_ + ": " + object.path + ": " + component.type->Name() + ": unknown field " + Quote(key));
        continue;
      }
      if (auto decoded = field->Decode(value, decoder.ForField(key)))
        component.fields.push_back({field, std::move(decoded)});
    }
  }

  std::string name_;
  AssetDatabase& assets_;
  std::vector<TemplateObject> objects_;
  // The tree, for finding objects by path: per object, its children in file order as a list of links (which cost no
  // allocation per object).
  static constexpr TemplateNodeIndex kNone = std::numeric_limits<TemplateNodeIndex>::max();
  struct Links {
    TemplateNodeIndex firstChild = kNone;
    TemplateNodeIndex lastChild = kNone;
    TemplateNodeIndex nextSibling = kNone;
  };
  std::vector<Links> links_;
  TemplateNodeIndex firstRoot_ = kNone;
  TemplateNodeIndex lastRoot_ = kNone;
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

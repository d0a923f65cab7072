#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/field_value.hpp"
#include "engine/math/math.hpp"

namespace engine {

class ComponentType;
class FieldInfo;

// A field the file sets, decoded.
struct TemplateField {
  const FieldInfo* info = nullptr;
  std::unique_ptr<const FieldValue> value;
};

// A component of a parsed object: its type, whether it starts enabled, and the fields the file sets (the others keep
// the values the type's constructor gives them).
struct TemplateComponent {
  const ComponentType* type = nullptr;
  bool enabled = true;
  std::vector<TemplateField> fields;
};

// An object of a parsed file, with its transform relative to its parent.
struct TemplateObject {
  std::string name;
  std::string path;  // "House/Room 1/Lamp": names from the top of the file, used in messages
  std::string tag = "Untagged";
  std::string layer = "Default";  // a name, resolved through the world's layer table at instantiation
  bool active = true;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  std::optional<TemplateNodeIndex> parent;  // none for a root
  std::vector<TemplateComponent> components;
};

// A template or scene file parsed into the form instantiation works from: every object in file order (parents before
// children), each field already checked and decoded, every reference already resolved to an object number. A
// template has one root; a scene any number. Immutable and shared; the database caches it by path.
class Template {
 public:
  Template(std::string name, std::vector<TemplateObject> objects);
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // The file's asset path (or the name given to ParseTemplate), as errors name it.
  const std::string& Name() const { return name_; }
  std::span<const TemplateObject> Objects() const { return objects_; }
  // Numbers of the root objects, in file order.
  std::span<const TemplateNodeIndex> Roots() const { return roots_; }

 private:
  std::string name_;
  std::vector<TemplateObject> objects_;
  std::vector<TemplateNodeIndex> roots_;
};

// A field that refers to another template file (for example a level catalogue's list of levels).
using TemplateRef = std::shared_ptr<const Template>;

}  // namespace engine

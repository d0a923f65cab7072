#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class Component;
class GameObject;

// An object's position in its file: objects are numbered in file order, parents before children.
using TemplateNodeIndex = uint32_t;

// What a decoded field is applied in, while a template is being instantiated: every object of the file already
// exists, with its components.
class ApplyContext {
 public:
  // The object created for the file's object number `index`.
  virtual GameObject& Object(TemplateNodeIndex index) = 0;
  // Records a problem; the instantiation is then undone. Returns false.
  virtual bool Fail(std::string_view problem) = 0;

 protected:
  ~ApplyContext() = default;
};

// A field value decoded at parse time and kept in the parsed template; applied to each instance's component.
class FieldValue {
 public:
  virtual ~FieldValue() = default;
  virtual bool Apply(Component& component, ApplyContext& context) const = 0;
};

}  // namespace engine

/*
 * Collects the indices of objects without a parent once, at construction, so the roots keep the
 * order of the objects.
 */
#include "engine/assets/template.hpp"

#include "engine/assets/field_codec.hpp"

namespace engine {

Template::Template(std::string name, std::vector<TemplateObject> objects)
    : name_(std::move(name)), objects_(std::move(objects)) {
  for (size_t i = 0; i < objects_.size(); ++i)
    if (!objects_[i].parent) roots_.push_back(static_cast<TemplateNodeIndex>(i));
}

Template::~Template() = default;

}  // namespace engine

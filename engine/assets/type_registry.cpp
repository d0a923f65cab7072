/*
 * Maps component types between their file names and their C++ types, and finds their fields and
 * methods by name. Add creates an entry that both indexes point to; the finders read those
 * indexes, and Invoke and DisplayName build on the finders. Types are matched exactly, so a
 * derived type needs a registration of its own.
 */
#include "engine/assets/type_registry.hpp"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/assets/json_document.hpp"
#include "engine/core/log.hpp"

namespace engine {

const FieldInfo* ComponentType::FindField(std::string_view name) const {
  // A linear scan; TypeBuilder asks here before adding a field, so a name is not registered twice.
  for (const FieldInfo& field : fields_)
    if (SameKey(field.Name(), name)) return &field;
  return nullptr;
}

bool ComponentType::Invoke(Component& component, std::string_view method) const {
  for (const Method& entry : methods_) {
    if (entry.name == method) {
      entry.call(component);
      return true;
    }
  }
  return false;
}

bool ComponentType::HasMethod(std::string_view method) const {
  for (const Method& entry : methods_)
    if (entry.name == method) return true;
  return false;
}

void ReportDuplicateMember(std::string_view typeName, std::string_view member) {
  Log::Error("Component type " + std::string(typeName) + " registers \"" + std::string(member) +
             "\" twice; the second registration is ignored");
}

TypeRegistry& TypeRegistry::Global() {
  // Built on the first call, so registrations that run during static initialisation find it ready
  // whatever the order of source files.
  static TypeRegistry registry;
  return registry;
}

ComponentType* TypeRegistry::Add(std::string_view name, std::type_index type, Component& (*add)(GameObject&),
                                 void (*throwNull)(), bool& created) {
  created = false;
  const auto byName = byName_.find(name);
  const auto byType = byType_.find(type);
  // Repeating the same pair returns the existing entry with created still false, so Register does
  // not run Describe on it again.
  if (byName != byName_.end() && byName->second->Type() == type) return byName->second;
  if (byName != byName_.end()) {
    Log::Error("Component type name \"" + std::string(name) + "\" is already registered for " +
               DisplayTypeName(byName->second->Type()));
    return nullptr;
  }
  if (byType != byType_.end()) {
    Log::Error("Component type " + std::string(name) + " is already registered as \"" + byType->second->Name() + "\"");
    return nullptr;
  }
  // Held by pointer so that the addresses stored in both maps stay valid when the vector grows.
  types_.push_back(std::make_unique<ComponentType>(std::string(name), type, add, throwNull));
  ComponentType* entry = types_.back().get();
  byName_.emplace(entry->Name(), entry);
  byType_.emplace(type, entry);
  created = true;
  return entry;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
  const auto found = byType_.find(type);
  return found == byType_.end() ? nullptr : found->second;
}

bool TypeRegistry::Invoke(Component& component, std::string_view method) const {
  const ComponentType* type = TypeOf(component);
  return type && type->Invoke(component, method);
}

std::string TypeRegistry::DisplayName(std::type_index type) const {
  if (const ComponentType* registered = Find(type)) return registered->Name();
  int status = 0;
  // The demangler allocates its result with malloc, hence the free below, which also accepts the
  // null left by a failure.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

std::string DisplayTypeName(std::type_index type) {
  return TypeRegistry::Global().DisplayName(type);
}

}  // namespace engine

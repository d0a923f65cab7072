#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/field_codec.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

// One serialized field of a component type: its name in files and how to read it into (and write it from) a live
// component. Built by TypeBuilder::Field; owned by its ComponentType.
class FieldInfo {
 public:
  // The type-specific part: a member pointer and the codec of its type.
  class Access {
   public:
    virtual ~Access() = default;
    // The value a file gives, decoded at parse time into what instantiation copies in; null after recording errors.
    virtual std::unique_ptr<const FieldValue> Decode(JsonValue value, DecodeContext& context) const = 0;
    virtual Json Encode(const Component& component, EncodeContext& context) const = 0;
  };

  FieldInfo(std::string name, std::unique_ptr<const Access> access)
      : name_(std::move(name)), access_(std::move(access)) {}

  const std::string& Name() const { return name_; }
  std::unique_ptr<const FieldValue> Decode(JsonValue value, DecodeContext& context) const {
    return access_->Decode(value, context);
  }
  Json Encode(const Component& component, EncodeContext& context) const { return access_->Encode(component, context); }

 private:
  std::string name_;
  std::unique_ptr<const Access> access_;
};

// A component type as files know it: its name, how to add one to an object, its fields and its callable methods.
// A derived type's tables include those of the bases its Describe passes the builder to.
class ComponentType {
 public:
  ComponentType(std::string name, std::type_index type, Component& (*add)(GameObject&), void (*throwNull)())
      : name_(std::move(name)), type_(type), add_(add), throwNull_(throwNull) {}

  // The name used in files ("Common.Room", "BoxCollider").
  const std::string& Name() const { return name_; }
  std::type_index Type() const { return type_; }

  // Adds a default-constructed component of this type (GameObject::AddComponent semantics).
  Component& AddTo(GameObject& object) const { return add_(object); }

  // Fields in registration order (bases first when Describe calls the base's Describe first).
  const std::vector<FieldInfo>& Fields() const { return fields_; }
  const FieldInfo* FindField(std::string_view name) const;

  // Calls the argument-free method registered under `method` on `component`, which must be of this type (or derived
  // from it). Returns whether this type has such a method.
  bool Invoke(Component& component, std::string_view method) const;
  bool HasMethod(std::string_view method) const;

  // Whether a component of this type is a U (a base class or an implemented interface), known without an instance.
  template <class U>
  bool Is() const {
    const auto known = derivations_.find(typeid(U));
    if (known != derivations_.end()) return known->second;
    // A thrown T* is caught by a handler for U* exactly when T* converts to U* (public, unambiguous base), which is
    // the one derivation test C++ offers on a type known only at run time. Throwing is slow, hence the memo.
    bool is = false;
    try {
      throwNull_();
    } catch (U*) {
      is = true;
    } catch (...) {
    }
    derivations_.emplace(typeid(U), is);
    return is;
  }

 private:
  template <class Self>
  friend class TypeBuilder;

  struct Method {
    std::string name;
    std::function<void(Component&)> call;
  };

  std::string name_;
  std::type_index type_;
  Component& (*add_)(GameObject&);
  void (*throwNull_)();
  std::vector<FieldInfo> fields_;
  std::vector<Method> methods_;
  mutable std::unordered_map<std::type_index, bool> derivations_;  // Is<U>() answers so far
};

// Logs a field or method name registered twice for one type (a programming error; the second one is ignored).
void ReportDuplicateMember(std::string_view typeName, std::string_view member);

// What a component type's Describe receives. Describe is a static member template, so it may name private members:
//
//   template <class B>
//   static void Describe(B& b) {
//     Base::Describe(b);                       // the base's fields and methods come first
//     b.Field("_speed", &Lamp::_speed);
//     b.Method("OnFlicker", &Lamp::OnFlicker);
//   }
template <class Self>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  // A serialized field. `M` needs a FieldCodec (field_codec.hpp lists the kinds). A name used twice is a
  // programming error: it is logged and the second registration ignored.
  template <class C, class M>
  requires std::is_base_of_v<C, Self>
  void Field(std::string_view name, M C::*member) {
    static_assert(HasFieldCodec<M>, "this field type has no FieldCodec (see engine/assets/field_codec.hpp)");
    if (type_.FindField(name)) return ReportDuplicateMember(type_.Name(), name);
    type_.fields_.emplace_back(std::string(name), std::make_unique<const MemberAccess<C, M>>(member));
  }

  // A method without arguments that can be called by name (animation events); its result, if any, is ignored.
  template <class C, class R>
  requires std::is_base_of_v<C, Self>
  void Method(std::string_view name, R (C::*method)()) {
    if (type_.HasMethod(name)) return ReportDuplicateMember(type_.Name(), name);
    type_.methods_.push_back({std::string(name), [method](Component& c) { (static_cast<Self&>(c).*method)(); }});
  }
  template <class C, class R>
  requires std::is_base_of_v<C, Self>
  void Method(std::string_view name, R (C::*method)() const) {
    if (type_.HasMethod(name)) return ReportDuplicateMember(type_.Name(), name);
    type_.methods_.push_back({std::string(name), [method](Component& c) { (static_cast<Self&>(c).*method)(); }});
  }

 private:
  template <class C, class M>
  class MemberAccess final : public FieldInfo::Access {
   public:
    explicit MemberAccess(M C::*member) : member_(member) {}

    std::unique_ptr<const FieldValue> Decode(JsonValue value, DecodeContext& context) const override {
      auto decoded = std::make_unique<Decoded>(member_);
      if (!FieldCodec<M>::Decode(value, decoded->stored, context)) return nullptr;
      return decoded;
    }
    Json Encode(const Component& component, EncodeContext& context) const override {
      return FieldCodec<M>::Encode(static_cast<const Self&>(component).*member_, context);
    }

   private:
    struct Decoded final : FieldValue {
      explicit Decoded(M C::*m) : member(m) {}
      bool Apply(Component& component, ApplyContext& context) const override {
        return FieldCodec<M>::Apply(stored, static_cast<Self&>(component).*member, context);
      }
      M C::*member;
      typename FieldCodec<M>::Stored stored{};
    };

    M C::*member_;
  };

  ComponentType& type_;
};

// The component types that files can name. Registration normally happens once at start-up; look-ups are by file
// name (parsing) or by C++ type (saving, method calls). Main thread only, like the rest of the engine.
class TypeRegistry {
 public:
  // The registry every asset database and the animation system use.
  static TypeRegistry& Global();

  // Registers T under `name`. T derives from Component, is default-constructible, and may define
  //   template <class B> static void Describe(B& b);
  // Registering the same type under the same name again is harmless (returns true); a name already taken by another
  // type, or a second name for a type, is logged as an error and returns false.
  template <class T>
  bool Register(std::string_view name) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    bool created = false;
    ComponentType* type = Add(name, typeid(T), &AddComponentOf<T>, &ThrowNull<T>, created);
    if (!type) return false;
    if (created) {
      TypeBuilder<T> builder(*type);
      if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
    }
    return true;
  }

  // Null when no type has that name.
  const ComponentType* Find(std::string_view name) const;
  // The registered type of exactly this C++ type, or null.
  const ComponentType* Find(std::type_index type) const;
  // The registered type of a component's dynamic type, or null.
  const ComponentType* TypeOf(const Component& component) const { return Find(typeid(component)); }

  // Calls the argument-free method named `method` on `component` if its registered type (including what it inherits
  // through Describe) has one; returns whether it did. Unregistered component types have no methods.
  bool Invoke(Component& component, std::string_view method) const;

  // A name for a C++ type in messages: its file name when registered, otherwise the demangled C++ name.
  std::string DisplayName(std::type_index type) const;

 private:
  template <class T>
  static Component& AddComponentOf(GameObject& object) {
    return object.AddComponent<T>();
  }
  template <class T>
  [[noreturn]] static void ThrowNull() {
    throw static_cast<T*>(nullptr);
  }

  // The new (`created`) or identical existing entry, or null after logging a clash.
  ComponentType* Add(std::string_view name, std::type_index type, Component& (*add)(GameObject&), void (*throwNull)(),
                     bool& created);

  std::vector<std::unique_ptr<ComponentType>> types_;
  // Hashed, and found by a view of the name: a level names a component type thousands of times.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, ComponentType*, NameHash, std::equal_to<>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

template <class T>
bool ComponentTypeIs(const ComponentType& type) {
  return type.Is<T>();
}

// Registers T during static initialisation, for a source file that defines the component:
//   const engine::ComponentRegistration<Lamp> kLampRegistration("Lamp");
// The linker only keeps an object file of a static library that something else references, so put this in the .cpp
// that defines the type's out-of-line members (its vtable lives there), or call TypeRegistry::Register explicitly.
template <class T>
struct ComponentRegistration {
  explicit ComponentRegistration(std::string_view name) { TypeRegistry::Global().Register<T>(name); }
};

}  // namespace engine

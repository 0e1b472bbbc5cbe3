#pragma once
// A class reference: the class's name and a factory for it, passed around as a
// value where the program picks classes at run time (actions, pages, the
// product definition).
//
//   using TInstallerActionClass = uxl::TClassRef<TInstallerAction>;
//   adder(TInstallerActionClass::Of<TInstallerActionExtract>());

#include <memory>
#include <string_view>

namespace uxl {

template <typename Base>
struct TClassRef {
  std::u16string_view ClassName;
  std::unique_ptr<Base> (*Create)() = nullptr;

  // T names itself with a static ClassName.
  template <typename T>
  static constexpr TClassRef Of() {
    return {T::ClassName, []() -> std::unique_ptr<Base> { return std::make_unique<T>(); }};
  }
  explicit operator bool() const noexcept { return Create != nullptr; }
};

}  // namespace uxl

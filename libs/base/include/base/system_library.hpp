// A shared library of the system opened the first time one of its
// functions is needed, so that a program whose documents never need it
// does not pay for loading and relocating it at start. It is the system's
// copy (found the way the dynamic linker finds its own), so its security
// updates reach us as they would through linking. Opened libraries stay
// loaded until the process ends.
//
// A library that calls one this way lists the functions once and keeps
// them in a table of pointers:
//   #define VL_CAIRO_CALLS(X) X(cairo_create) X(cairo_destroy)
//   struct Cairo { VL_CAIRO_CALLS(VL_DECLARE_SYSTEM_CALL) };
//   load_system_calls<Cairo>("libcairo.so.2", [](Cairo& table, SymbolBinder& bind) {
//     VL_CAIRO_CALLS(VL_BIND_SYSTEM_CALL) });
// Built with VL_LINKED_DEPS defined (the static-deps builds, which link the
// library instead), the table takes the linked functions' addresses.
//
// Thread-safety: every function here may be called from any thread.
#pragma once

#include <string>

#include "base/result.hpp"

namespace vl::base {

// Opens the library of that file name ("libcrypto.so.3"), or finds it
// already loaded; the error is the dynamic linker's message.
[[nodiscard]] Result<void*, std::string> open_system_library(const char* file_name);

// The address of a function or object of an opened library; the error
// names what is missing.
[[nodiscard]] Result<void*, std::string> library_symbol(void* library, const char* name);

// Fills a table's pointers from one library, keeping the first name it
// could not find.
class SymbolBinder {
 public:
  explicit SymbolBinder(void* library) : library_(library) {}

  template <typename Function>
  void operator()(Function& slot, const char* name) {
    if (!missing_.empty()) return;
    auto address = library_symbol(library_, name);
    if (address) {
      slot = reinterpret_cast<Function>(*address);
    } else {
      missing_ = address.error();
    }
  }
  const std::string& missing() const { return missing_; }

 private:
  void* library_;
  std::string missing_;
};

// The table filled by fill(table, binder) from the library of that file
// name; the error says why the library or one of its names is missing.
template <typename Table, typename Fill>
Result<Table, std::string> load_system_calls([[maybe_unused]] const char* file_name, const Fill& fill) {
  Table table;
#ifdef VL_LINKED_DEPS
  SymbolBinder bind(nullptr);
  fill(table, bind);
#else
  auto library = open_system_library(file_name);
  if (!library) return err(library.error());
  SymbolBinder bind(*library);
  fill(table, bind);
  if (!bind.missing().empty()) return err(bind.missing());
#endif
  return table;
}

// Ends the process with "vellarin: cannot load {what}: {error}".
[[noreturn]] void exit_without_library(const char* what, const std::string& error);

// As load_system_calls for a library nothing works without (no digest can
// be computed without libcrypto): when it cannot be opened the process ends
// with the dynamic linker's message, as it would have at start had the
// program been linked with it.
template <typename Table, typename Fill>
Table require_system_calls(const char* file_name, const char* what, const Fill& fill) {
  auto loaded = load_system_calls<Table>(file_name, fill);
  if (!loaded) exit_without_library(what, loaded.error());
  return *loaded;
}

}  // namespace vl::base

// The text of a name after macro expansion: the renamed form of a library
// that renames its functions by version (ICU's usprep_close_72).
#define VL_SYSTEM_CALL_TEXT(name) #name
#define VL_SYSTEM_CALL_NAME(name) VL_SYSTEM_CALL_TEXT(name)
#define VL_DECLARE_SYSTEM_CALL(name) decltype(&::name) name = nullptr;
#ifdef VL_LINKED_DEPS
#define VL_BIND_SYSTEM_CALL(name) table.name = &::name;
#else
#define VL_BIND_SYSTEM_CALL(name) bind(table.name, VL_SYSTEM_CALL_NAME(name));
#endif

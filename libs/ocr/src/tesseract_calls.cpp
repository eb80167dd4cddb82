#include "tesseract_calls.hpp"

#include <cstdlib>

namespace vl::ocr::detail {

// Always opened, never linked: VL_LINKED_DEPS is not defined for this
// library, so the table binds names from the opened file.
base::Result<const Tesseract*, std::string> tesseract() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Tesseract, std::string>& table = *new base::Result<Tesseract, std::string>([] {
    ::setenv("OMP_THREAD_LIMIT", "1", 0);
    return base::load_system_calls<Tesseract>("libtesseract.so.5", [](Tesseract& table, base::SymbolBinder& bind) {
      VL_TESSERACT_CALLS(VL_BIND_SYSTEM_CALL)
    });
  }());
  if (!table) return base::err(table.error());
  return &*table;
}

}  // namespace vl::ocr::detail

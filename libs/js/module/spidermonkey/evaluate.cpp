#include "spidermonkey/evaluate.hpp"

#include <js/CompilationAndEvaluation.h>
#include <js/SourceText.h>

namespace vl::js::detail {

bool evaluate(JSContext* cx, std::string_view source, const char* file_name, JS::MutableHandleValue result) {
  JS::CompileOptions options(cx);
  options.setFileAndLine(file_name, 1);
  JS::SourceText<mozilla::Utf8Unit> text;
  if (!text.init(cx, source.data(), source.size(), JS::SourceOwnership::Borrowed)) return false;
  return JS::Evaluate(cx, options, text, result);
}

}  // namespace vl::js::detail

#include "spidermonkey/evaluate.hpp"

#include <js/CharacterEncoding.h>
#include <js/CompilationAndEvaluation.h>
#include <js/SourceText.h>
#include <js/Utility.h>

namespace vl::js::detail {

bool evaluate(JSContext* cx, std::string_view source, const char* file_name, JS::MutableHandleValue result) {
  JS::CompileOptions options(cx);
  options.setFileAndLine(file_name, 1);
  // Handed over as UTF-16: the engine's reading of UTF-8 source never ends
  // on a numeric separator followed by a character past ASCII, and its
  // interrupt does not reach the reading. Malformed UTF-8 fails here.
  std::size_t length = 0;
  JS::UniqueTwoByteChars units(
      JS::UTF8CharsToNewTwoByteCharsZ(cx, JS::UTF8Chars(source.data(), source.size()), &length, ::js::MallocArena)
          .get());
  if (!units) return false;
  JS::SourceText<char16_t> text;
  if (!text.init(cx, std::move(units), length)) return false;
  return JS::Evaluate(cx, options, text, result);
}

}  // namespace vl::js::detail

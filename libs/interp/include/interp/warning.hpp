// interp::Warning: what the interpreter reports about a page it draws.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vl::interp {

struct Warning {
  enum class Kind {
    SafetyLimit,      // a limit cut some drawing short
    Unsupported,      // a feature this interpreter does not draw
    DecodeFailed,     // a stream or image could not be decoded
    FontSubstituted,  // a font was drawn with another font program
    DamagedContent,   // malformed operators, operands or objects were skipped
  };

  Kind kind = Kind::DamagedContent;
  std::string message;

  // "safety limit", "unsupported", "decode failed", "font substituted",
  // "damaged content".
  static std::string_view kind_name(Kind kind);
};

// Receives the warnings of one run, on the thread that runs it.
using WarningSink = std::function<void(const Warning&)>;

}  // namespace vl::interp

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
    // Text was drawn with stand-in glyphs (fonts::FontProgram::stand_in_glyphs);
    // the message is the font's name. Told once per font in each run, however
    // many runs share the font.
    StandInGlyphs,
    // Reading stopped short of the end of some content (an inline image
    // without EI or an unterminated string took the rest): what followed
    // is neither drawn nor read.
    UnreadContent,
  };

  Kind kind = Kind::DamagedContent;
  std::string message;

  // "safety limit", "unsupported", "decode failed", "font substituted",
  // "damaged content", "stand-in glyphs", "unread content".
  static std::string_view kind_name(Kind kind);
};

// Receives the warnings of one run, on the thread that runs it.
using WarningSink = std::function<void(const Warning&)>;

}  // namespace vl::interp

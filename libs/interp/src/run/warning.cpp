/*
 * Maps a warning kind to a short phrase held in a string literal, so the returned view never
 * dangles; a value matching no case reads as damaged content.
 */
#include "interp/warning.hpp"

namespace vl::interp {

std::string_view Warning::kind_name(Kind kind) {
  switch (kind) {
    case Kind::SafetyLimit: return "safety limit";
    case Kind::Unsupported: return "unsupported";
    case Kind::DecodeFailed: return "decode failed";
    case Kind::FontSubstituted: return "font substituted";
    case Kind::DamagedContent: return "damaged content";
    case Kind::StandInGlyphs: return "stand-in glyphs";
    case Kind::UnreadContent: return "unread content";
  }
  return "damaged content";
}

}  // namespace vl::interp

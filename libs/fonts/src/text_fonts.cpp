/*
 * Lets text be written with characters outside WinAnsi by embedding subsets of installed faces.
 * The constructor settles everything at once: it collects the characters WinAnsi lacks, embeds the
 * chosen faces in the document and records a font number and glyph for each character it could
 * place. The measuring and writing methods then only read that map, so they should be given text
 * the constructor has seen. Font number 0 is the standard font, and number n above 0 is fonts_[n -
 * 1].
 */
#include "fonts/text_fonts.hpp"

#include <algorithm>
#include <cstdio>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "fonts/installed_faces.hpp"
#include "fonts/standard_text.hpp"

namespace vl::fonts {

TextFonts::TextFonts(cos::Document& document, std::string_view text) {
  std::vector<char32_t> needed;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    if (c != '\n' && c != '\r' && c != '\f' && !winansi_code(c)) needed.push_back(c);
  }
  if (needed.empty()) return;
  FaceChoice choice = choose_installed_faces(needed);
  missing_ = std::move(choice.missing);
  for (const InstalledFace& face : choice.faces) {
    auto embedded = embed_face_subset(document, face);
    if (!embedded.ok()) {
      VL_LOG(Warn, "vellarin::fonts", "an installed font could not be embedded: " << embedded.error());
      // One face failing does not stop the others. Its characters are reported as missing, and
      // since nothing is pushed to fonts_, the next face takes the number this one would have had.
      missing_.insert(missing_.end(), face.chars.begin(), face.chars.end());
      continue;
    }
    // Taken before the push at the end of the loop body, so it is the position after the push,
    // counted from 1.
    const std::size_t font = fonts_.size() + 1;
    for (const char32_t c : face.chars) {
      const auto glyph = embedded->glyphs.find(c);
      if (glyph == embedded->glyphs.end()) {
        missing_.push_back(c);
      } else {
        glyphs_.emplace(c, Glyph{font, glyph->second});
      }
    }
    fonts_.push_back(embedded->font);
  }
  std::sort(missing_.begin(), missing_.end());
}

// A character with neither an embedded glyph nor a WinAnsi code is measured as a question mark.
double TextFonts::width(char32_t c) const {
  const auto glyph = glyphs_.find(c);
  if (glyph != glyphs_.end()) return glyph->second.glyph.width;
  return standard_char_width(winansi_code(c) ? c : U'?');
}

double TextFonts::text_width(std::string_view text) const {
  double sum = 0;
  for (std::size_t at = 0; at < text.size();) sum += width(base::utf8::next_char(text, at));
  return sum;
}

// names is indexed by font number, with the standard font's resource name at 0. current is the
// font in force in the content stream and carries over from line to line; it must be right on
// entry, because Tf is written only on a change. With current 0 and names F0 and F1, one WinAnsi
// letter followed by one embedded character gives "(a) Tj /F1 12 Tf <...> Tj".
void TextFonts::append_line(std::string& content, std::string_view line, std::span<const std::string> names,
                            std::string_view size_text, std::size_t& current) const {
  if (line.empty()) {
    content += "() Tj";
    return;
  }
  std::string winansi;
  std::string codes;
  std::size_t run = current;
  const auto flush = [&] {
    // Happens when the line's first character needs another font than current: nothing has been
    // gathered yet, so no operator is written.
    if (winansi.empty() && codes.empty()) return;
    if (run != current) {
      content += "/" + names[run] + " " + std::string(size_text) + " Tf ";
      current = run;
    }
    if (run == 0) {
      const base::ByteVec literal = pdf_string_literal(encode_winansi(winansi));
      content.append(base::as_chars(literal));
      winansi.clear();
    } else {
      content += "<" + codes + ">";
      codes.clear();
    }
    content += " Tj ";
  };
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(line, at);
    const auto glyph = glyphs_.find(c);
    const std::size_t font = glyph == glyphs_.end() ? 0 : glyph->second.font;
    if (font != run) {
      flush();
      run = font;
    }
    if (font == 0) {
      winansi.append(line.substr(start, at - start));
    } else {
      append_code_hex(codes, glyph->second.glyph.code);
    }
  }
  flush();
  // Drops the space after the last Tj. A non-empty line has ended in at least one flush that wrote
  // something, so that space is there.
  content.pop_back();
}

std::optional<std::string> TextFonts::warning() const {
  if (missing_.empty()) return std::nullopt;
  // missing_ is sorted, so the lowest code points are listed: with 25 missing the text counts 25,
  // names 20 and ends in an ellipsis.
  constexpr std::size_t kListed = 20;
  std::string text = std::to_string(missing_.size()) + " characters could not be shown (no installed font has them): ";
  for (std::size_t i = 0; i < missing_.size() && i < kListed; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing_[i]));
    text += (i ? ", " : "") + std::string(code);
  }
  if (missing_.size() > kListed) text += ", \u2026";
  return text;
}

}  // namespace vl::fonts

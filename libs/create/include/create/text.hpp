// New documents of plain text or of blank pages, the kind of an input file,
// and the text of a text file. Pure functions; safe on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "create/error.hpp"

namespace vl::create {

// A new text document and what the reader should know about it.
struct TextDocument {
  cos::Document document;
  std::vector<std::string> warnings;
};

// Text set in the standard Helvetica, 72-point margins, wrapped to the text
// width and broken into pages by line count and form feeds. Characters
// outside WinAnsiEncoding are set in subsets of installed fonts that have
// them (looked up once for the document, embedded with ToUnicode maps);
// those no installed font has are shown as "?" and named in a warning.
// The page must be 3 to 14400 points a side; the font size is clamped to
// 4..72 (11 when not a positive number).
base::Result<TextDocument, Error> from_text(std::string_view title, std::string_view text, double page_width,
                                            double page_height, double font_size);

// count pages of width × height points, 3..14400 a side, 1..10000 pages; no
// document information.
base::Result<cos::Document, Error> blank(double width, double height, std::uint32_t count);

enum class InputKind { Pdf = 0, Image = 1, Text = 2 };

// PDF by "%PDF-" in the first 1024 bytes, image by signature, text by a
// .txt or .text name; nothing otherwise.
std::optional<InputKind> input_kind(std::string_view name, base::ByteSpan bytes);
bool looks_like_image(base::ByteSpan bytes);

namespace text {

// A byte-order mark chooses UTF-8 or UTF-16; else valid UTF-8; else
// windows-1254 when only its Turkish letters appear, windows-1252 otherwise.
std::string decode_bytes(base::ByteSpan bytes);

}  // namespace text

}  // namespace vl::create

// Page decorations (watermarks, backgrounds, headers with footers): one
// content stream per page and kind, labelled with the kind's name and
// framed as a pagination artifact, so they can be listed and removed again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "content/matrix.hpp"
#include "cos/document.hpp"
#include "edit/error.hpp"
#include "edit/program_content.hpp"
#include "model/page.hpp"

namespace vl::edit {

enum class DecorationKind : std::uint8_t { HeaderFooter = 0, Watermark = 1, Background = 2 };

// "HeaderFooter", "Watermark", "Background": the content label and the
// name inside the artifact.
std::string_view kind_name(DecorationKind kind);

// "q\n/Artifact <</Type /Pagination /Subtype /{subtype} /VLMark /{kind}>>
// BDC\n{display matrix} cm\n": what follows draws on the page as displayed.
std::string begin_decoration(DecorationKind kind, std::string_view subtype, const content::Matrix& display);
// "{r} {g} {b} rg", each component limited to 0..1.
std::string fill_color_op(double r, double g, double b);
// "1 0 0 1 {x} {y} Tm {text as a WinAnsi literal} Tj\n".
std::string text_line_op(double x, double y, std::string_view text);

Status append_decoration(cos::Document& document, const model::Page& page, DecorationKind kind, base::ByteSpan content,
                         bool underneath);

// Takes the kind's streams out of the pages' Contents (the streams stay in
// the file) and the bracketing when nothing labelled follows it any more.
// The number of decoration streams taken out.
base::Result<std::size_t, Error> remove_decorations(cos::Document& document, std::span<const std::uint64_t> pages,
                                                    DecorationKind kind);

// The kinds the document's pages carry, in order of first appearance.
// Reads only; adds nothing to the document.
std::vector<DecorationKind> decoration_kinds(const cos::Document& document);

}  // namespace vl::edit

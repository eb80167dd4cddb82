// The two plain-text exports over the block list: an RTF document (one
// font, a colour table, paragraphs, table rows, page breaks; no images)
// and one self-contained HTML page (a small style sheet, paragraphs and
// headings, tables, images as data URIs, a rule between source pages).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "office/page.hpp"

namespace vl::office {

std::string to_rtf(std::span<const Page> pages);
std::string to_html(std::span<const Page> pages, std::string_view title);

// Characters XML forbids dropped; \ { } escaped; beyond ASCII as \uN?
// per UTF-16 unit, N signed.
std::string rtf_escape(std::string_view text);

}  // namespace vl::office

// Small documents with comments and fields for the exchange tests.
#pragma once

#include <filesystem>

#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "cos/document.hpp"

namespace vl::xfdf::test {

// A document of `pages` US Letter pages (objects 3 on) whose first page
// lists the annotation objects given (numbered from 20, in order) in
// /Annots; `extra` holds further objects.
cos::Document with_annotations(const std::vector<std::string>& annotations, int pages = 1, std::string_view extra = "");
// The bytes of a full save.
base::ByteVec saved(const cos::Document& document);
// Loads bytes a test made; fails the test when they do not load.
cos::Document load(const base::ByteVec& bytes);
std::string text_of(base::ByteSpan bytes);

}  // namespace vl::xfdf::test

namespace vl::xfdf::test {

// One line per comment of an exchanged kind, page by page: page, subtype,
// rect (four decimals), contents, name and the name of the comment it
// answers.
std::vector<std::string> comment_lines(const cos::Document& document);
// The document with every page's /Annots removed.
cos::Document without_comments(const cos::Document& document);
// qpdf --check of the document's full save: empty when it passes (or qpdf
// is missing), else qpdf's report.
std::string qpdf_check(const cos::Document& document);
// comment_lines as qpdf --json reads the file: empty when qpdf is missing.
std::vector<std::string> qpdf_comment_lines(const std::filesystem::path& pdf);

}  // namespace vl::xfdf::test

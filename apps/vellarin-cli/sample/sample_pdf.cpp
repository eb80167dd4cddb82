/*
 * Builds a two-page PDF in memory, object by object, and returns its saved bytes. Each dictionary
 * is put together as PDF text, parsed and added to one document, and the number it gets is spliced
 * into the text of later objects as a reference. Objects that point at each other therefore take
 * two steps: a number first, the contents afterwards. Numbers 1 and 2, the page tree and the
 * catalog, are written in by hand.
 */
#include "sample_pdf.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "cos/document.hpp"
#include "cos/object_parser.hpp"

namespace vl::sample {
namespace {

// Page content: a title, a paragraph and some drawing on page 1; a short
// list on page 2.
constexpr std::string_view kFirstPage =
    "0.16 0.33 0.60 rg 54 690 504 48 re f\n"
    "BT 1 1 1 rg /F2 26 Tf 72 706 Td (Vellarin sample) Tj ET\n"
    "BT 0 0 0 rg /F1 12 Tf 16 TL 72 650 Td\n"
    "(This page was written by the project's own file layer.) Tj T*\n"
    "(It has text in two standard fonts, filled and stroked shapes,) Tj T*\n"
    "(and a second page with a short list.) Tj ET\n"
    "0.85 0.33 0.10 rg 72 420 180 140 re f\n"
    "0.20 0.55 0.30 RG 6 w 300 420 m 540 560 l S\n"
    "0 0 1 RG 2 w 480 490 m 480 523 453 550 420 550 c 387 550 360 523 360 490 c\n"
    "360 457 387 430 420 430 c 453 430 480 457 480 490 c S\n";

// The TL operator sets how far T* moves down, so with 18 the three list lines stand at 690, 672
// and 654. The names /F1 and /F2 must match the font names in the shared resources.
constexpr std::string_view kSecondPage =
    "BT 0 0 0 rg /F2 18 Tf 72 720 Td (Page two) Tj ET\n"
    "BT /F1 12 Tf 18 TL 90 690 Td (1. info prints the document summary.) Tj T*\n"
    "(2. render writes a page as an image.) Tj T*\n"
    "(3. text prints the words of each page.) Tj ET\n";

// One object written in PDF syntax.
cos::Object parse(std::string_view text) {
  // The text must be one well-formed object, since the result is taken without a check for
  // failure.
  cos::ObjectParser parser(base::as_bytes(text));
  return parser.parse_object().value();
}

cos::ObjectId add(cos::Document& doc, std::string_view text) { return doc.add_object(parse(text)).value(); }

// The generation is written as 0, matching the 0 given to set_object below; object 7 becomes "7 0
// R".
std::string ref(cos::ObjectId id) { return std::to_string(id.number) + " 0 R"; }

}  // namespace

base::ByteVec make_sample_pdf() {
  cos::Document doc = cos::Document::new_document();
  const cos::ObjectId regular =
      add(doc, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const cos::ObjectId bold =
      add(doc, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
  const std::string resources = "<< /Font << /F1 " + ref(regular) + " /F2 " + ref(bold) + " >> >>";
  const std::string_view contents[] = {kFirstPage, kSecondPage};

  std::string kids;
  std::vector<cos::ObjectId> pages;
  for (const std::string_view content : contents) {
    const cos::ObjectId stream =
        doc.add_object(cos::Object(cos::Stream::new_compressed(cos::Dictionary(), base::as_bytes(content)))).value();
    // Added after its stream, whose number goes into /Contents. The parent is named as object 1
    // although the page tree is filled in only after the loop.
    const cos::ObjectId page = add(doc, "<< /Type /Page /Parent 1 0 R /MediaBox [0 0 612 792] /Resources " + resources +
                                            " /Contents " + ref(stream) + " >>");
    pages.push_back(page);
    kids += ref(page) + " ";
  }
  // Has to wait until the loop has collected the page numbers. /Count is fixed text and must
  // change together with the contents array.
  doc.set_object(1, 0, parse("<< /Type /Pages /Kids [" + kids + "] /Count 2 >>"));

  // Outline: one bookmark per page, set up after the outline root's number
  // is known.
  const cos::ObjectId outlines = add(doc, "<< /Type /Outlines >>");
  // Empty dictionaries hold the two numbers, because each bookmark names the other through /Next
  // and /Prev.
  const cos::ObjectId first = add(doc, "<< >>");
  const cos::ObjectId second = add(doc, "<< >>");
  doc.set_object(first.number, 0,
                 parse("<< /Title (Introduction) /Parent " + ref(outlines) + " /Next " + ref(second) + " /Dest [" +
                       ref(pages[0]) + " /Fit] >>"));
  doc.set_object(second.number, 0,
                 parse("<< /Title (Commands) /Parent " + ref(outlines) + " /Prev " + ref(first) + " /Dest [" +
                       ref(pages[1]) + " /Fit] >>"));
  doc.set_object(outlines.number, 0,
                 parse("<< /Type /Outlines /First " + ref(first) + " /Last " + ref(second) + " /Count 2 >>"));
  // The /Nums array pairs a 0-based page index with a numbering style: lower-case roman from index
  // 0, decimal from index 1. Each range starts again at one, hence the labels i and 1.
  doc.set_object(2, 0,
                 parse("<< /Type /Catalog /Pages 1 0 R /Outlines " + ref(outlines) +
                       " /PageLabels << /Nums [0 << /S /r >> 1 << /S /D >>] >> >>"));

  const cos::ObjectId info = add(doc,
                                 "<< /Title (Vellarin sample) /Author (The Vellarin project) "
                                 "/Creator (vellarin-sample-pdf) /Producer (Vellarin) >>");
  // A PDF reader finds the document information through the trailer, not the catalog, so this
  // reference must be set before saving.
  doc.trailer_mut().set("Info", cos::Object(info));
  return doc.save(cos::SaveOptions::defaults()).value().bytes;
}

}  // namespace vl::sample

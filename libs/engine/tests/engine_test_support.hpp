// Small PDFs the engine tests build with the file layer itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"
#include "cos/pdf_string.hpp"
#include "engine/engine.hpp"
#include "testkit/xfa_forms.hpp"

namespace vl::engine::test {

// A document with one 612 x 792 page per content stream (an empty list:
// one page without content) and a title, written as a full file; the
// annotations go on the page of that index (the first by default).
inline FileBytes pages_pdf(const std::vector<std::string>& contents, std::string_view title = "Quarterly report",
                           const std::vector<cos::Dictionary>& annotations = {}, std::size_t annotated = 0) {
  namespace names = cos::names;
  cos::Document doc = cos::Document::new_document();
  const cos::ObjectId pages{1, 0};
  cos::Object::Array kids;
  for (std::size_t i = 0; i < std::max<std::size_t>(contents.size(), 1); ++i) {
    cos::Dictionary page;
    page.set(names::kType, cos::Object::name("Page"));
    page.set(names::kParent, cos::Object(pages));
    page.set(names::kMediaBox,
             cos::Object(cos::Object::Array{cos::Object(0), cos::Object(0), cos::Object(612), cos::Object(792)}));
    if (i < contents.size()) {
      const cos::ObjectId content =
          doc.add_object(cos::Object(cos::Stream(cos::Dictionary(), base::to_vec(contents[i])))).value();
      page.set(names::kContents, cos::Object(content));
    }
    if (i == annotated && !annotations.empty()) {
      cos::Object::Array annots;
      for (const cos::Dictionary& a : annotations)
        annots.push_back(cos::Object(doc.add_object(cos::Object(a)).value()));
      page.set(names::kAnnots, cos::Object(std::move(annots)));
    }
    kids.push_back(cos::Object(doc.add_object(cos::Object::from_dictionary(std::move(page))).value()));
  }
  (void)doc.update_dictionary(pages.number, 0, [&](cos::Dictionary& d) {
    d.set(names::kCount, cos::Object(static_cast<std::int64_t>(kids.size())));
    d.set(names::kKids, cos::Object(std::move(kids)));
  });
  cos::Dictionary info;
  info.set(names::kTitle, cos::Object::from_string(cos::PdfString::from_text(title)));
  const cos::ObjectId info_id = doc.add_object(cos::Object::from_dictionary(std::move(info))).value();
  doc.trailer_mut().set(names::kInfo, cos::Object(info_id));
  cos::SaveOptions options;
  options.object_streams = false;
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(options).value().bytes);
}

// A dynamic form: packets, NeedsRendering and no fields, one empty page.
inline FileBytes dynamic_form(const std::string& packets) { return testkit::dynamic_xfa_form(packets); }

inline FileBytes one_page_pdf(std::string_view title = "Quarterly report") { return pages_pdf({}, title); }

// Three pages, each with a filled square at a place of its own.
inline FileBytes drawn_pdf() {
  return pages_pdf({"0 0 1 rg 50 600 100 100 re f", "1 0 0 rg 300 300 100 100 re f", "0 1 0 rg 450 50 100 100 re f"});
}

// A one-page document drawing content in Helvetica (as /F1) on a Letter
// page turned by rotate, with one annotation; edit adds to the document
// before it is saved (the annotation's id given).
template <typename Edit>
FileBytes helvetica_page(int rotate, std::string_view content, cos::Dictionary annotation, Edit&& edit) {
  namespace names = cos::names;
  cos::Document doc = cos::Document::new_document();
  const cos::ObjectId stream = doc.add_object(cos::Stream(cos::Dictionary(), base::to_vec(content))).value();
  const cos::ObjectId font = doc.add_object(cos::Dictionary::from_iter({{names::kType, cos::Object::name("Font")},
                                                                        {names::kSubtype, cos::Object::name("Type1")},
                                                                        {"BaseFont", cos::Object::name("Helvetica")}}))
                                 .value();
  const cos::ObjectId annot = doc.add_object(std::move(annotation)).value();
  const cos::ObjectId page =
      doc.add_object(cos::Dictionary::from_iter(
                         {{names::kType, cos::Object::name(names::kPage)},
                          {names::kParent, cos::ObjectId{1, 0}},
                          {names::kMediaBox, cos::Object::Array{0, 0, 612, 792}},
                          {names::kRotate, cos::Object(rotate)},
                          {names::kContents, stream},
                          {names::kAnnots, cos::Object::Array{annot}},
                          {names::kResources,
                           cos::Dictionary::from_iter({{names::kFont, cos::Dictionary::from_iter({{"F1", font}})}})}}))
          .value();
  (void)doc.update_dictionary(1, 0, [&](cos::Dictionary& d) {
    d.set(names::kKids, cos::Object::Array{page});
    d.set(names::kCount, cos::Object(1));
  });
  edit(doc, annot);
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes);
}

inline ProtectWithPassword protect(std::optional<std::string> open, std::optional<std::string> owner = std::nullopt) {
  ProtectionSettings settings;
  settings.open_password = std::move(open);
  settings.permissions_password = std::move(owner);
  return ProtectWithPassword{settings};
}

inline std::string text(const base::Result<std::string, EngineError>& r) {
  return r.ok() ? r.value() : r.error().message();
}

inline std::string text(const base::Status<EngineError>& r) { return r.ok() ? "ok" : r.error().message(); }

// A session opened in an engine of its own.
struct Opened {
  Engine engine;
  FileBytes bytes;
  DocumentId id = 0;
  const Document& session() const { return *engine.document(id); }
  Document& session() { return *engine.document_mut(id).value(); }
  // "ok" or the error's text.
  std::string apply(Edit edit) { return text(engine.apply(id, std::move(edit))); }
  // Saves compared byte for byte at different moments carry the same dates
  // only if a second passing between them cannot change the clock.
  void hold_clock() {
    engine.set_fixed_clock([] { return std::int64_t{1'700'000'000}; });
  }
};

inline void open(Opened& o, FileBytes bytes, std::optional<std::string> password = std::nullopt) {
  o.bytes = std::move(bytes);
  o.id = o.engine.open("a.pdf", std::nullopt, o.bytes, std::move(password)).value();
}

inline FileBytes bytes_of(std::string_view text) {
  return std::make_shared<const base::ReadOnlyBytes>(base::to_vec(text));
}

// n blank pages, page i being 100 + i points wide, so that the widths of a
// document made from them tell which pages it took.
inline FileBytes numbered_pages(std::uint64_t n) {
  Opened o;
  open(o, one_page_pdf());
  for (std::uint64_t i = 0; i < n; ++i) EXPECT_EQ(o.apply(InsertBlankPage{i, 100.0 + i, 200}), "ok");
  EXPECT_EQ(o.apply(DeletePages{{n}}), "ok");
  return o.engine.save_full_bytes(o.id).value();
}

// Each page's width - 100 as the view reads it: the numbered page it came
// from (512 for a page of the drawn documents).
inline std::vector<std::uint64_t> source_pages(const Document& session) {
  std::vector<std::uint64_t> out;
  for (const auto& page : session.view().pages) out.push_back(std::lround(page.width) - 100);
  return out;
}

inline std::vector<std::uint64_t> source_pages(const FileBytes& bytes,
                                               std::optional<std::string> password = std::nullopt) {
  Engine engine;
  auto id = engine.open("new.pdf", std::nullopt, bytes, std::move(password));
  if (!id.ok()) return {};
  return source_pages(*engine.document(*id));
}

}  // namespace vl::engine::test

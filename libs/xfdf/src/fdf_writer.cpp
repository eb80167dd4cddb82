// FDF 1.2: object 1 holds the field values and the list of comments, each
// comment an object of its own made self-contained.
#include <cstdio>
#include <map>

#include "comment_walk.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/writer.hpp"
#include "direct_copy.hpp"
#include "field_tree.hpp"
#include "forms/texts.hpp"
#include "xfdf/export.hpp"

namespace vl::xfdf {

namespace {

namespace names = cos::names;

void append(base::ByteVec& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Goes through the object writer rather than a plain append, since a text may hold parentheses or
// backslashes, which mean something in a PDF string.
void append_text_string(base::ByteVec& out, std::string_view text) {
  cos::writer::write_object(cos::Object(cos::PdfString::from_text(text)), out);
}

// Buttons are written as names and all other kinds as strings, with an array only for a list of
// two or more values. A check box or radio field must arrive with at least one value, as front()
// is called on it unchecked.
void write_field_value(const detail::ExportedField& field, base::ByteVec& out) {
  switch (field.kind) {
    case forms::FieldKind::CheckBox:
    case forms::FieldKind::Radio:
      cos::writer::write_object(cos::Object::name(forms::decode_pdf_name(field.values.front())), out);
      return;
    case forms::FieldKind::List:
      if (field.values.size() > 1) {
        cos::Object::Array values;
        for (const std::string& v : field.values) values.emplace_back(cos::PdfString::from_text(v));
        cos::writer::write_object(cos::Object(std::move(values)), out);
        return;
      }
      break;
    default: break;
  }
  append_text_string(out, field.values.empty() ? std::string_view() : std::string_view(field.values.front()));
}

// Keys that cannot live outside the document: links to its pages and
// parents, appearances, files and sounds.
constexpr std::string_view kDropped[] = {names::kP,      names::kAP, names::kPopup, names::kIRT,
                                         names::kParent, names::kFS, names::kSound};

// Holds a copy of the dictionary, because the walk's pointer is good only during the visit. id is
// none for a comment written directly into /Annots.
struct Entry {
  cos::Dictionary dict;
  std::optional<cos::ObjectId> id;
  std::size_t page = 0;
};

std::vector<Entry> collect_comments(const cos::Document& document) {
  std::vector<Entry> entries;
  detail::for_each_comment(document, model::pages(document), [&](const detail::CommentRef& c) {
    entries.push_back({*c.dict, c.id, c.page});
  });
  return entries;
}

// A comment made self-contained: every reference but the reply link
// replaced by a copy of its target, streams left out. None when the copy is
// past its bounds (the comment is left out).
struct Rewritten {
  cos::Dictionary dict;
  std::optional<cos::ObjectId> reply_to;
  std::optional<cos::ObjectId> id;
  std::size_t page = 0;
};

// The reply link is read first, since the dropped keys include /IRT.
std::optional<Rewritten> rewrite(const cos::Document& document, const Entry& entry) {
  cos::Dictionary dict = entry.dict;
  const std::optional<cos::ObjectId> reply_to = dict.get_reference(names::kIRT);
  for (std::string_view key : kDropped) dict.remove(key);
  // The keys are gathered first and removed afterwards, so the dictionary doesn't change while it
  // is iterated. Removing them here leaves no trace of a top-level stream, while one nested deeper
  // is left as null by the copy.
  std::vector<base::ByteVec> streams;
  for (const auto& [key, value] : dict.iter()) {
    if (auto id = value.as_reference(); id && document.object(id->number)->as_stream() != nullptr)
      streams.push_back(key);
  }
  for (const base::ByteVec& key : streams) dict.remove(cos::KeyView(key));
  auto copied = detail::copy_direct(document, cos::Object(std::move(dict)), entry.id);
  if (!copied) return std::nullopt;
  return Rewritten{std::move(*copied->as_dict_mut()), reply_to, entry.id, entry.page};
}

std::vector<cos::Dictionary> exported_comments(const cos::Document& document) {
  std::vector<Rewritten> kept;
  for (const Entry& entry : collect_comments(document)) {
    if (auto r = rewrite(document, entry)) kept.push_back(std::move(*r));
  }
  // Numbered after the copy, so that replies point at the objects written;
  // an object listed twice keeps the number of its last entry.
  std::map<cos::ObjectId, std::uint32_t> numbers;
  // Object 1 holds the FDF dictionary, so comments start at 2: the third one, i = 2, becomes
  // object 4. The bound keeps the number within 32 bits.
  for (std::size_t i = 0; i < kept.size() && i + 2 <= UINT32_MAX; ++i) {
    if (kept[i].id) numbers[*kept[i].id] = static_cast<std::uint32_t>(i + 2);
  }
  std::vector<cos::Dictionary> out;
  out.reserve(kept.size());
  for (Rewritten& r : kept) {
    if (r.reply_to) {
      // A reply whose target was not kept finds no number and goes out as an ordinary comment, its
      // old /IRT being gone already.
      if (auto it = numbers.find(*r.reply_to); it != numbers.end())
        r.dict.set(names::kIRT, cos::ObjectId{it->second, 0});
    }
    // The page index, counted from 0, stands in for the /P link removed earlier;
    // import_fdf_comments reads it back.
    r.dict.set(names::kPage, cos::Object(static_cast<std::int64_t>(r.page)));
    out.push_back(std::move(r.dict));
  }
  return out;
}

}  // namespace

// The body of object 1 is built first, then the objects are written one after another while their
// offsets are noted for the cross-reference table. The order of comments fixes their numbers, so
// the /Annots list, the object headers and the offsets must all follow it.
base::ByteVec export_fdf(const cos::Document& document, bool include_comments, bool include_fields,
                         std::string_view file_name) {
  std::vector<cos::Dictionary> comments;
  if (include_comments) comments = exported_comments(document);

  base::ByteVec body;
  append(body, "<< /FDF << ");
  if (include_fields) {
    append(body, "/Fields [");
    for (const detail::ExportedField& field : detail::exported_fields(document)) {
      append(body, "<< /T ");
      append_text_string(body, field.name);
      append(body, " /V ");
      write_field_value(field, body);
      append(body, " >> ");
    }
    append(body, "] ");
  }
  if (include_comments) {
    append(body, "/Annots [");
    for (std::size_t i = 0; i < comments.size(); ++i) append(body, std::to_string(i + 2) + " 0 R ");
    append(body, "] ");
  }
  append(body, "/F ");
  append_text_string(body, file_name);
  append(body, " >> >>");

  base::ByteVec out;
  append(out, "%FDF-1.2\n");
  // A comment line with four bytes above 127, the usual sign in PDF files that the content is
  // binary.
  out.insert(out.end(), {0x25, 0xE2, 0xE3, 0xCF, 0xD3, 0x0A});
  // offsets[k] belongs to object k + 1 and is noted just before that object's header is written.
  std::vector<std::size_t> offsets;
  offsets.push_back(out.size());
  append(out, "1 0 obj\n");
  out.insert(out.end(), body.begin(), body.end());
  append(out, "\nendobj\n");
  for (std::size_t i = 0; i < comments.size(); ++i) {
    offsets.push_back(out.size());
    append(out, std::to_string(i + 2) + " 0 obj\n");
    cos::writer::write_object(cos::Object(std::move(comments[i])), out);
    append(out, "\nendobj\n");
  }
  const std::size_t xref = out.size();
  // The extra entry is object 0, the head of the free list. With two comments there are three
  // offsets, and the section reads "0 4".
  append(out, "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n");
  for (std::size_t offset : offsets) {
    char line[32];
    // Each entry must be exactly 20 bytes, hence the blank before the line feed. Object 1 starts
    // after 9 + 6 bytes, which gives "0000000015 00000 n ".
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    append(out, line);
  }
  append(out, "trailer\n<< /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  return out;
}

}  // namespace vl::xfdf

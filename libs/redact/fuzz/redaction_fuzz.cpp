// Redaction of arbitrary bytes loaded as a document: the marks it already
// holds and new ones (a band across each of its first pages, one with
// repeated overlay text) applied to every page, the marks removed
// unapplied on a copy, hidden information counted and every category of
// it removed; the input's bytes are also read as text for the pattern
// and word-list searches that choose what to mark. Whatever succeeds must
// still save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "annot/create.hpp"
#include "annot/geometry.hpp"
#include "base/read_only_bytes.hpp"
#include "base/utf8.hpp"
#include "cos/document.hpp"
#include "fuzz/saves.hpp"
#include "redact/apply.hpp"
#include "redact/limits.hpp"
#include "redact/marks.hpp"
#include "redact/patterns.hpp"
#include "redact/sanitize.hpp"

namespace {

using namespace vl;

constexpr std::uint64_t kMarkedPages = 3;

using vl::fuzz::check;
using vl::fuzz::saves;

// Every match lies in the text, ascending and apart.
void search_text(std::string_view input) {
  std::u32string text;
  std::size_t at = 0;
  while (at < input.size()) text.push_back(base::utf8::next_char(input, at));
  for (const redact::PatternKind kind : redact::kPatternKinds) {
    std::size_t end = 0;
    for (const auto& [from, to] : redact::find_pattern_matches(kind, text)) {
      check(from >= end && from < to && to <= text.size());
      end = to;
    }
  }
  const std::vector<std::u32string> terms = redact::patterns::parse_word_list(text);
  check(terms.size() <= redact::kMaxTerms);
  for (const std::u32string& term : terms) check(!term.empty() && term.size() <= redact::kMaxTermLength);
}

void add_marks(cos::Document& document) {
  for (std::uint64_t page = 0; page < kMarkedPages; ++page) {
    annot::AnnotStyle look;
    look.fill = annot::Rgb{0, 0, 0};
    annot::RedactStyle style;
    style.repeat = page == 1;
    const annot::AnnotKind::Redact mark{style, {annot::quad_from_rect({20, 100, 400, 180})}, "Withheld"};
    if (!annot::create_annotation(document, {look, "", "fuzz", mark, page}, {}).ok()) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  search_text(base::utf8::lossy(base::ByteSpan(data, size)));
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(data, data + size));
  if (!loaded.ok()) return 0;
  const cos::Document& doc = loaded.value();
  (void)redact::sanitize::scan_hidden_information(doc);
  {
    cos::Document copy = doc.clone();
    add_marks(copy);
    for (const redact::RedactionMark& mark : redact::collect_marks(copy)) check(!mark.areas.empty());
    (void)redact::apply_redactions(copy, std::nullopt);
    saves(copy);
  }
  {
    cos::Document copy = doc.clone();
    add_marks(copy);
    (void)redact::remove_marks(copy, std::nullopt);
    saves(copy);
  }
  {
    cos::Document copy = doc.clone();
    (void)redact::sanitize::sanitize_all(copy);
    saves(copy);
  }
  return 0;
}

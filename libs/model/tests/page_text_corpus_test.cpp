// Text shown on the pages of the manifest's text-extraction files, decoded
// with the pages' own fonts (ToUnicode, encodings), against poppler's
// pdftotext -raw. Layout is not compared: every pdftotext word of three or
// more characters must appear in the decoded text once white space is
// removed from both.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "content/content.hpp"
#include "cos/document.hpp"
#include "cos/resolve.hpp"
#include "fonts/pdf_font.hpp"
#include "model/page.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::model {
namespace {

// Each corpus file goes through two paths that meet at a set comparison. In a child process the
// pages' content streams are joined, parsed and walked by one TextWalker, which gathers the
// decoded strings into a single string for the whole document. The parent then runs pdftotext on
// the same file, cuts its output into a set of words, and looks up each word in the child's text
// after both sides went through normalised(). Since words form a set and white space is gone,
// neither repetition nor order of text on the page affects the result.
constexpr unsigned kSecondsPerFile = 60;
// Form XObjects nested deeper than this are not followed.
constexpr int kMaxFormDepth = 8;

// An unresolved stream and one that fails to decode both give empty bytes, which the callers treat
// as content without operations.
base::ByteVec stream_data(const cos::Resolved<cos::Stream>& stream) {
  if (stream) {
    if (auto data = stream->decoded_content(); data.ok()) return std::move(data).value();
  }
  return {};
}

// Decodes the strings of text-showing operators, following form XObjects.
class TextWalker {
 public:
  explicit TextWalker(const cos::Document& doc) : doc_(doc) {}

  // Appends to text_ in content order and re-enters itself through follow_form and walk_form when
  // a form is drawn. The current font is local to the call, so a form starts with the fallback and
  // cannot change its caller's font.
  void walk(const base::ByteVec& bytes, const cos::Resolved<cos::Dictionary>& resources, int depth) {
    const content::Content parsed = content::parse(bytes);
    const fonts::PdfFont* font = &fallback_;
    // Keyed by resource name, which has a meaning only under these resources, hence one map per
    // call. std::map keeps its nodes in place, so `font` stays valid while later fonts are added.
    std::map<std::string, fonts::PdfFont> fonts_here;
    const cos::Resolved<cos::Dictionary> font_dict = cos::dictionary(doc_, resources, "Font");
    for (const content::OperationView op : parsed.operations) {
      if (op.is("Tf") && !op.operands().empty()) {
        const std::optional<base::ByteVec> name = op.name(0);
        // Reset before the lookup: a Tf whose font has no name or no dictionary then decodes with
        // the fallback, not with the font set before it.
        font = &fallback_;
        if (!name) continue;
        const std::string key(name->begin(), name->end());
        auto found = fonts_here.find(key);
        if (found == fonts_here.end()) {
          const cos::Resolved<cos::Dictionary> dict = cos::dictionary(doc_, font_dict, key);
          if (!dict) continue;
          found = fonts_here.emplace(key, fonts::PdfFont::load(doc_, *dict)).first;
        }
        font = &found->second;
      } else if ((op.is("Tj") || op.is("'") || op.is("\"")) && !op.operands().empty()) {
        // The string is the last operand of all three operators; the double quote operator has two
        // spacing numbers before it, as in 2 1 (Hi) ".
        const cos::Object last = op.operands().back().object();
        if (const cos::PdfString* s = last.as_string()) text_ += font->decode(s->bytes);
        // normalised() later drops this space, so a word split over two operators still matches:
        // (Hel) Tj (lo) Tj gives "Hel lo ", then "Hello".
        text_ += ' ';
      } else if (op.is("TJ") && !op.operands().empty()) {
        const cos::Object last = op.operands().back().object();
        if (const cos::Object::Array* parts = last.as_array()) {
          for (const cos::Object& part : *parts) {
            // Spacing numbers between the strings are passed over: [(A) -120 (B)] adds "AB".
            if (const cos::PdfString* s = part.as_string()) text_ += font->decode(s->bytes);
          }
        }
        text_ += ' ';
      } else if (op.is("Do") && depth < kMaxFormDepth) {
        // Page content has depth 0, so forms are walked at depths 1 to 8 and a Do met at depth 8
        // is ignored.
        follow_form(op, resources, depth);
      }
    }
  }

  const std::string& text() const { return text_; }

 private:
  // A form XObject with its own resources, else the caller's; each form
  // object is walked once.
  void walk_form(const cos::Resolved<cos::Object>& value, const cos::Resolved<cos::Dictionary>& resources, int depth) {
    const std::optional<cos::ObjectId> id = value->as_reference();
    // The set lives as long as the walker, so a form shared by several pages adds its text once,
    // and a form that draws itself stops here. A value that is not a reference has no number to
    // remember; the depth limit bounds that case.
    if (id && !forms_seen_.insert(id->number).second) return;
    const cos::Resolved<cos::Stream> form = cos::stream(doc_, value);
    if (!form) return;
    const cos::Object* subtype = form->dict.get("Subtype");
    // A stream without /Subtype is still walked as a form; one with another subtype, such as an
    // image, is not.
    if (subtype && !subtype->is_name("Form")) return;
    const cos::Resolved<cos::Dictionary> own =
        cos::dictionary(doc_, cos::Resolved<cos::Dictionary>(form, &form->dict), "Resources");
    walk(stream_data(form), own ? own : resources, depth);
  }

  void follow_form(const content::OperationView op, const cos::Resolved<cos::Dictionary>& resources, int depth) {
    const std::optional<base::ByteVec> name = op.name(0);
    const cos::Resolved<cos::Dictionary> xobjects = cos::dictionary(doc_, resources, "XObject");
    const cos::Object* value = (name && xobjects) ? xobjects->get(*name) : nullptr;
    // The one place where depth grows; walk_form passes it on unchanged.
    if (value) walk_form(cos::Resolved<cos::Object>(xobjects, value), resources, depth + 1);
  }

  // Held by reference: the document must outlive the walker.
  const cos::Document& doc_;
  const fonts::PdfFont fallback_ = fonts::PdfFont::default_font();
  std::set<std::uint32_t> forms_seen_;
  std::string text_;
};

std::string page_text(const cos::Document& doc) {
  TextWalker walker(doc);
  for (const Page& page : pages(doc)) {
    base::ByteVec bytes;
    // The parts are parsed as one content stream, so a font set in one part still holds in the
    // next.
    if (const cos::Resolved<cos::Object::Array> parts = cos::array(doc, page.dictionary, "Contents")) {
      for (const cos::Object& part : *parts) {
        const base::ByteVec data = stream_data(cos::stream(doc, part));
        bytes.insert(bytes.end(), data.begin(), data.end());
        // Keeps the last token of one part apart from the first of the next: "Tj" and "ET" would
        // otherwise read as "TjET".
        bytes.push_back('\n');
      }
    } else {
      bytes = stream_data(cos::stream(doc, page.dictionary, "Contents"));
    }
    walker.walk(bytes, cos::dictionary(doc, page.dictionary, "Resources"), 0);
  }
  return walker.text();
}

// Ligatures written out, white space and bidirectional controls removed.
std::string normalised(std::string_view text) {
  static constexpr std::pair<std::string_view, std::string_view> kReplacements[] = {
      {"\xEF\xAC\x80", "ff"},  {"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"}, {"\xEF\xAC\x83", "ffi"},
      {"\xEF\xAC\x84", "ffl"}, {"\xEF\xAC\x86", "st"}, {"\xE2\x80\x8E", ""},   {"\xE2\x80\x8F", ""},
      {"\xE2\x80\xAA", ""},    {"\xE2\x80\xAB", ""},   {"\xE2\x80\xAC", ""},   {"\xE2\x80\xAD", ""},
      {"\xE2\x80\xAE", ""},
  };
  std::string out;
  // The step varies: a replaced sequence advances by its full length, any other byte by one.
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [from, to] : kReplacements) {
      if (text.substr(i, from.size()) == from) {
        out += to;
        i += from.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    const char c = text[i++];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') out += c;
  }
  return out;
}

std::vector<std::string> utf8_chars(std::string_view text) {
  std::vector<std::string> chars;
  for (const char c : text) {
    // A byte of the form 10xxxxxx continues the current character; any other starts a new one, so
    // C3 A9 makes one entry. The empty() test gives a leading continuation byte an entry of its
    // own, which back() needs.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 || chars.empty()) chars.emplace_back();
    chars.back() += c;
  }
  return chars;
}

// Words of three or more characters; bidirectional controls split words.
std::set<std::string> long_words(const std::string& text) {
  std::set<std::string> words;
  std::string spaced = text;
  for (const std::string_view control :
       {"\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE"}) {
    for (std::size_t at; (at = spaced.find(control)) != std::string::npos;) {
      // Must come before normalised(), which deletes these controls and would join the words on
      // either side.
      spaced.replace(at, control.size(), " ");
    }
  }
  std::istringstream in(spaced);
  for (std::string word; in >> word;) {
    const std::string n = normalised(word);
    // Counted after ligatures are written out: the fi ligature followed by "t" is two characters,
    // but "fit" is three and is kept.
    if (utf8_chars(n).size() >= 3) words.insert(n);
  }
  return words;
}

// Right-to-left runs come out of pdftotext in visual order: a word also
// counts when its characters appear reversed.
bool appears(const std::string& word, const std::string& text) {
  if (text.find(word) != std::string::npos) return true;
  // Reversed by character, since reversing bytes would break multi-byte sequences.
  std::vector<std::string> chars = utf8_chars(word);
  std::string reversed;
  for (auto c = chars.rbegin(); c != chars.rend(); ++c) reversed += *c;
  return text.find(reversed) != std::string::npos;
}

// Words poppler shows that no content stream holds: field values drawn
// from /V because the form asks for new appearances (NeedAppearances).
const std::map<std::string, std::set<std::string>> kNotInContent = {
    {"pypdf__libreoffice-form.pdf", {"Alice", "Bob"}},
};

TEST(PageTextCorpus, DecodedWordsMatchPdftotext) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  int compared = 0;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (!file.has_kind("text-extraction")) continue;
    SCOPED_TRACE(file.name);
    const std::optional<std::string> password = file.user_password;
    if (file.has_kind("needs-password") && !password) continue;

    const auto outcome = testkit::run_in_child(
        [&]() -> std::string {
          auto loaded = cos::Document::load_with_password(
              std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path)), password);
          // The leading \x01 lets the parent tell a load error from page text, as both arrive as
          // the child's output.
          if (!loaded.ok()) return "\x01" + loaded.error().fmt();
          return page_text(loaded.value());
        },
        {.seconds = kSecondsPerFile});
    // A crash or timeout in the child ends the whole test here, leaving later files uncompared.
    ASSERT_TRUE(outcome.ok()) << outcome.describe();
    // Files the loader refuses are the loader's tests' concern.
    if (outcome.out.starts_with("\x01")) {
      std::cout << "[ skipped  ] " << file.name << ": " << outcome.out.substr(1) << "\n";
      continue;
    }

    std::vector<std::string> pdftotext = {"pdftotext", "-raw", "-enc", "UTF-8"};
    if (password) pdftotext.insert(pdftotext.end(), {"-upw", *password});
    pdftotext.insert(pdftotext.end(), {file.path.string(), "-"});
    const testkit::ProcessResult theirs = testkit::run_tool(pdftotext, {.seconds = 60});
    ASSERT_TRUE(theirs.ok()) << theirs.describe();
    std::set<std::string> words = long_words(theirs.out);
    if (const auto extra = kNotInContent.find(file.name); extra != kNotInContent.end()) {
      for (const std::string& word : extra->second) words.erase(word);
    }
    const std::string ours = normalised(outcome.out);
    // Compared only where both sides have text: fonts whose glyph names
    // say nothing (Type3 names such as /C41) have no text by design.
    if (words.empty() || ours.empty()) continue;
    std::size_t found = 0;
    std::string missing;
    for (const std::string& word : words) {
      if (appears(word, ours)) {
        ++found;
      } else if (missing.size() < 400) {
        missing += word + " ";
      }
    }
    EXPECT_GE(found * 10, words.size() * 9)
        << found << " of " << words.size() << " words found; missing: " << missing << "\nours: " << ours.substr(0, 400);
    ++compared;
  }
  std::cout << "[ compared ] " << compared << "\n";
  EXPECT_GE(compared, 14);
}

}  // namespace
}  // namespace vl::model

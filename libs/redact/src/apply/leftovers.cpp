// The search for cut words in what the page content does not hold.
#include "redact/leftovers.hpp"

#include <algorithm>
#include <array>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "redact/limits.hpp"
#include "redact/marks.hpp"
#include "redact/patterns.hpp"
#include "sanitize/document_parts.hpp"

namespace vl::redact {
namespace {

namespace cn = cos::names;
namespace sd = sanitize::detail;

// The places in report order, with the category that removes each.
enum Place : std::size_t {
  // Each value doubles as an index into kPlaces and Counter::counts, so numbering starts at zero
  // and has no gaps. A new place goes at the same position in both lists.
  Title,
  Author,
  Subject,
  Keywords,
  OtherMetadata,
  Bookmarks,
  Attachments,
  Scripts,
  Comments,
  LinkTargets,
  XfaData,
  Tooltips,
  ImportedFiles,
};
// Row i describes the Place of value i: XfaData is 10, so the eleventh row must be the XFA one.
// find_leftovers pairs counts[i] with this row, and a row out of order would report hits under the
// wrong name and category.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kPlaces = {{
    {"document title", "metadata"},
    {"document author", "metadata"},
    {"document subject", "metadata"},
    {"document keywords", "metadata"},
    {"other document metadata", "metadata"},
    {"bookmarks", "bookmarks"},
    {"attachments", "attachments"},
    {"document JavaScript", "links-actions-scripts"},
    {"comments", "comments"},
    // The addresses links and buttons go to (URI actions).
    {"link targets", "links-actions-scripts"},
    // Removing the form fields takes the form's XFA and the tooltips along.
    {"XFA form data", "form-fields"},
    {"field tooltips", "form-fields"},
    // pdfTeX's /PTEX.* keys and other applications' data on form XObjects.
    {"embedded file names of imported pages", "metadata"},
}};

// XMP properties that mirror the Info entries of the first places.
constexpr std::array<std::pair<std::string_view, Place>, 5> kXmpFields = {{
    {"dc:title", Title},
    {"dc:creator", Author},
    {"dc:description", Subject},
    {"pdf:Keywords", Keywords},
    {"dc:subject", Keywords},
}};

// Words and searched text both go through this, so they compare character by character in the same
// folded form. Folding replaces characters one for one and never changes the length.
std::u32string folded(std::string_view text) {
  std::u32string out = base::utf8::decode(text);
  for (char32_t& c : out) c = patterns::fold_char(c);
  return out;
}

// The words are folded once here, while each text is folded at the time it is searched. Matching
// is by plain substring, without word boundaries: the word "art" is also found in "party".
class Search {
 public:
  explicit Search(std::span<const std::string> words) {
    for (const std::string& w : words) words_.push_back(folded(w));
  }
  // Whether at least one word occurs, for texts that count as one item however many words they
  // hold.
  bool found_in(std::string_view text) const {
    // An empty text never counts, so callers can pass on the empty result of a missing or
    // non-string value without checking it.
    if (words_.empty() || text.empty()) return false;
    const std::u32string haystack = folded(text);
    return std::any_of(words_.begin(), words_.end(),
                       [&](const std::u32string& w) { return haystack.find(w) != std::u32string::npos; });
  }
  // Every copy of every word, for text that is one item holding many.
  std::uint64_t copies_in(std::string_view text) const {
    const std::u32string haystack = folded(text);
    std::uint64_t n = 0;
    for (const std::u32string& w : words_) {
      // The search resumes after the whole match, so overlapping copies count once: "anan" in
      // "ananan" gives 1. The step is the word's length, so an empty word must never get in here;
      // search_words gives none shorter than three characters.
      for (std::size_t at = haystack.find(w); at != std::u32string::npos; at = haystack.find(w, at + w.size())) ++n;
    }
    return n;
  }

 private:
  std::vector<std::u32string> words_;
};

// The tally the search functions below share. It only refers to the Search, which has to outlive
// it; find_leftovers keeps both on its stack.
struct Counter {
  const Search& search;
  std::array<std::uint64_t, kPlaces.size()> counts{};
  // Parts that were too large or could not be decoded, described for the user. Without an entry
  // here, a part that was skipped would look the same as one searched without a hit.
  std::vector<std::string> not_searched;

  // Adds one per item, not per copy: a bookmark title with the word three times adds 1, three such
  // titles add 3.
  void look(Place place, std::string_view text) {
    if (search.found_in(text)) counts[place] += 1;
  }
};

// Follows a reference first, since a string may be stored directly or as an object of its own.
// Anything that is not a string gives an empty text, which found_in never counts.
std::string text_of(const cos::Document& document, const cos::Object& value) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(value));
  const cos::PdfString* string = resolved->as_string();
  return string != nullptr ? string->to_text() : std::string();
}

// A stream's decoded bytes up to limit; none when it is larger or broken.
std::optional<std::string> stream_text(const cos::Stream& stream, std::uint64_t limit) {
  // Failure stays apart from an empty stream, because callers list the first under not_searched
  // and just find nothing in the second.
  base::Result<base::ByteVec, cos::Error> bytes = stream.decoded_content_strict(limit);
  if (!bytes) return std::nullopt;
  return std::string(base::as_chars(bytes.value()));
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Every entry is an item of its own, so a word in both /Title and /Author counts once under each.
// Keys other than the four named ones, /Producer for example, fall under OtherMetadata.
void search_info(const cos::Document& document, Counter& counter) {
  const cos::Resolved<cos::Dictionary> info =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(document.trailer()), cn::kInfo);
  if (!info) return;
  for (const auto& [key, value] : *info) {
    const std::string_view k = base::as_chars(key);
    const Place place = k == cn::kTitle      ? Title
                        : k == cn::kAuthor   ? Author
                        : k == cn::kSubject  ? Subject
                        : k == cn::kKeywords ? Keywords
                                             : OtherMetadata;
    counter.look(place, text_of(document, value));
  }
}

// XML's five named entities; numeric ones are rare in XMP text.
std::string unescaped(std::string_view xml) {
  static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {
      {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
  std::string out;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    // Replacement is one pass from left to right, and its output is not read again: "&amp;lt;"
    // becomes "&lt;", not "<". An ampersand that starts none of the five entities is kept as it
    // stands.
    const auto entity = std::find_if(kEntities.begin(), kEntities.end(),
                                     [&](const auto& e) { return xml.substr(i).starts_with(e.first); });
    if (xml[i] == '&' && entity != kEntities.end()) {
      out.push_back(entity->second);
      i += entity->first.size() - 1;
    } else {
      out.push_back(xml[i]);
    }
  }
  return out;
}

// Cuts each property out of the packet, element or attribute form, and
// searches it on its own; what is left is the rest of the metadata.
void search_xmp(std::string packet, Counter& counter) {
  // A property is erased once it was looked at, so the final look at the rest does not count it
  // again. With <dc:title>Smith</dc:title> the word Smith counts under Title, and under
  // OtherMetadata only if it also stands elsewhere in the packet.
  for (const auto& [field, place] : kXmpFields) {
    // The closing bracket is left off so that an opening tag with attributes matches too.
    const std::string open = "<" + std::string(field);
    const std::string close = "</" + std::string(field) + ">";
    // The next search starts at the same position, because the erase has moved the following text
    // there.
    for (std::size_t at = packet.find(open); at != std::string::npos; at = packet.find(open, at)) {
      const std::size_t end = packet.find(close, at);
      // A property without its end tag stays in the packet, so its text is still searched with the
      // rest.
      if (end == std::string::npos) break;
      counter.look(place, unescaped(packet.substr(at, end - at)));
      packet.erase(at, end + close.size() - at);
    }
    const std::string attribute = std::string(field) + "=\"";
    for (std::size_t at = packet.find(attribute); at != std::string::npos; at = packet.find(attribute, at)) {
      // The value starts behind the opening quote, which is the last character of attribute. For
      // pdf:Keywords=" that is 14 characters after at.
      const std::size_t end = packet.find('"', at + attribute.size());
      if (end == std::string::npos) break;
      counter.look(place, unescaped(packet.substr(at + attribute.size(), end - at - attribute.size())));
      packet.erase(at, end + 1 - at);
    }
  }
  // All that remains is one item and adds at most 1, however many properties hold a word.
  counter.look(OtherMetadata, unescaped(packet));
}

// The Info dictionary and the XMP packet are searched separately and share the same counters: a
// title kept in both adds 2 to Title.
void search_metadata(const cos::Document& document, const cos::Dictionary& catalog, Counter& counter) {
  search_info(document, counter);
  const cos::Resolved<cos::Stream> xmp = cos::stream(document, cos::Resolved<cos::Dictionary>(catalog), cn::kMetadata);
  if (!xmp) return;
  std::optional<std::string> packet = stream_text(*xmp, kMaxMetadataSearched);
  if (!packet) {
    counter.not_searched.push_back("the document's XMP metadata (over 1 MB or unreadable)");
    return;
  }
  search_xmp(std::move(*packet), counter);
}

// One attached file: its names and description, and its data up to the
// bound.
void search_file(const cos::Document& document, const cos::Object& spec, std::string name, Counter& counter) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(spec));
  // The texts are joined with line breaks so that no word is matched across the seam of two of
  // them; words from search_words hold no white space.
  std::string texts = name;
  if (const cos::PdfString* plain = resolved->as_string()) texts += "\n" + plain->to_text();
  const cos::Dictionary* dict = resolved->as_dict();
  if (dict != nullptr) {
    for (std::string_view key : {cn::kUF, cn::kF, cn::kDesc}) {
      const cos::Object* value = dict->get(key);
      if (value == nullptr) continue;
      std::string text = text_of(document, *value);
      // The name is only needed for the not_searched entry. A file from the name tree brings its
      // key along; for one from an annotation, the first non-empty text of /UF and /F is used.
      if (name.empty() && key != cn::kDesc) name = text;
      texts += "\n" + text;
    }
  }
  bool found = counter.search.found_in(texts);
  const cos::Resolved<cos::Dictionary> files =
      dict != nullptr ? cos::dictionary(document, cos::Resolved<cos::Dictionary>(*dict), cn::kEF)
                      : cos::Resolved<cos::Dictionary>();
  // The first key that gives a stream decides, and the other is not read. A hit in the names or
  // description ends the loop before any data is decoded, since the file counts once in any case.
  for (std::string_view key : {cn::kUF, cn::kF}) {
    if (found || !files) break;
    const cos::Resolved<cos::Stream> data = cos::stream(document, files, key);
    if (!data) continue;
    const std::optional<std::string> bytes = stream_text(*data, kMaxAttachmentSearched);
    if (!bytes) {
      counter.not_searched.push_back("attachment " + quoted(name) + " (over 16 MB or unreadable)");
      break;
    }
    found = counter.search.found_in(*bytes);
    break;
  }
  if (found) counter.counts[Attachments] += 1;
}

// Takes a name tree entry as well as the catalog's /OpenAction. The latter may be a destination
// array instead of an action, which gives no dictionary and ends the search here, as does an
// action without /JS.
void search_script(const cos::Document& document, const cos::Object& action, std::string_view name, Counter& counter) {
  const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(action));
  if (!dict) return;
  const cos::Resolved<cos::Object> js = cos::resolve(document, dict, cn::kJS);
  if (const cos::PdfString* text = js->as_string()) return counter.look(Scripts, text->to_text());
  const cos::Stream* stream = js->as_stream();
  if (stream == nullptr) return;
  const std::optional<std::string> text = stream_text(*stream, kMaxScriptSearched);
  if (!text) {
    counter.not_searched.push_back("document JavaScript " + quoted(name) + " (over 256 KB or unreadable)");
    return;
  }
  counter.look(Scripts, *text);
}

// The key of each name tree entry is passed on as the name: search_file searches it along with the
// file's own texts, while search_script only uses it to report a script it could not read.
void search_names(const cos::Document& document, const cos::Dictionary& catalog, Counter& counter) {
  const std::optional<cos::Dictionary> names = sd::resolved_dict(document, catalog, cn::kNames);
  if (!names) return;
  if (const std::optional<cos::Dictionary> files = sd::resolved_dict(document, *names, cn::kEmbeddedFiles)) {
    sd::for_each_name(document, *files, 0, [&](const cos::Object& key, const cos::Object& value) {
      search_file(document, value, text_of(document, key), counter);
    });
  }
  if (const std::optional<cos::Dictionary> scripts = sd::resolved_dict(document, *names, cn::kJavaScript)) {
    sd::for_each_name(document, *scripts, 0, [&](const cos::Object& key, const cos::Object& value) {
      search_script(document, value, text_of(document, key), counter);
    });
  }
}

// The address a URI action goes to; empty for other actions.
std::string uri_of(const cos::Document& document, const cos::Resolved<cos::Dictionary>& annotation) {
  const cos::Resolved<cos::Dictionary> action = cos::dictionary(document, annotation, cn::kA);
  if (!action) return {};
  // Only /S tells the kind of action, so /URI is read after it has matched. The empty result for
  // everything else adds nothing to LinkTargets.
  const cos::Resolved<base::ByteVec> type = cos::name(document, action, cn::kS);
  if (!type || base::as_chars(*type) != cn::kURI) return {};
  const cos::Resolved<cos::Object> uri = cos::resolve(document, action, cn::kURI);
  const cos::PdfString* text = uri->as_string();
  return text != nullptr ? base::utf8::lossy(text->bytes) : std::string();
}

// Comments left on the pages (those under a mark are gone by now), the
// addresses links go to, and the files attached through annotations.
void search_annotations(const cos::Document& document, Counter& counter) {
  for (const model::Page& page : model::pages(document)) {
    for (const cos::Object& entry : page_annots(document, page.dictionary)) {
      const cos::Resolved<cos::Dictionary> annotation = cos::dictionary(document, cos::Resolved<cos::Object>(entry));
      if (!annotation) continue;
      // Done before the subtype is looked at, so an action on any kind of annotation is covered,
      // buttons included.
      counter.look(LinkTargets, uri_of(document, annotation));
      const cos::Resolved<base::ByteVec> subtype = cos::name(document, annotation, cn::kSubtype);
      const std::string_view kind = subtype ? base::as_chars(*subtype) : std::string_view();
      if (kind == cn::kFileAttachment) {
        // The empty name makes search_file take one from the file specification.
        if (const cos::Object* spec = annotation->get(cn::kFS)) search_file(document, *spec, "", counter);
        continue;
      }
      if (!sanitize::is_comment_subtype(kind)) continue;
      // The four texts are put together so that a comment counts once, even when both its author
      // and its contents hold a word.
      std::string texts;
      for (std::string_view key : {cn::kContents, cn::kT, cn::kRC, cn::kSubj}) {
        if (const cos::Object* value = annotation->get(key)) texts += text_of(document, *value) + "\n";
      }
      counter.look(Comments, texts);
    }
  }
}

// The text of the form's XFA packets (one stream of the whole XDP, or an
// array of names and streams), in order, all of them together within
// kMaxXfaSearched; whole is false when one past the bound or unreadable
// ended the reading.
struct XfaTexts {
  std::vector<std::string> texts;
  // Stays true when there is no form or no XFA: nothing was left out then.
  bool whole = true;
};
// Shared by search_xfa, which counts the words, and fields_in_xfa, which looks for field names.
XfaTexts xfa_texts(const cos::Document& document, const cos::Dictionary& catalog) {
  XfaTexts out;
  const std::optional<cos::Dictionary> form = sd::resolved_dict(document, catalog, cn::kAcroForm);
  if (!form) return out;
  const cos::Resolved<cos::Object> xfa = cos::resolve(document, cos::Resolved<cos::Dictionary>(*form), cn::kXFA);
  std::vector<const cos::Object*> packets;
  if (const cos::Object::Array* parts = xfa->as_array()) {
    // Names stand at the even positions and their streams at the odd ones: of [(template) 5 0 R
    // (datasets) 6 0 R] the entries 1 and 3 are taken. The pointers lead into xfa, which has to
    // live until the loop below is done.
    for (std::size_t i = 1; i < parts->size(); i += 2) packets.push_back(&(*parts)[i]);
  } else if (!xfa->is_null()) {
    packets.push_back(&*xfa);
  }
  // One budget for all packets, lowered by the decoded size of each. With 16 MB in all and a first
  // packet of 10 MB, the second may have 6 MB.
  std::uint64_t left = kMaxXfaSearched;
  for (const cos::Object* packet : packets) {
    const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(*packet));
    if (!stream) continue;
    std::optional<std::string> text = stream_text(*stream, left);
    if (!text) {
      out.whole = false;
      break;
    }
    left -= text->size();
    // Entities are resolved after the size was taken from the budget, so that a word such as A&B
    // is found where the XML has A&amp;B.
    out.texts.push_back(unescaped(*text));
  }
  return out;
}

// Every copy of a word in the XFA packets' text: the template's captions
// and the data's values each hold one.
void search_xfa(const cos::Document& document, const cos::Dictionary& catalog, Counter& counter) {
  const XfaTexts xfa = xfa_texts(document, catalog);
  for (const std::string& text : xfa.texts) counter.counts[XfaData] += counter.search.copies_in(text);
  if (!xfa.whole) counter.not_searched.push_back("XFA form data (over 16 MB or unreadable)");
}

// Every text string under value, references followed to a small depth:
// pdfTeX's info dictionary of the imported file nests one level.
void collect_strings(const cos::Document& document, const cos::Object& value, unsigned depth, std::string& out) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(value));
  if (const cos::PdfString* string = resolved->as_string()) {
    out += string->to_text() + "\n";
  } else if (depth >= kMaxInfoStringDepth) {
    return;
  } else if (const cos::Object::Array* items = resolved->as_array()) {
    for (const cos::Object& item : *items) collect_strings(document, item, depth + 1, out);
  } else if (const cos::Dictionary* dict = resolved->as_dict(); dict != nullptr && resolved->as_stream() == nullptr) {
    for (const auto& [key, item] : *dict) collect_strings(document, item, depth + 1, out);
  }
}

// The subtype is compared as stored in the stream's dictionary, without following a reference.
bool is_form_xobject(const cos::Object& object) {
  const cos::Stream* stream = object.as_stream();
  if (stream == nullptr) return false;
  const cos::Object* subtype = stream->dict.get(cn::kSubtype);
  return subtype != nullptr && subtype->is_name(cn::kForm);
}

// Field tooltips (on fields and widgets alike), and the imported file's
// names and information that pdfTeX and other applications leave on form
// XObjects; one walk over what a save would write.
void search_objects(const cos::Document& document, Counter& counter) {
  // Counts the tooltips met, hit or not, so the bound limits the work and not the number of finds.
  std::uint64_t tooltips = 0;
  sd::for_each_live_object(document, [&](cos::ObjectId, const cos::Object& object) {
    const cos::Dictionary* dict = object.as_dict();
    if (dict == nullptr) return;
    if (const cos::Object* tooltip = dict->get(cn::kTU)) {
      if (++tooltips <= kMaxTooltipsSearched) {
        counter.look(Tooltips, text_of(document, *tooltip));
      } else if (tooltips == kMaxTooltipsSearched + 1) {
        counter.not_searched.push_back("field tooltips past the first 100,000");
      }
    }
    if (!is_form_xobject(object)) return;
    std::string texts;
    for (const auto& [key, value] : *dict) {
      if (sd::is_tex_key(key) || base::as_chars(key) == cn::kPieceInfo) collect_strings(document, value, 0, texts);
    }
    counter.look(ImportedFiles, texts);
  });
}

// Takes ASCII punctuation off both ends and leaves it inside: "(O'Brien)," becomes "O'Brien".
// Bytes from 0x80 up are never taken off, as that could cut a UTF-8 sequence apart. A word of
// punctuation alone ends up empty.
std::string_view trimmed_word(std::string_view word) {
  auto punct = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0 && u < 0x80 && !patterns::is_word_char(u);
  };
  while (!word.empty() && punct(word.front())) word.remove_prefix(1);
  while (!word.empty() && punct(word.back())) word.remove_suffix(1);
  return word;
}

}  // namespace

// Makes the word list for find_leftovers from the text that was cut: split at white space,
// trimmed, without repeats, in order of first appearance and in the original spelling.
std::vector<std::string> search_words(std::string_view cut_text) {
  std::vector<std::string> words;
  std::vector<std::u32string> seen;
  std::size_t at = 0;
  while (at < cut_text.size()) {
    const std::size_t start = cut_text.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) break;
    std::size_t end = cut_text.find_first_of(" \t\r\n", start);
    if (end == std::string_view::npos) end = cut_text.size();
    at = end;
    const std::string_view word = trimmed_word(cut_text.substr(start, end - start));
    // Measured in characters, not bytes, and after trimming: "(of)" counts as 2 and is dropped.
    // Such short words would be found inside a great many others.
    if (base::utf8::decode(word).size() < 3) continue;
    // Repeats are recognised in the form the search compares, so two spellings that would find the
    // same places are kept once, in the first spelling.
    std::u32string key = folded(word);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(std::move(key));
    words.emplace_back(word);
  }
  return words;
}

// Runs each search over one shared Counter, then turns the counts into report rows. Without words
// it returns at once and does not walk the document.
Leftovers find_leftovers(const cos::Document& document, std::span<const std::string> words) {
  Leftovers out;
  if (words.empty()) return out;
  const Search search(words);
  Counter counter{search, {}, {}};
  const std::optional<sd::Catalog> catalog = sd::catalog(document);
  if (catalog) {
    search_metadata(document, catalog->dict, counter);
    for (const std::string& title : sd::outline_titles(document, catalog->dict)) counter.look(Bookmarks, title);
    search_names(document, catalog->dict, counter);
    // The open action is not part of the /JavaScript name tree, so it is searched separately and
    // appears as "open" in the report.
    if (const cos::Object* open = catalog->dict.get(cn::kOpenAction)) search_script(document, *open, "open", counter);
    search_xfa(document, catalog->dict, counter);
  } else {
    // The Info dictionary hangs on the trailer and can be read without a catalog. The searches
    // inside the branch above all start from the catalog.
    search_info(document, counter);
  }
  search_annotations(document, counter);
  search_objects(document, counter);
  // Going by index keeps the rows in the order of kPlaces, whatever order the searches ran in;
  // places without a hit are left out.
  for (std::size_t i = 0; i < kPlaces.size(); ++i) {
    if (counter.counts[i] > 0) out.places.push_back({kPlaces[i].first, kPlaces[i].second, counter.counts[i]});
  }
  out.not_searched = std::move(counter.not_searched);
  return out;
}

// Gives back those of the fields whose own name stands in the XFA packets, as the full names
// passed in and in their order.
std::vector<std::string> fields_in_xfa(const cos::Document& document, std::span<const std::string> fields) {
  std::vector<std::string> found;
  const std::optional<sd::Catalog> catalog = sd::catalog(document);
  if (!catalog) return found;
  const std::vector<std::string> texts = xfa_texts(document, catalog->dict).texts;
  for (const std::string& field : fields) {
    // The field's own name, its place among fields of that name left out:
    // form1[0].page1[0].total[0] stands in the template as name="total".
    std::string_view own = field;
    // A name without a dot is used whole; otherwise the part after the last dot is.
    own = own.substr(own.rfind('.') == std::string_view::npos ? 0 : own.rfind('.') + 1);
    own = own.substr(0, own.find('['));
    const std::string attribute = "name=\"" + std::string(own) + "\"";
    // An empty own name never matches, as it would look for name="" and so hit unnamed elements.
    // The quotes on both sides keep "total" from matching name="subtotal" or name="total2".
    const bool named = !own.empty() && std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
      return text.find(attribute) != std::string::npos;
    });
    if (named) found.push_back(field);
  }
  return found;
}

// At most two notes, one for the hits and one for what was not searched. One title and two
// bookmarks give "document title (1), bookmarks (2)", followed by the categories "metadata,
// bookmarks".
std::vector<std::string> leftover_notes(const Leftovers& leftovers) {
  std::vector<std::string> notes;
  if (!leftovers.places.empty()) {
    std::string places;
    std::vector<std::string_view> categories;
    for (const LeftoverPlace& p : leftovers.places) {
      if (!places.empty()) places += ", ";
      places += std::string(p.place) + " (" + std::to_string(p.count) + ")";
      // Several places share a category, so each is named once: hits in title and author both lead
      // to a single "metadata".
      if (std::find(categories.begin(), categories.end(), p.category) == categories.end()) {
        categories.push_back(p.category);
      }
    }
    std::string removers;
    for (std::string_view c : categories) {
      if (!removers.empty()) removers += ", ";
      removers += c;
    }
    notes.push_back("the marked text still appears in: " + places + "; doc_remove_hidden with " + removers +
                    " removes them");
  }
  if (!leftovers.not_searched.empty()) {
    std::string items;
    for (const std::string& item : leftovers.not_searched) {
      if (!items.empty()) items += ", ";
      items += item;
    }
    notes.push_back("not searched for the marked text: " + items);
  }
  return notes;
}

}  // namespace vl::redact

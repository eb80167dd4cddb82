// What changed after a signature, judged on files the tests build: a page's
// annotation list kept in the page or as an object of its own, later
// revisions of password-protected files, rewrites that spell unchanged
// objects differently, and how the verdict is worded. pdfsig and qpdf
// check the files.
#include <gtest/gtest.h>

#include <string>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "pdf/same_value.hpp"
#include "pdf/verify_steps.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"
#include "verify_fixture.hpp"

namespace vl::sign::pdf {
namespace {

namespace names = cos::names;
using test::all;
using test::has;
using test::share;
using Kind = Modification::Kind;

// One page with a note (7) and a text field (8) in its annotation list,
// written into the page or kept as the array object 9.
FileBytes annotated_page(bool indirect) {
  using testkit::obj;
  const std::string content = "BT /F1 12 Tf 72 700 Td (Signed page) Tj ET";
  return testkit::pdf(
      obj(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [8 0 R] >> >>") +
      obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
      obj(3,
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Resources << /Font << /F1 6 0 R "
          ">> >> /Annots " +
              std::string(indirect ? "9 0 R" : "[7 0 R 8 0 R]") + " >>") +
      obj(5, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
      obj(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
      obj(7, "<< /Type /Annot /Subtype /Text /Rect [72 720 92 740] /Contents (note) /P 3 0 R >>") +
      obj(8, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /Rect [72 600 272 620] /P 3 0 R >>") +
      obj(9, "[7 0 R 8 0 R]"));
}

// The first page's object number (a full save numbers objects anew).
std::uint32_t first_page(const cos::Document& d) {
  const auto pages = cos::resolve(d, *d.object(d.root_id()->number)->as_dict(), names::kPages);
  return pages->as_dict()->get_array(names::kKids)->front().as_reference()->number;
}

cos::Object::Array annots_of(const cos::Document& d, std::uint32_t page) {
  const auto list = cos::resolve(d, *d.object(page)->as_dict(), names::kAnnots);
  return list->as_array() ? *list->as_array() : cos::Object::Array{};
}

// The page's annotation list replaced where the page keeps it, as the
// comment tools do.
void set_annots(cos::Document& d, cos::Object::Array list, std::uint32_t page) {
  if (const auto id = d.object(page)->as_dict()->get_reference(names::kAnnots)) {
    d.set_object(id->number, id->generation, cos::Object(std::move(list)));
    return;
  }
  ASSERT_TRUE(d.update_dictionary(page, 0, [&](cos::Dictionary& p) { p.set(names::kAnnots, cos::Object(list)); }).ok());
}

void add_note(cos::Document& d, std::uint32_t page) {
  cos::Dictionary note;
  note.set(names::kType, cos::Object::name(names::kAnnot));
  note.set(names::kSubtype, cos::Object::name("Text"));
  note.set(names::kRect, cos::Object(cos::Object::Array{100, 100, 120, 120}));
  note.set(names::kContents, cos::Object(cos::PdfString::literal("later")));
  cos::Object::Array list = annots_of(d, page);
  list.emplace_back(d.add_object(cos::Object(std::move(note))).value());
  set_annots(d, std::move(list), page);
}

class LaterChanges : public test::VerifyFixture {
 protected:
  // pdfsig's lines on the first signature of the file.
  std::string pdfsig_first(const FileBytes& file) {
    const auto path = dir_ / "checked.pdf";
    testkit::write_file(path, file->to_vec());
    std::vector<std::string> argv{"pdfsig", "-nocert"};
    if (password_) argv.insert(argv.end(), {"-upw", *password_});
    argv.push_back(path.string());
    const std::string out = testkit::run_tool(argv).out;
    const std::size_t at = out.find("Signature #1:");
    return at == std::string::npos ? out : out.substr(at, out.find("Signature #2:") - at);
  }

  bool qpdf_checks(const FileBytes& file) {
    const auto path = dir_ / "checked.pdf";
    testkit::write_file(path, file->to_vec());
    std::vector<std::string> argv{"qpdf", "--check"};
    if (password_) argv.push_back("--password=" + *password_);
    argv.push_back(path.string());
    return testkit::run_tool(argv).ok();
  }
};

// Each later change judged alike whether the page keeps its annotation list
// itself or as an object of its own, for an approval signature and every
// certification level.
TEST_F(LaterChanges, AnnotationListsAreJudgedWhereverThePageKeepsThem) {
  struct Change {
    const char* what;
    std::function<FileBytes(const FileBytes&)> make;
    std::vector<std::string> changes;
    std::vector<int> allowed_levels;  // 0: an approval signature
    bool made_after_level_1 = true;
  };
  const Change changes[] = {
      {"comment added",
       [this](const FileBytes& f) { return update(f, [](cos::Document& d) { add_note(d, 3); }); },
       {"comments"},
       {0, 3}},
      // Signing after a no-changes certification is refused up front.
      {"second signature", [this](const FileBytes& f) { return sign(f); }, {"signature", "metadata"}, {0, 2, 3}, false},
      {"field filled",
       [this](const FileBytes& f) {
         return update(f, [](cos::Document& d) {
           ASSERT_TRUE(d.update_dictionary(8, 0, [](cos::Dictionary& w) {
                          w.set(names::kV, cos::Object(cos::PdfString::literal("Ann")));
                        }).ok());
         });
       },
       {"form fill"},
       {0, 2, 3}},
      {"annotation removed",
       [this](const FileBytes& f) {
         return update(f, [](cos::Document& d) {
           cos::Object::Array list = annots_of(d, 3);
           list.erase(list.begin());
           set_annots(d, std::move(list), 3);
         });
       },
       {"comments"},
       {0, 3}},
  };
  for (const bool indirect : {false, true}) {
    for (const int level : {0, 1, 2, 3}) {
      SignOptions options;
      if (level != 0) options.certification = static_cast<std::uint8_t>(level);
      const FileBytes signed_file = sign(annotated_page(indirect), options);
      for (const Change& c : changes) {
        if (level == 1 && !c.made_after_level_1) continue;
        const std::string what =
            std::string(c.what) + (indirect ? ", indirect list" : ", direct list") + ", level " + std::to_string(level);
        const FileBytes later = c.make(signed_file);
        const auto records = verify(later);
        ASSERT_FALSE(records.empty()) << what;
        const SignatureInfo& r = records[0];
        const bool allowed =
            std::find(c.allowed_levels.begin(), c.allowed_levels.end(), level) != c.allowed_levels.end();
        EXPECT_EQ(r.modification, (Modification{allowed ? Kind::Permitted : Kind::NotPermitted, c.changes}))
            << what << "\n"
            << all(r);
        EXPECT_EQ(r.status, allowed ? SignatureStatus::Valid : SignatureStatus::Invalid) << what;
        EXPECT_EQ(r.revision, 2u) << what;
        // The signed bytes stay intact for pdfsig, which leaves
        // certification levels alone.
        EXPECT_NE(pdfsig_first(later).find("Signature is Valid."), std::string::npos) << what;
        EXPECT_TRUE(qpdf_checks(later)) << what;
      }
    }
  }
}

// Two kinds of change in one update are listed in the categories' order,
// whichever object came first: here the page that gains the comment comes
// before the field that is filled.
TEST_F(LaterChanges, ChangesAreListedInTheCategoriesOrder) {
  struct Case {
    int level;  // 0: an approval signature
    Kind kind;
    std::vector<std::string> changes;
  } cases[] = {
      {0, Kind::Permitted, {"form fill", "comments"}},
      {1, Kind::NotPermitted, {"form fill", "comments"}},
      {2, Kind::NotPermitted, {"comments"}},
      {3, Kind::Permitted, {"form fill", "comments"}},
  };
  for (const bool indirect : {false, true}) {
    for (const Case& c : cases) {
      SignOptions options;
      if (c.level != 0) options.certification = static_cast<std::uint8_t>(c.level);
      const FileBytes later = update(sign(annotated_page(indirect), options), [](cos::Document& d) {
        add_note(d, 3);
        ASSERT_TRUE(d.update_dictionary(8, 0, [](cos::Dictionary& w) {
                       w.set(names::kV, cos::Object(cos::PdfString::literal("Ann")));
                     }).ok());
      });
      const auto records = verify(later);
      ASSERT_FALSE(records.empty());
      const std::string what = "level " + std::to_string(c.level) + (indirect ? ", indirect list" : ", direct list");
      EXPECT_EQ(records[0].modification.kind, c.kind) << what;
      EXPECT_EQ(records[0].modification.changes, c.changes) << what;
    }
  }
}

// An annotation list two pages share and that lists itself is judged once,
// as an annotation list.
TEST_F(LaterChanges, SharedAndSelfListingAnnotationListsAreJudgedOnce) {
  using testkit::obj;
  const FileBytes input = testkit::pdf(
      obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
      obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots 9 0 R >>") +
      obj(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots 9 0 R >>") +
      obj(7, "<< /Type /Annot /Subtype /Text /Rect [72 720 92 740] /Contents (note) >>") + obj(9, "[7 0 R 9 0 R]"));
  const FileBytes later = update(sign(input), [](cos::Document& d) { add_note(d, 4); });
  const auto records = verify(later);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].modification, (Modification{Kind::Permitted, {"comments"}})) << all(records[0]);
  EXPECT_EQ(records[0].status, SignatureStatus::Valid);
}

// A file opened with its user password: the signed revision is read with
// the same key, so the signature covers revision 2 and a note added later
// is a permitted comment, as pdfsig finds with the password.
TEST_F(LaterChanges, EncryptedFilesEarlierRevisionsReadWithTheDocumentsKey) {
  for (const auto method :
       {crypt::EncryptionMethod::Rc4Key128, crypt::EncryptionMethod::Aes128, crypt::EncryptionMethod::Aes256}) {
    const std::string what = "method " + std::to_string(static_cast<int>(method));
    password_.reset();
    cos::Document plain = open(test::one_page());
    crypt::SecurityOptions security;
    security.seed.fill(3);
    security.user_password = "u";
    security.owner_password = "o";
    security.permissions = 0xFFFFFFFC;
    security.method = method;
    ASSERT_TRUE(plain.set_security(security).ok()) << what;
    const FileBytes encrypted = share(plain.save(cos::SaveOptions::defaults()).value().bytes);
    password_ = "u";
    const FileBytes signed_file = sign(encrypted);
    const FileBytes later = update(signed_file, [](cos::Document& d) { add_note(d, first_page(d)); });
    const auto records = verify(later);
    ASSERT_EQ(records.size(), 1u) << what;
    const SignatureInfo& r = records[0];
    EXPECT_EQ(r.revision, 2u) << what;
    EXPECT_EQ(r.modification, (Modification{Kind::Permitted, {"comments"}})) << what << "\n" << all(r);
    EXPECT_EQ(r.status, SignatureStatus::Valid) << what;
    EXPECT_NE(pdfsig_first(later).find("Signature is Valid."), std::string::npos) << what;
    EXPECT_TRUE(qpdf_checks(later)) << what;
  }
}

// A later revision that writes unchanged objects again in another spelling
// (keys in reverse order, whole numbers as reals, a string in hexadecimal)
// changes nothing, even after a no-changes certification.
TEST_F(LaterChanges, RewritesInAnotherSpellingChangeNothing) {
  SignOptions options;
  options.certification = 1;
  const FileBytes signed_file = sign(annotated_page(false), options);
  const auto respelt = [](const cos::Object& o) {
    cos::Dictionary out;
    const auto& entries = o.as_dict()->iter();
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      cos::Object value = e->second;
      if (const auto* list = value.as_array()) {
        cos::Object::Array reals;
        for (const cos::Object& x : *list) reals.emplace_back(x.as_f64() ? cos::Object(*x.as_f64()) : x);
        value = cos::Object(std::move(reals));
      } else if (const auto* s = value.as_string()) {
        value = cos::Object(cos::PdfString{s->bytes, !s->hex});
      }
      out.set(e->first, std::move(value));
    }
    return cos::Object(std::move(out));
  };
  const FileBytes later = update(signed_file, [&](cos::Document& d) {
    for (const std::uint32_t n : {3u, 6u, 7u}) d.set_object(n, 0, respelt(*d.object(n)));
  });
  const auto records = verify(later);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0].modification, (Modification{Kind::Permitted, {}})) << all(records[0]);
  EXPECT_EQ(records[0].status, SignatureStatus::Valid);
  EXPECT_TRUE(has(records[0],
                  "The file has grown since this signature was applied, but the bytes after the signed "
                  "part change nothing."))
      << all(records[0]);
}

// Bytes after the signed revision that are no revision change nothing, and
// the verdict says so instead of listing nothing.
TEST_F(LaterChanges, BytesThatAreNoRevisionChangeNothing) {
  const FileBytes signed_file = sign(test::one_page());
  base::ByteVec junk = signed_file->to_vec();
  for (char c : std::string("% a stray line\njunk 1 2\n")) junk.push_back(static_cast<std::uint8_t>(c));
  const auto records = verify(share(junk));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, SignatureStatus::Valid);
  EXPECT_TRUE(has(records[0],
                  "The file has grown since this signature was applied, but the bytes after the signed "
                  "part change nothing."))
      << all(records[0]);
}

TEST(ChangesMessage, EmptyListsAreNotPrinted) {
  const struct {
    Modification m;
    const char* noun;
    const char* message;
  } cases[] = {
      {{Kind::Unchanged, {}}, "signature", "This document has not been modified since this signature was applied."},
      {{Kind::Permitted, {}},
       "signature",
       "The file has grown since this signature was applied, but the bytes after the signed part change nothing."},
      {{Kind::Permitted, {"comments"}},
       "timestamp",
       "The document has been modified since this timestamp was applied, but the changes are permitted (comments)."},
      {{Kind::Permitted, {"signature", "metadata"}},
       "signature",
       "The document has been modified since this signature was applied, but the changes are permitted (signature, "
       "metadata)."},
      {{Kind::NotPermitted, {}},
       "signature",
       "The document has been altered since this signature was applied in ways it does not permit."},
      {{Kind::NotPermitted, {"links"}},
       "signature",
       "The document has been altered since this signature was applied in ways it does not permit (links)."},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::changes_message(c.m, c.noun), c.message);
}

cos::Object nested(std::size_t depth, cos::Object inner) {
  for (std::size_t i = 0; i < depth; ++i) inner = cos::Object(cos::Object::Array{std::move(inner)});
  return inner;
}

cos::Object dict(std::initializer_list<std::pair<cos::KeyView, cos::Object>> entries) {
  return cos::Object(cos::Dictionary::from_iter(entries));
}

TEST(SameValue, ComparesWhatValuesMeanWithinBounds) {
  using cos::Object;
  const auto str = [](std::string_view s, bool hex) { return Object(cos::PdfString{base::to_vec(s), hex}); };
  const struct {
    const char* what;
    Object a, b;
    bool same;
  } cases[] = {
      {"integer and real", Object(1), Object(1.0), true},
      {"other numbers", Object(1), Object(1.5), false},
      {"literal and hex", str("ab", false), str("ab", true), true},
      {"other bytes", str("ab", false), str("ac", false), false},
      {"string and name", str("ab", false), Object::name("ab"), false},
      {"keys reordered", dict({{"A", Object(1)}, {"B", Object(2)}}), dict({{"B", Object(2.0)}, {"A", Object(1)}}),
       true},
      {"a key more", dict({{"A", Object(1)}}), dict({{"A", Object(1)}, {"B", Object(2)}}), false},
      {"other value", dict({{"A", Object(1)}, {"B", Object(2)}}), dict({{"B", Object(3)}, {"A", Object(1)}}), false},
      {"arrays in order", Object(Object::Array{1, 2}), Object(Object::Array{2, 1}), false},
      {"references by id", Object(cos::ObjectId{4, 0}), Object(cos::ObjectId{4, 1}), false},
      {"nested within the cap", nested(detail::kMaxCompareDepth, Object(1)),
       nested(detail::kMaxCompareDepth, Object(1.0)), true},
      {"nested past the cap", nested(detail::kMaxCompareDepth + 1, Object(1)),
       nested(detail::kMaxCompareDepth + 1, Object(1)), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detail::same_value(c.a, c.b), c.same) << c.what;
    EXPECT_EQ(detail::same_value(c.b, c.a), c.same) << c.what;
  }
}

// A linearised file's first-page cross-reference section and its main one
// are one revision: signed once, the file has two revisions and the
// signature covers the second, the whole file as pdfsig reads it; a note
// added later makes a third revision that the signature does not cover.
TEST_F(LaterChanges, ALinearisedFilesFirstPageSectionIsNoRevisionOfItsOwn) {
  const auto plain = dir_ / "plain.pdf";
  const auto linear = dir_ / "linear.pdf";
  testkit::write_file(plain, test::one_page()->to_vec());
  const auto linearized =
      testkit::run_tool({"qpdf", "--warning-exit-0", "--linearize", plain.string(), linear.string()});
  ASSERT_TRUE(linearized.ok()) << linearized.err;
  const FileBytes linearised = share(testkit::read_file(linear));
  ASSERT_EQ(test::load(linearised).revision_ends().size(), 1u);
  const FileBytes signed_file = sign(linearised);
  ASSERT_EQ(test::load(signed_file).revision_ends().size(), 2u);
  auto records = verify(signed_file);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].revision, 2u) << all(records[0]);
  EXPECT_EQ(records[0].signed_length, signed_file->size());
  EXPECT_EQ(records[0].status, SignatureStatus::Valid) << all(records[0]);
  EXPECT_NE(pdfsig_first(signed_file).find("Total document signed"), std::string::npos) << pdfsig_first(signed_file);

  const FileBytes later = update(signed_file, [](cos::Document& d) { add_note(d, first_page(d)); });
  ASSERT_EQ(test::load(later).revision_ends().size(), 3u);
  records = verify(later);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].revision, 2u) << all(records[0]);
  EXPECT_NE(pdfsig_first(later).find("Not total document signed"), std::string::npos) << pdfsig_first(later);
  EXPECT_TRUE(qpdf_checks(later));
}

}  // namespace
}  // namespace vl::sign::pdf

/*
 * Checks which fields the signature listing returns, in what order and with which flags. One
 * hand-built document puts signed, unsigned, inherited and looping fields into a single form, and
 * the first test compares the listing with it entry by entry. The corpus test instead counts the
 * signed fields in real files and takes pdfsig's output as the expected number.
 */
#include "sign/signature_field.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::sign {
namespace {

namespace names = cos::names;

cos::Object ref(cos::ObjectId id) { return cos::Object(id); }

// Without a type the dictionary gets no /FT at all, so whether the field counts as a signature
// field depends on what it inherits.
cos::Dictionary field(std::string_view title, std::optional<std::string_view> type = std::nullopt) {
  cos::Dictionary d;
  d.set(names::kT, cos::Object::from_string(cos::PdfString::literal(title)));
  if (type) d.set(names::kFT, cos::Object::name(*type));
  return d;
}

cos::Object signature_value(std::string_view type) {
  cos::Dictionary v;
  v.set(names::kType, cos::Object::name(type));
  // The explicit length 2 keeps the second byte: built from the bare literal, the view would end
  // at the zero. The two bytes are an empty DER SEQUENCE, a placeholder rather than a real
  // signature.
  v.set(names::kContents, cos::Object::from_string(cos::PdfString::literal(std::string_view("\x30\x00", 2))));
  return cos::Object::from_dictionary(std::move(v));
}

// A form with: a signed field, an unsigned one, a text field, a parent
// whose /FT its kid inherits, a document timestamp, and a kid that points
// back at its parent.
cos::Document form_document() {
  cos::Document doc = cos::Document::new_document();
  auto add = [&](cos::Dictionary d) { return doc.add_object(cos::Object::from_dictionary(std::move(d))).value(); };

  cos::Dictionary signed_field = field("Approval", "Sig");
  signed_field.set(names::kV, signature_value("Sig"));
  const cos::ObjectId approval = add(std::move(signed_field));
  const cos::ObjectId empty = add(field("Later", "Sig"));
  cos::Dictionary text = field("Name", "Tx");
  text.set(names::kV, cos::Object::from_string(cos::PdfString::literal(std::string_view("Ada"))));
  const cos::ObjectId name = add(std::move(text));

  // Parent and kids refer to each other, so the parent is added first just to get an id. Its
  // object is replaced further down, once the ids of both kids are known.
  const cos::ObjectId parent = add(field("Group", "Sig"));
  cos::Dictionary stamp = field("Stamp");
  stamp.set(names::kV, signature_value("DocTimeStamp"));
  stamp.set(names::kParent, ref(parent));
  const cos::ObjectId kid = add(std::move(stamp));
  // This field has neither /FT nor /V of its own, and its /Kids leads back to the parent: Group,
  // Loop, Group and so on. A walk that didn't remember visited objects would never end.
  cos::Dictionary loop = field("Loop");
  loop.set(names::kKids, cos::Object(cos::Object::Array{ref(parent)}));
  const cos::ObjectId looping = add(std::move(loop));
  cos::Dictionary group = field("Group", "Sig");
  group.set(names::kKids, cos::Object(cos::Object::Array{ref(kid), ref(looping)}));
  // Stored under the number and generation handed out earlier, so the references already made to
  // the parent now reach the version with /Kids.
  doc.set_object(parent.number, parent.generation, cos::Object::from_dictionary(std::move(group)));

  cos::Dictionary form;
  // The two kids are left out of /Fields, so they can be reached only through their parent.
  form.set(names::kFields, cos::Object(cos::Object::Array{ref(approval), ref(empty), ref(name), ref(parent)}));
  const cos::ObjectId form_id = add(std::move(form));
  EXPECT_TRUE(doc.update_dictionary(doc.root_id()->number, 0,
                                    [&](cos::Dictionary& catalog) { catalog.set(names::kAcroForm, ref(form_id)); })
                  .ok());
  return doc;
}

TEST(SignatureFields, ListsTerminalSignatureFieldsInTreeOrder) {
  const cos::Document doc = form_document();
  const std::vector<SignatureField> fields = list_signature_fields(doc);
  // Five of the listed or nested fields aside from Later and Approval can't all count: the text
  // field has the wrong type, Group only holds kids, and Loop adds nothing. Approval, Later and
  // Group.Stamp remain. The assertion also guards the indexing below.
  ASSERT_EQ(fields.size(), 3u);
  // Signed with a signature dictionary.
  EXPECT_EQ(fields[0].name, "Approval");
  EXPECT_TRUE(fields[0].is_signed);
  EXPECT_FALSE(fields[0].is_timestamp);
  // A field waiting for its signature.
  EXPECT_EQ(fields[1].name, "Later");
  EXPECT_FALSE(fields[1].is_signed);
  // /FT inherited from the parent; the looping kid is walked once and has
  // no signature.
  EXPECT_EQ(fields[2].name, "Group.Stamp");
  EXPECT_TRUE(fields[2].is_timestamp);
  EXPECT_TRUE(has_signature(fields));
}

TEST(SignatureFields, DocumentWithoutFormHasNone) {
  const cos::Document doc = cos::Document::new_document();
  EXPECT_TRUE(list_signature_fields(doc).empty());
  EXPECT_FALSE(has_signature({}));
}

// Every corpus file with a form: the signed fields we list are the
// signatures pdfsig reports.
TEST(SignatureFieldsCorpus, SignedCountMatchesPdfsig) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdfsig")) GTEST_SKIP() << "pdfsig is not installed";
  // Counts the files really compared, so that the test can't pass merely because files were
  // skipped or failed to load.
  std::size_t checked = 0;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (!file.has_kind("signed") && !file.has_kind("forms")) continue;
    const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path));
    auto doc = cos::Document::load_with_password(bytes, file.user_password);
    if (!doc.ok()) continue;
    std::vector<std::string> argv{"pdfsig"};
    if (file.user_password) argv.insert(argv.end(), {"-upw", *file.user_password});
    argv.push_back(file.path.string());
    const testkit::ProcessResult peer = testkit::run_tool(argv);
    std::size_t expected = 0;
    // Each search resumes one character after the previous hit, so every heading is counted once
    // and the loop ends at npos.
    for (std::size_t at = peer.out.find("Signature #"); at != std::string::npos;
         at = peer.out.find("Signature #", at + 1)) {
      ++expected;
    }
    std::size_t listed = 0;
    for (const SignatureField& f : list_signature_fields(*doc)) listed += f.is_signed ? 1 : 0;
    EXPECT_EQ(listed, expected) << file.name;
    ++checked;
  }
  EXPECT_GE(checked, 15u);
}

}  // namespace
}  // namespace vl::sign

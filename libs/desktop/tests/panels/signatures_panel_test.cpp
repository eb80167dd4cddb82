// The Signatures tab and the Certificate Viewer: the rules of the list and
// of the certificate texts as tables, then both in the application on the
// corpus's signed files, with pdfsig and openssl as the oracles of the
// signer's certificate.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_window_fixture.hpp"
#include "desktop/models/certificate_texts.hpp"
#include "desktop/requests/certificates.hpp"
#include "dialogs/certificate_viewer/certificate_rows.hpp"
#include "dialogs/certificate_viewer/certificate_viewer_dialog.hpp"
#include "panels/signatures/signature_list.hpp"
#include "sign/self_signed.hpp"
#include "support/open_save.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using sign::pdf::SignatureInfo;
using sign::pdf::SignatureStatus;
using sign::x509::Certificate;

// Each call makes a new P-256 key, so two certificates differ even under one name. The name goes
// in as the common name with the other name parts left empty. A failure is noted with EXPECT
// because ASSERT cannot be used in a function that returns a value.
Certificate self_signed(std::string_view name) {
  auto key = sign::keys::generate_p256();
  EXPECT_TRUE(key.ok());
  // The serial number and start time are the same in each certificate made here, so tests that
  // tell signer, root and other apart rest on the name and the key.
  const base::ByteVec serial{0x01, 0x23};
  auto certificate = sign::x509::create_self_signed(sign::x509::Name::build(name, "", "", "", ""), key.value(),
                                                    sign::der::Time::from_unix(1'700'000'000), 5, serial);
  EXPECT_TRUE(certificate.ok());
  return std::move(certificate).value();
}

// Counts the hex pairs in a space-separated text: n pairs take 3n - 1 characters, so "0A FF" has 5
// and (5 + 1) / 3 gives 2.
std::size_t pairs(const std::string& text) { return text.empty() ? 0 : (text.size() + 1) / 3; }

TEST(CertificateTexts, HexPairsAndKeyUsageNames) {
  const struct {
    base::ByteVec bytes;
    std::string text;
  } hex[] = {{{}, ""}, {{0x00}, "00"}, {{0x0A, 0xFF}, "0A FF"}, {{0x10, 0xab, 0x01}, "10 AB 01"}};
  for (const auto& row : hex) EXPECT_EQ(certificates::hex_bytes(row.bytes), row.text);

  // Names are listed from the lowest bit up: 0b100001 sets bits 0 and 5, the first and sixth
  // names. Bits above the ninth have no name, so 1 << 12 alone reads "None" just as 0 does, and
  // 0xFE00 adds nothing to the nine names of 0x1FF.
  const struct {
    std::uint16_t bits;
    std::string names;
  } usages[] = {{0b100001, "Digital Signature, Certificate Signing"},
                {0, "None"},
                {1 << 12, "None"},
                {0b110, "Non-Repudiation, Key Encipherment"},
                {0x1FF | 0xFE00,
                 "Digital Signature, Non-Repudiation, Key Encipherment, Data Encipherment, Key Agreement, "
                 "Certificate Signing, CRL Signing, Encipher Only, Decipher Only"}};
  for (const auto& row : usages) EXPECT_EQ(certificates::key_usage_names(row.bits), row.names) << row.bits;
}

// The proposed name is text from a document: it never climbs out of the
// folder or carries control characters.
TEST(CertificateTexts, ExportNamesAreOneSafeFileName) {
  // Slashes and control characters become one underscore apiece while dots stay, so "../../.ssh/x"
  // keeps its dots but has no folder left in it. A name of blanks alone falls back to
  // "certificate".
  const struct {
    std::string common_name;
    std::string file;
  } cases[] = {{"Ann Lee", "Ann Lee.cer"},
               {"../../.ssh/x", ".._.._.ssh_x.cer"},
               {"a\nb\x01", "a_b_.cer"},
               {"   ", "certificate.cer"}};
  for (const auto& row : cases) {
    Certificate certificate = self_signed(row.common_name);
    const std::string name = certificates::export_name(certificate);
    EXPECT_EQ(name, row.file) << row.common_name;
    // A name with a folder part would come back shorter from filename(), so equality shows that it
    // is a single path component.
    EXPECT_EQ(fs::path(name).filename().string(), name) << row.common_name;
  }
}

TEST(CertificateTexts, TrustIsDirectThroughTheChainOrNone) {
  // None of these issued another, as each is self-signed. ThroughChain below therefore follows
  // from root being in the chain handed in, not from an issuer link between the two.
  const Certificate signer = self_signed("Signer"), root = self_signed("Root"), other = self_signed("Other");
  const std::vector<Certificate> chain{signer, root};
  // The signer is itself in the chain, yet a list that holds it must give Direct: its own entry
  // counts before the chain is considered.
  EXPECT_EQ(certificates::trust_of(signer, chain, {signer}), certificates::Trust::Direct);
  EXPECT_EQ(certificates::trust_of(signer, chain, {root}), certificates::Trust::ThroughChain);
  EXPECT_EQ(certificates::trust_of(signer, chain, {other}), certificates::Trust::None);
  EXPECT_EQ(certificates::trust_of(signer, chain, {}), certificates::Trust::None);
}

TEST(CertificateRows, DigestsAreTwentyAndThirtyTwoPairsAndUsageNamesItsAbsence) {
  Certificate certificate = self_signed("Ann Lee");
  const std::vector<certificate_rows::Row> details = certificate_rows::details(certificate);
  // The rows are checked by position from here on, so the count must hold first, and a row added
  // in the middle of the details shifts the indexes below.
  ASSERT_EQ(details.size(), 12u);
  EXPECT_EQ(details[0].value, "3");
  EXPECT_EQ(details[9].value, "Yes") << "self-signed";
  EXPECT_EQ(details[10].label, "SHA-1 digest");
  // SHA-1 gives 20 bytes and SHA-256 gives 32, one pair for each byte; a shortened digest would
  // fail here.
  EXPECT_EQ(pairs(details[10].value), 20u);
  EXPECT_EQ(details[11].label, "SHA-256 digest");
  EXPECT_EQ(pairs(details[11].value), 32u);
  const std::string& digest = details[11].value;
  EXPECT_TRUE(std::all_of(digest.begin(), digest.end(), [](char c) {
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  })) << digest;

  // A missing key usage and one with no bits set are different things. Without the extension
  // nothing is restricted, so the summary says "Any" and the details "Not present"; a value of 0
  // is present and allows nothing, so it reads "None".
  certificate.key_usage.reset();
  EXPECT_EQ(certificate_rows::summary(certificate)[4].value, "Any");
  EXPECT_EQ(certificate_rows::details(certificate)[8].value, "Not present");
  certificate.key_usage = 0;
  EXPECT_EQ(certificate_rows::summary(certificate)[4].value, "None");
}

// Builds a list entry without signer or certificate. The status defaults to Valid even for an
// unsigned field, so tests can see which texts look at is_signed and which at the status alone.
SignatureInfo entry(std::string field, bool is_signed, std::uint64_t revision,
                    SignatureStatus status = SignatureStatus::Valid) {
  SignatureInfo info;
  info.field_name = std::move(field);
  info.is_signed = is_signed;
  info.revision = revision;
  info.status = status;
  return info;
}

TEST(SignatureList, SignedFirstInRevisionOrderWithTheirHeadingsAndIcons) {
  std::vector<SignatureInfo> infos{entry("B", false, 0), entry("Two", true, 2, SignatureStatus::Invalid),
                                   entry("One", true, 1, SignatureStatus::Unknown), entry("A", false, 0)};
  infos[1].signer = "Ann Lee";
  infos[1].docmdp_permission = 2;
  // The result holds indexes into infos, not entries: One (revision 1) is at 2 and Two (revision
  // 2) at 1. The unsigned fields follow in the document's order, B before A, and are not sorted by
  // name.
  EXPECT_EQ(signature_list::display_order(infos), (std::vector<std::size_t>{2, 1, 0, 3}));
  // The entry at 2 has no signer name, so the heading falls back to "an unknown signer". A DocMDP
  // permission is what turns "Signed by" into "Certified by" for the entry at 1.
  EXPECT_EQ(signature_list::heading(infos[2]), "Rev. 1: Signed by an unknown signer");
  EXPECT_EQ(signature_list::heading(infos[1]), "Rev. 2: Certified by Ann Lee");
  EXPECT_EQ(signature_list::heading(infos[0]), "Unsigned signature field: B");

  // The first row is unsigned but has status Valid: its icon comes from is_signed, while its
  // validity heading still follows the status.
  const struct {
    SignatureInfo info;
    std::string_view icon;
    theme::Colour colour;
    std::string_view details;
  } icons[] = {
      {entry("u", false, 0), "pen-line", {128, 128, 128, 255}, "Signature is valid:"},
      {entry("v", true, 1), "circle-check", {45, 157, 120, 255}, "Signature is valid:"},
      {entry("p", true, 1, SignatureStatus::Unknown),
       "triangle-alert",
       {230, 134, 25, 255},
       "Signature validity is UNKNOWN:"},
      {entry("x", true, 1, SignatureStatus::Invalid), "circle-x", {215, 55, 63, 255}, "Signature is INVALID:"}};
  for (const auto& row : icons) {
    EXPECT_EQ(signature_list::status_icon(row.info).icon, row.icon);
    EXPECT_EQ(signature_list::status_icon(row.info).colour, row.colour);
    EXPECT_EQ(signature_list::validity_heading(row.info), row.details);
  }
  // The suffix goes before the extension, and a name without one gains ".pdf".
  EXPECT_EQ(signature_list::signed_version_name("report.pdf"), "report (signed version).pdf");
  EXPECT_EQ(signature_list::signed_version_name("scan"), "scan (signed version).pdf");
}

// Only a signature of unknown validity offers trust: the last certificate
// it carries, else the signer's; the viewer's chain leaves the signer's
// copy among the carried ones out.
TEST(SignatureList, TrustCandidateAndViewerChain) {
  const Certificate signer = self_signed("Signer"), middle = self_signed("Middle"), root = self_signed("Root");
  SignatureInfo info = entry("S", true, 1, SignatureStatus::Unknown);
  EXPECT_FALSE(signature_list::trust_candidate(info));
  EXPECT_TRUE(signature_list::viewer_chain(info).empty());
  // With no carried chain the signer's own certificate is the candidate; once a chain is there,
  // its last entry takes over.
  info.certificate = signer;
  EXPECT_EQ(signature_list::trust_candidate(info), signer);
  info.chain = {signer, middle, root};
  EXPECT_EQ(signature_list::trust_candidate(info), root);
  // The signer is put in front of the carried certificates. Were its copy among them kept, the
  // viewer would list signer, signer, middle, root.
  EXPECT_EQ(signature_list::viewer_chain(info), (std::vector<Certificate>{signer, middle, root}));
  for (const SignatureStatus status : {SignatureStatus::Valid, SignatureStatus::Invalid}) {
    info.status = status;
    EXPECT_FALSE(signature_list::trust_candidate(info));
  }
}

class SignaturesPanelTest : public test::AppWindowFixture {
 protected:
  // False means the file is missing or no view came up, which callers turn into a skip or a
  // failure. The Signatures tab is chosen here, and settle() draws it before the tree is searched.
  bool open(std::string_view name) {
    const fs::path file = fs::path(VL_CORPUS_DIR) / name;
    if (!fs::exists(file)) return false;
    test::open_file(app_, file.string());
    if (!app_.active_view()) return false;
    app_.ctx().settings().docking.right_panel = RightPanel::Signatures;
    settle();
    return true;
  }
  // Presses a button through the accessibility tree, so no coordinates are needed. The ASSERT
  // leaves this helper but not the calling test, which runs on after the failure is recorded.
  void click(const std::string& label) {
    const auto found = enabled_widget(app_.tree(), "Button", label);
    ASSERT_TRUE(found) << label << " among " << headings();
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *found}});
  }
  // The rows' headings, top to bottom.
  std::vector<std::string> heading_list() {
    std::vector<std::pair<float, std::string>> rows;
    for (const auto& [id, node] : app_.tree().nodes) {
      // Matches signature rows by their wording, so unsigned fields and "Certified by" headings
      // are left out of this list.
      if (node.role == "Button" && node.label && node.label->find(": Signed by ") != std::string::npos) {
        rows.emplace_back((*node.rect)[1], *node.label);
      }
    }
    // Pairs compare by their first member, so this sorts by the top edge of the row and falls back
    // to the label for equal edges.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> shown;
    for (auto& row : rows) shown.push_back(std::move(row.second));
    return shown;
  }
  // Used in failure messages: joins the labels that contain the part, bracketed so that
  // neighbouring ones stay apart.
  std::string labels_with(const std::string& part) {
    std::string joined;
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.label && node.label->find(part) != std::string::npos) joined += "[" + *node.label + "]";
    }
    return joined;
  }
  std::string headings() {
    std::string joined;
    for (const std::string& heading : heading_list()) joined += "[" + heading + "]";
    return joined;
  }
  const CertificateViewerDialog& viewer() { return app_.unit<CertificateViewerDialog>(); }
  testkit::ScratchDir folder_;
};

// The signer's SHA-256 as openssl reads it from the signature pdfsig dumps.
std::string openssl_sha256(const fs::path& pdf, const fs::path& folder) {
  // The copy has a fixed name because the dump is named after its input: signed.pdf gives
  // signed.pdf.sig0, the first signature.
  const fs::path copy = folder / "signed.pdf";
  fs::copy_file(pdf, copy, fs::copy_options::overwrite_existing);
  // pdfsig writes the dump into the folder it runs in.
  const auto dumped = testkit::run_tool({"env", "-C", folder.string(), "pdfsig", "-dump", copy.string()});
  const fs::path dump = folder / "signed.pdf.sig0";
  // The tool's report is returned in place of a digest. It matches no label in the viewer, so the
  // test fails and prints the reason.
  if (!fs::exists(dump)) return "pdfsig: " + dumped.describe();
  // The dump is a DER PKCS #7 block. Its certificates are written out as PEM first, since the x509
  // command below reads a single certificate, the first in its input.
  const auto certs = testkit::run_tool({"openssl", "pkcs7", "-inform", "DER", "-print_certs", "-in", dump.string()});
  const fs::path pem = folder / "certs.pem";
  std::ofstream(pem) << certs.out;
  const auto fingerprint =
      testkit::run_tool({"openssl", "x509", "-in", pem.string(), "-noout", "-fingerprint", "-sha256"});
  // Turns "...Fingerprint=AA:BB" and its line end into "AA BB", the form the viewer shows. Without
  // an equals sign find() gives npos, and npos + 1 wraps to 0, so the whole output is kept for the
  // failure message.
  std::string text = fingerprint.out.substr(fingerprint.out.find('=') + 1);
  text.erase(text.find_last_not_of("\r\n") + 1);
  std::replace(text.begin(), text.end(), ':', ' ');
  return text;
}

TEST_F(SignaturesPanelTest, ListsTheSignatureAndTheViewerShowsTheSignersDigest) {
  if (!testkit::tool_available("pdfsig") || !testkit::tool_available("openssl")) GTEST_SKIP() << "no pdfsig/openssl";
  if (!open("pdfjs__signed_verified.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  // Its byte range is broken, so no revision is signed: the field names it.
  const std::string heading = "Signature1: Signed by test-pdf-signer";
  // Asserted here although click() looks the button up again, because a failure inside click()
  // would not stop the test.
  ASSERT_TRUE(enabled_widget(app_.tree(), "Button", heading)) << "pdfsig: CN=test-pdf-signer; " << headings();
  click(heading);
  // pdfsig: "Signing Time: May 09 2026 00:00:00".
  EXPECT_TRUE(std::any_of(app_.tree().nodes.begin(), app_.tree().nodes.end(), [](const auto& node) {
    // rfind() with position 0 tests for a prefix, so whatever follows the seconds in the label is
    // left open.
    return node.second.label && node.second.label->rfind("Signing time: 2026.05.09 00:00:00", 0) == 0;
  }));
  click("Show certificate\u2026");
  ASSERT_EQ(app_.ctx().dialogs().current(), Dialog{DialogKind::CertificateViewer});
  click("Details");
  EXPECT_EQ(viewer().tab(), CertificateTab::Details);
  const std::string digest = openssl_sha256(fs::path(VL_CORPUS_DIR) / "pdfjs__signed_verified.pdf", folder_.path());
  EXPECT_TRUE(shows_label(app_.tree(), digest)) << digest << " not among " << labels_with(digest.substr(0, 5));

  // Exported under its common name, as PEM that openssl reads back.
  click("Export\u2026");
  // The proposed name is read while the save request is still waiting. The answer then picks
  // another name in the scratch folder, so the proposal and the written file are checked apart.
  EXPECT_EQ(fs::path(test::save_request_path(app_)).filename(), "test-pdf-signer.cer");
  test::answer_choice<SaveChoice>(app_, folder_ / "exported.cer");
  settle();
  const auto read =
      testkit::run_tool({"openssl", "x509", "-in", (folder_ / "exported.cer").string(), "-noout", "-subject"});
  EXPECT_TRUE(read.exited_with(0)) << read.describe();
  EXPECT_NE(read.out.find("test-pdf-signer"), std::string::npos) << read.out;

  click("Trust");
  EXPECT_TRUE(
      shows_label(app_.tree(), "This certificate is not trusted. Signatures made with it show an unknown identity."));
  // The certificate goes into the engine's list, which held nothing that made it trusted before.
  // The open viewer must follow at once: the text changes to direct trust and the button goes
  // away.
  click("Add to Trusted Certificates");
  ASSERT_TRUE(app_.engine().trusted_certificates());
  EXPECT_EQ(app_.engine().trusted_certificates()->size(), 1u);
  EXPECT_TRUE(shows_label(app_.tree(), "This certificate is in your list of trusted certificates."));
  EXPECT_FALSE(enabled_widget(app_.tree(), "Button", "Add to Trusted Certificates"));
}

// Both signatures listed; what the first covers is no PDF of its own, and
// says so. The whole of a file one signature covers opens as a tab of its
// own with those bytes.
TEST_F(SignaturesPanelTest, BothSignaturesAreListedAndTheSignedVersionOpens) {
  if (!open("pdfium__two_signatures.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const engine::Document* document = app_.engine().document(app_.active_view()->id);
  ASSERT_TRUE(document && document->signatures());
  ASSERT_EQ(document->signatures()->size(), 2u);
  // Neither byte range reads, so no revision is known: their fields tell
  // them apart, listed in the document's order.
  EXPECT_EQ(heading_list(), (std::vector<std::string>{"Signature1: Signed by an unknown signer",
                                                      "Signature2: Signed by an unknown signer"}));
  click("Signature1: Signed by an unknown signer");
  click("View signed version");
  // A signed version that cannot be opened adds no tab; the reason arrives as a notice instead.
  EXPECT_EQ(app_.documents().size(), 1u);
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text.rfind("Couldn't open the signed version: ", 0), 0u) << app_.notice()->text;

  ASSERT_TRUE(open("pdfjs__signed_verified.pdf"));
  // Taken before the click, because afterwards the active view is the signed version and no longer
  // the file it came from.
  const engine::FileBytes original = app_.engine().document(app_.active_view()->id)->source_bytes();
  click("Signature1: Signed by test-pdf-signer");
  click("View signed version");
  // Three tabs: the file with two signatures, the second file, and that file's signed version.
  ASSERT_EQ(app_.documents().size(), 3u) << (app_.notice() ? app_.notice()->text : "no notice");
  const engine::Document* opened = app_.engine().document(app_.active_view()->id);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->name(), "pdfjs__signed_verified (signed version).pdf");
  EXPECT_FALSE(opened->path()) << "no file of its own";
  // pdfsig: "Signed Ranges: [0 - 644], [8836 - 10252]".
  const engine::FileBytes& prefix = opened->source_bytes();
  // The length is the end of the last signed range. The signed version is the start of the file up
  // to there, including the unsigned gap from 644 to 8836 that holds the signature itself.
  ASSERT_EQ(prefix->size(), 10252u);
  EXPECT_TRUE(std::equal(prefix->begin(), prefix->end(), original->begin()));
}

// Each chain row is indented 12 points more than the one above it; a row
// chosen keeps the tab, and a certificate the list holds is trusted as
// itself, with no button to add it again.
TEST_F(SignaturesPanelTest, TheViewersChainIsIndentedByPlaceAndKeepsTheTab) {
  // The file is there to give the requests a document id; the certificates shown are made below
  // and have nothing to do with its signatures.
  if (!open("pdfium__two_signatures.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const Certificate signer = self_signed("Leaf Signer"), middle = self_signed("Middle CA"),
                    root = self_signed("Root CA");
  // Each row's left edge from the dialog's heading, which is where the
  // chain column starts.
  const auto lefts = [this](const std::vector<std::string>& names) {
    float heading = 0;
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.label == "Certificate Viewer" && node.rect) heading = (*node.rect)[0];
    }
    // Edges come back in the order of the names asked for, whatever the tree's order. A missing
    // row makes the result shorter, which is why callers assert the size before indexing.
    std::vector<float> found;
    for (const std::string& name : names) {
      for (const auto& [id, node] : app_.tree().nodes) {
        if (node.role == "ListItem" && node.label == name) found.push_back((*node.rect)[0] - heading);
      }
    }
    return found;
  };
  const engine::DocumentId id = app_.active_view()->id;
  app_.ctx().requests().ask(app_.ctx(), ShowCertificates{id, {signer}});
  settle();
  ASSERT_EQ(app_.ctx().dialogs().current(), Dialog{DialogKind::CertificateViewer});
  const std::vector<float> one = lefts({"Leaf Signer"});
  ASSERT_EQ(one.size(), 1u);

  // Asked while the viewer is still open from the first request: the new chain must replace the
  // single row.
  app_.ctx().requests().ask(app_.ctx(), ShowCertificates{id, {signer, middle, root}});
  settle();
  const std::vector<float> three = lefts({"Leaf Signer", "Middle CA", "Root CA"});
  ASSERT_EQ(three.size(), 3u);
  EXPECT_NEAR(one[0], 0.0f, 0.5f) << "a single row has no indent";
  EXPECT_NEAR(three[0], 0.0f, 0.5f) << "the first row has no indent";
  // The step is measured between the first two rows and then used for the third, which should sit
  // near 24 points for a step of 12.
  const float step = three[1] - three[0];
  EXPECT_NEAR(step, 12.0f, 0.5f);
  EXPECT_NEAR(three[2] - three[0], 2 * step, 0.5f);

  click("Details");
  // The next line dereferences the same lookup, so the row has to be there first.
  ASSERT_TRUE(enabled_widget(app_.tree(), "ListItem", "Root CA"));
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(app_.tree(), "ListItem", "Root CA")}});
  // Rows count from 0, so the root is 2. The digest below shows that the details changed to the
  // chosen certificate while the tab stayed.
  EXPECT_EQ(viewer().selected(), 2u);
  EXPECT_EQ(viewer().tab(), CertificateTab::Details);
  EXPECT_TRUE(shows_label(app_.tree(), certificates::sha256_text(root)));

  // Trusts the root alone, so one chain shows both cases: the root is trusted directly, the leaf
  // through it.
  app_.engine().set_trusted_certificates(std::make_shared<const std::vector<Certificate>>(std::vector{root}));
  click("Trust");
  settle();
  EXPECT_TRUE(shows_label(app_.tree(), "This certificate is in your list of trusted certificates."));
  EXPECT_FALSE(enabled_widget(app_.tree(), "Button", "Add to Trusted Certificates"));
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(app_.tree(), "ListItem", "Leaf Signer")}});
  EXPECT_TRUE(shows_label(app_.tree(), "This certificate is trusted through a certificate above it in the chain."));
  // The leaf is not in the list itself, so it can still be added even though it already counts as
  // trusted.
  EXPECT_TRUE(enabled_widget(app_.tree(), "Button", "Add to Trusted Certificates"));
  click("OK");
  settle();
  EXPECT_FALSE(app_.ctx().dialogs().is_open(DialogKind::CertificateViewer));
}

TEST_F(SignaturesPanelTest, ValidateAllChecksAgainOnAWorkerAndAnUnsignedDocumentSaysSo) {
  if (!open("pdfium__two_signatures.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  ASSERT_TRUE(app_.ctx().commands().run(app_.ctx(), "sign.validate").ok());
  // The check runs as a job, so it has to finish before the frames are drawn and the notice is
  // looked at.
  EXPECT_TRUE(app_.ctx().jobs().settle(30));
  settle();
  // The message is evaluated only when the check fails, so the notice is not dereferenced when
  // there is none.
  EXPECT_FALSE(app_.notice()) << app_.notice()->text;
  EXPECT_EQ(app_.ctx().settings().docking.right_panel, RightPanel::Signatures);
  EXPECT_TRUE(enabled_widget(app_.tree(), "Button", "Validate all"));

  // Opened from bytes with no path. The tab is not chosen again: the panel setting belongs to the
  // application, so the newly opened document appears in the Signatures tab already showing.
  ASSERT_TRUE(
      test::open_pdf_bytes(app_, "plain.pdf", std::nullopt, testkit::pdf(testkit::document("", 1)), std::nullopt).ok());
  settle();
  EXPECT_TRUE(shows_label(app_.tree(), "This document has no signatures."));
}

}  // namespace
}  // namespace vl::desktop

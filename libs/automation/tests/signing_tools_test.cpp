// The signing tools through the dispatcher: a digital ID made, a document
// signed with it and with a store identity, the validation listed before
// and after trusting the signer, and every refusal with its message; the
// signed files checked by pdfsig and qpdf.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "automation/tools/catalogue.hpp"
#include "cos/document.hpp"
#include "platform/whole_file.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

constexpr const char* kPassword = "correct horse";

// Each test's starting point: a session whose document is the two-page input, open but not yet
// signed. input keeps the original bytes so that a signed file can be compared with them. No root
// is set here, so tests pass full paths from path().
struct Fixture {
  testkit::ScratchDir dir;
  Session session;
  Json doc;
  base::ByteVec input = test::text_pdf({"Page one", "Page two"});
  Fixture() {
    // A fixed clock: signing times end in "Z".
    session.engine().set_fixed_clock([] { return std::int64_t{1767225600}; });
    doc = test::open_pdf(session, input);
  }
  std::string path(std::string_view name) const { return (dir / name).string(); }
  Json with(Json extra) const {
    extra["doc"] = doc;
    return extra;
  }
  // A new P-256 digital ID at id.p12.
  Json make_id(std::string name = "  Ann Lee ") {
    // The name is padded and the country is padded and in lower case, so the subject "C=DE, CN=Ann
    // Lee" shows that both are trimmed and the country is put in capitals.
    return call(
        session, "sign_id_create",
        {{"name", name}, {"password", kPassword}, {"path", path("id.p12")}, {"key", "p256"}, {"country", " de "}});
  }
};

// -nocert leaves out the certificate check, which a self-signed signer would not pass; what
// remains is whether the signed bytes match the signature.
std::string pdfsig(const std::string& file) { return testkit::run_tool({"pdfsig", "-nocert", file}).out; }

TEST(SigningTools, IdCreatedSignsAndValidatesOnceTrusted) {
  Fixture f;
  EXPECT_EQ(call(f.session, "sign_list", f.with({})),
            Json::parse(R"({"all_valid":false,"count":0,"signatures":[],"signed":0})"));

  const Json created = f.make_id();
  const Json& cert = created["certificate"];
  EXPECT_EQ(created["path"], f.path("id.p12"));
  EXPECT_EQ(cert["name"], "Ann Lee");
  EXPECT_EQ(cert["subject"], "C=DE, CN=Ann Lee");
  EXPECT_EQ(cert["key"], "ECDSA P-256");
  EXPECT_EQ(cert["self_signed"], true);
  // The fixed clock's 1767225600 seconds are 2026.01.01 00:00:00 UTC, so validity runs five years
  // from then and the dates can be compared exactly.
  EXPECT_EQ(cert["valid_from"], "2026.01.01 00:00:00 UTC");
  EXPECT_EQ(cert["valid_to"], "2031.01.01 00:00:00 UTC");
  EXPECT_EQ(cert["email"], nullptr);
  // A SHA-256 digest as 32 pairs of hex digits with a separator between them: 32 × 2 + 31 = 95
  // characters.
  EXPECT_EQ(cert["sha256"].get<std::string>().size(), 95u);
  // The file holds the key: owner only.
  struct stat info {};
  ASSERT_EQ(::stat(f.path("id.p12").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Nothing of the password comes back.
  EXPECT_EQ(created.dump().find(kPassword), std::string::npos);
  // Two IDs made in the same second still differ in serial.
  const Json second =
      call(f.session, "sign_id_create",
           {{"name", "Ann Lee"}, {"password", kPassword}, {"path", f.path("id2.p12")}, {"key", "p256"}});
  EXPECT_NE(second["certificate"]["serial"], cert["serial"]);
  EXPECT_EQ(second["certificate"]["serial"].get<std::string>().size(), 32u);

  // Page 2, a rectangle and a certify level given by name; each returns in the answer below, the
  // level as the number 2.
  const Json signed_doc = call(f.session, "sign_document",
                               f.with({{"id", f.path("id.p12")},
                                       {"password", kPassword},
                                       {"page", 2},
                                       {"rect", {72, 72, 272, 122}},
                                       {"reason", "Approved"},
                                       {"certify", "form_fill"},
                                       {"out", f.path("signed.pdf")}}));
  EXPECT_EQ(signed_doc["path"], f.path("signed.pdf"));
  const Json& sig = signed_doc["signature"];
  EXPECT_EQ(sig["field"], "Signature1");
  // The signer is its own issuer and nothing has been trusted yet, so the signature can be sound
  // while the signer stays unknown.
  EXPECT_EQ(sig["status"], "unknown");
  EXPECT_EQ(sig["signer"], "Ann Lee");
  EXPECT_EQ(sig["reason"], "Approved");
  EXPECT_EQ(sig["certify"], 2);
  EXPECT_EQ(sig["page"], 2);
  EXPECT_EQ(sig["visible"], true);
  EXPECT_EQ(sig["rect"], Json::parse("[72.0,72.0,272.0,122.0]"));
  EXPECT_EQ(sig["modification"], "none");
  EXPECT_EQ(sig["date"], "D:20260101000000Z");

  // The file: the input as prefix, accepted by the peers.
  auto written = platform::read_whole_file(f.path("signed.pdf"));
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.value()->size(), signed_doc["bytes"]);
  // Checked before std::equal, which is given no end for the second range and would read past a
  // shorter file.
  ASSERT_GT(written.value()->size(), f.input.size());
  // Signing appends to the input and leaves its bytes alone; a rewrite of the file would break
  // this.
  EXPECT_TRUE(std::equal(f.input.begin(), f.input.end(), written.value()->begin()));
  EXPECT_NE(pdfsig(f.path("signed.pdf")).find("Signature is Valid."), std::string::npos);
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", f.path("signed.pdf")}).ok());

  // The document now is the signed file, with no history.
  const Json listed = call(f.session, "doc_list", Json::object())["documents"][0];
  EXPECT_EQ(listed["path"], f.path("signed.pdf"));
  EXPECT_EQ(listed["undo"], nullptr);
  EXPECT_EQ(listed["dirty"], false);

  // Trusting the ID's certificate turns "unknown" into "valid"; the same
  // file twice adds it once.
  const Json trusted =
      call(f.session, "sign_trust", {{"paths", {f.path("id.p12"), f.path("id.p12")}}, {"password", kPassword}});
  ASSERT_EQ(trusted["trusted"].size(), 1u);
  EXPECT_EQ(trusted["trusted"][0], cert);
  const Json after = call(f.session, "sign_list", f.with({}));
  EXPECT_EQ(after["signed"], 1);
  EXPECT_EQ(after["all_valid"], true);
  EXPECT_EQ(after["signatures"][0]["summary"], "Signature is valid");
  // clear with no paths empties the list, and the next listing drops back to not all valid, so
  // validation follows the trusted list at the time of asking.
  EXPECT_EQ(call(f.session, "sign_trust", {{"clear", true}}), Json::parse(R"({"trusted":[]})"));
  EXPECT_EQ(call(f.session, "sign_list", f.with({}))["all_valid"], false);
}

TEST(SigningTools, RefusalsGiveTheirMessages) {
  Fixture f;
  f.make_id();
  // A folder with the ending of a digital ID, so the refusal comes from what it is and not from
  // its name.
  std::filesystem::create_directories(f.dir / "folder.p12");
  {
    std::ofstream big(f.path("big.p12"), std::ios::binary);
    // Seeking to 1048576 and writing one byte makes a file of 1048577 bytes, one more than 1 MiB,
    // without writing the rest.
    big.seekp((std::streamoff{1} << 20));
    big.put('x');
  }
  const Json id = f.path("id.p12");
  // Fills in a good id, password and output path, and the open document, so what a row passes in
  // extra is the one thing wrong.
  const auto signing = [&](Json extra) {
    extra["id"] = id;
    extra["password"] = kPassword;
    extra["out"] = f.path("out.pdf");
    return f.with(std::move(extra));
  };
  // Each row is one call and its exact message. The rectangle rows are 75.9 - 72 = 3.9 points wide
  // or high, just under the 4 that pass at the end of the test. For certify, true and 2.0 are
  // refused although they resemble 1 and 2: a number must be a JSON integer.
  const struct {
    const char* tool;
    Json args;
    std::string message;
  } cases[] = {
      {"sign_id_create",
       {{"name", " \t "}, {"password", kPassword}, {"path", f.path("x.p12")}},
       "name must not be empty"},
      // Five two-byte characters are five characters.
      {"sign_id_create",
       {{"name", "A"}, {"password", "ééééé"}, {"path", f.path("x.p12")}},
       "the password must have at least 6 characters"},
      {"sign_id_create",
       {{"name", "A"}, {"password", kPassword}, {"path", f.path("x.p12")}, {"key", "RSA2048"}},
       "unknown key \"RSA2048\" (rsa2048, rsa3072, rsa4096, p256)"},
      {"sign_id_create", {{"name", "A"}, {"password", kPassword}}, "sign_id_create: missing argument path"},
      // Refused before the document is looked at.
      {"sign_document",
       {{"id", "keychain:Ann"}, {"doc", 99}, {"out", f.path("o.pdf")}},
       "keychain:Ann: Keychain identities are only available on macOS"},
      {"sign_document",
       {{"id", id}, {"password", "wrong password"}, {"doc", f.doc}, {"out", f.path("o.pdf")}},
       "the digital ID password is incorrect"},
      {"sign_document",
       {{"id", f.path("folder.p12")}, {"doc", f.doc}, {"out", f.path("o.pdf")}},
       f.path("folder.p12") + ": not a regular file"},
      {"sign_document",
       {{"id", f.path("big.p12")}, {"doc", f.doc}, {"out", f.path("o.pdf")}},
       f.path("big.p12") + ": larger than 1 MiB"},
      {"sign_document", signing({{"page", 0}}), "page 0 does not exist"},
      {"sign_document", signing({{"page", 3}}), "page 3 does not exist"},
      {"sign_document", signing({{"rect", {72, 72, 75.9, 122}}}), "the signature rectangle is too small"},
      {"sign_document", signing({{"rect", {72, 72, 172, 75.9}}}), "the signature rectangle is too small"},
      {"sign_document", signing({{"certify", 0}}), "certify must be 1, 2 or 3"},
      {"sign_document", signing({{"certify", true}}), "certify must be 1, 2 or 3"},
      {"sign_document", signing({{"certify", 2.0}}), "certify must be 1, 2 or 3"},
      {"sign_document", signing({{"certify", "2"}}), "unknown certify level \"2\" (no_changes, form_fill, comments)"},
      {"sign_document", {{"id", id}, {"doc", f.doc}}, "sign_document: missing argument out"},
      {"sign_trust", {{"paths", "a.pem"}}, "paths must be an array"},
      {"sign_trust", {{"paths", {1}}}, "paths must be strings"},
      {"sign_trust", {{"paths", {f.path("id.p12")}}, {"password", "nope"}}, "the password is incorrect"},
      {"sign_keychain_ids", {{"x", 1}}, "sign_keychain_ids: unknown argument \"x\" (expected: )"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(f.session, c.tool, c.args), c.message) << c.args.dump();
  // Nothing was signed or written.
  EXPECT_FALSE(std::filesystem::exists(f.dir / "out.pdf"));
  EXPECT_FALSE(std::filesystem::exists(f.dir / "x.p12"));
  EXPECT_EQ(call(f.session, "sign_list", f.with({}))["count"], 0);

  // A failing second path leaves the trusted list as it was.
  call(f.session, "sign_trust", {{"paths", {f.path("id.p12")}}, {"password", kPassword}});
  // clear is passed as well, so the count of 1 below shows that the old entry is not dropped when
  // the new paths fail.
  EXPECT_NE(refusal(f.session, "sign_trust", {{"clear", true}, {"paths", {f.path("id.p12"), f.path("none.pem")}}}), "");
  EXPECT_EQ(f.session.engine().trusted_certificates()->size(), 1u);
  // A rectangle of exactly 4 points signs.
  EXPECT_EQ(
      call(f.session, "sign_document", signing({{"rect", {72, 72, 76, 76}}, {"certify", 3}}))["signature"]["certify"],
      3);
}

// Certificate and key files given as the digital ID: the message names
// what the file holds and what a digital ID is. openssl makes the files and
// proves the PEM ones hold a certificate or not.
TEST(SigningTools, CertificateAndKeyFilesGivenAsIdsSayWhatTheyHold) {
  Fixture f;
  if (!testkit::tool_available("openssl")) GTEST_SKIP() << "openssl is not installed";
  const auto openssl = [](std::vector<std::string> args) {
    args.insert(args.begin(), "openssl");
    return testkit::run_tool(args).ok();
  };
  // -nodes leaves the private key unencrypted, so what key.pem holds can be recognised without a
  // password.
  ASSERT_TRUE(openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj",
                       "/CN=Pem Signer", "-days", "30", "-keyout", f.path("key.pem"), "-out", f.path("cert.pem")}));
  // DER copies of the same certificate and key test the recognition of binary files, which have no
  // PEM header line to go by.
  ASSERT_TRUE(openssl({"x509", "-in", f.path("cert.pem"), "-outform", "DER", "-out", f.path("cert.der")}));
  ASSERT_TRUE(
      openssl({"pkcs8", "-topk8", "-nocrypt", "-in", f.path("key.pem"), "-outform", "DER", "-out", f.path("key.der")}));
  {
    // The block closes the file, so its text is flushed before openssl and the tool read it.
    std::ofstream both(f.path("both.pem"), std::ios::binary);
    both << std::ifstream(f.path("cert.pem")).rdbuf() << std::ifstream(f.path("key.pem")).rdbuf();
  }
  EXPECT_TRUE(openssl({"x509", "-noout", "-in", f.path("cert.pem")}));
  EXPECT_TRUE(openssl({"x509", "-noout", "-in", f.path("both.pem")}));
  // x509 looks for a certificate block: both.pem passes although a key follows, key.pem fails as
  // it has none.
  EXPECT_FALSE(openssl({"x509", "-noout", "-in", f.path("key.pem")}));
  const std::pair<const char*, const char*> cases[] = {
      {"cert.pem", "a certificate only"},
      {"cert.der", "a certificate only"},
      {"key.pem", "a private key only"},
      {"key.der", "a private key only"},
      {"both.pem", "a certificate and a private key as PEM text"},
  };
  // The message starts with the full path and otherwise differs between rows just in the holds
  // part; PEM or DER makes no difference to it for a lone certificate or key.
  for (const auto& [file, holds] : cases) {
    EXPECT_EQ(refusal(f.session, "sign_document",
                      f.with({{"id", f.path(file)}, {"password", kPassword}, {"out", f.path("out.pdf")}})),
              f.path(file) + " holds " + holds +
                  "; a digital ID is a PKCS #12 file (.p12 or .pfx) holding the certificate and its private key")
        << file;
  }
  EXPECT_FALSE(std::filesystem::exists(f.dir / "out.pdf"));
}

// A page whose annotation list is an object of its own, in a file with a
// user password: signed, trusted, a note added and saved as an update, the
// signature stays valid for sign_list and for pdfsig given the password.
// The session goes on with the signed file as if it had opened it: each
// reading tool answers as in a session that opens the signed file anew,
// and the page shows the signature's appearance.
TEST(SigningTools, TheSessionGoesOnWithTheSignedFile) {
  Fixture f;
  f.make_id();
  call(f.session, "sign_document",
       f.with({{"id", f.path("id.p12")},
               {"password", kPassword},
               {"page", 2},
               {"rect", {72, 72, 272, 122}},
               {"out", f.path("signed.pdf")}}));
  Session fresh;
  // The same clock in both sessions, so no answer can differ through the time of day.
  fresh.engine().set_fixed_clock([] { return std::int64_t{1767225600}; });
  const Json reopened = call(fresh, "doc_open", {{"path", f.path("signed.pdf")}})["doc"];
  // Gives the PNG of page 2, or no bytes when rendering fails. Two failures would compare equal,
  // so the first picture is checked below to be not empty.
  const auto page_png = [](Session& session, const Json& doc) {
    auto items = dispatch(session, "page_render", {{"doc", doc}, {"page", 2}, {"dpi", 48}});
    return items.ok() ? std::get<ImageContent>(items.value().at(0)).png : base::ByteVec{};
  };
  const base::ByteVec signed_page = page_png(f.session, f.doc);
  EXPECT_FALSE(signed_page.empty());
  EXPECT_EQ(signed_page, page_png(fresh, reopened));
  for (const char* tool : {"doc_info", "form_fields", "sign_list", "comment_list", "doc_inspect"}) {
    Json ours = call(f.session, tool, f.with({}));
    Json theirs = call(fresh, tool, {{"doc", reopened}});
    // Document ids belong to a session, so they are removed before the answers are compared.
    for (Json* answer : {&ours, &theirs}) answer->erase("doc");
    EXPECT_EQ(ours, theirs) << tool;
  }
  // An edit after signing is saved as an update the signature allows.
  call(f.session, "comment_add", f.with({{"page", 1}, {"type", "note"}, {"at", {72, 72}}}));
  // full is false: the note is appended after the signed bytes. A full save would rewrite them and
  // the signature would no longer match.
  call(f.session, "doc_save", f.with({{"path", f.path("later.pdf")}, {"full", false}}));
  EXPECT_NE(pdfsig(f.path("later.pdf")).find("Signature is Valid."), std::string::npos);
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", f.path("later.pdf")}).ok());
  // "allowed" and not "none", as it was right after signing: the note is seen as a change, but one
  // that a signature without a certify level accepts.
  EXPECT_EQ(call(f.session, "sign_list", f.with({}))["signatures"][0]["modification"], "allowed");
}

// The pages the signature list names follow the page tree through the
// session: a page move after signing, its undo, a second signature and a
// save each list the widgets on the pages they are on then.
TEST(SigningTools, SignaturePagesFollowPageEditsAfterSigning) {
  Fixture f;
  f.make_id();
  const Json id = {{"id", f.path("id.p12")}, {"password", kPassword}};
  // Signs on the given page and returns the page the answer names, so each call checks the signing
  // tool's own report as well as sign_list.
  const auto sign_on = [&](int page, const char* out) {
    Json args = f.with(id);
    args.update({{"page", page}, {"rect", {72, 72, 272, 122}}, {"out", f.path(out)}, {"overwrite", true}});
    return call(f.session, "sign_document", args)["signature"]["page"];
  };
  // Takes the session and document as arguments, so the same code also reads the reopened file in
  // a second session. The pages come in the list's order of signatures, not sorted.
  const auto pages_in = [](Session& session, const Json& doc) {
    const Json listed = call(session, "sign_list", {{"doc", doc}});
    std::vector<Json> out;
    for (const Json& s : listed["signatures"]) out.push_back(s["page"]);
    return out;
  };
  const auto pages = [&] { return pages_in(f.session, f.doc); };
  EXPECT_EQ(sign_on(2, "signed.pdf"), 2);
  EXPECT_EQ(pages(), std::vector<Json>{2});
  // Of two pages, moving the second to the front swaps them, so the widget signed on page 2 is now
  // on page 1.
  call(f.session, "page_move", f.with({{"pages", {2}}, {"to", 1}}));
  EXPECT_EQ(pages(), std::vector<Json>{1});
  call(f.session, "edit_undo", f.with({}));
  EXPECT_EQ(pages(), std::vector<Json>{2});
  EXPECT_EQ(sign_on(1, "twice.pdf"), 1);
  // The first signature is on page 2 and the second on page 1; the list keeps signing order.
  EXPECT_EQ(pages(), (std::vector<Json>{2, 1}));
  // The swap turns {2, 1} into {1, 2}: each widget goes with its page while the order of the
  // signatures stays.
  call(f.session, "page_move", f.with({{"pages", {2}}, {"to", 1}}));
  call(f.session, "doc_save", f.with({{"path", f.path("moved.pdf")}, {"full", false}}));
  EXPECT_EQ(pages(), (std::vector<Json>{1, 2}));
  // A session without the edit history must find the same pages from the file alone.
  Session fresh;
  const Json reopened = call(fresh, "doc_open", {{"path", f.path("moved.pdf")}})["doc"];
  EXPECT_EQ(pages_in(fresh, reopened), (std::vector<Json>{1, 2}));
}

TEST(SigningTools, NoteAddedAfterSigningKeepsTheSignatureValid) {
  using testkit::obj;
  // A one-page file whose /Annots is a reference to object 4, an empty array, so the list that a
  // note joins lies outside the page object.
  const base::SharedBytes page =
      testkit::pdf(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                   obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots 4 0 R >>") + obj(4, "[]"));
  // Each pass has its own fixture and opens its own file; f.doc, the two-page document, takes no
  // part.
  for (const bool encrypted : {false, true}) {
    Fixture f;
    const std::string what = encrypted ? "encrypted" : "plain";
    base::ByteVec bytes = page->to_vec();
    if (encrypted) {
      cos::Document doc = cos::Document::load(page).value();
      crypt::SecurityOptions security;
      security.user_password = "u";
      security.permissions = 0xFFFFFFFC;
      ASSERT_TRUE(doc.set_security(security).ok());
      bytes = doc.save(cos::SaveOptions::defaults()).value().bytes;
    }
    ASSERT_TRUE(testkit::write_file(f.dir / "input.pdf", bytes));
    Json open_args = {{"path", f.path("input.pdf")}};
    if (encrypted) open_args["password"] = "u";
    const Json doc = call(f.session, "doc_open", open_args)["doc"];
    f.make_id();
    // Trusted before signing, so the status below can be "valid"; otherwise it would be "unknown"
    // even with intact bytes.
    call(f.session, "sign_trust", {{"paths", {f.path("id.p12")}}, {"password", kPassword}});
    call(f.session, "sign_document",
         {{"doc", doc}, {"id", f.path("id.p12")}, {"password", kPassword}, {"out", f.path("signed.pdf")}});
    call(f.session, "comment_add", {{"doc", doc}, {"page", 1}, {"type", "note"}, {"at", {72, 72}}});
    call(f.session, "doc_save", {{"doc", doc}, {"path", f.path("later.pdf")}, {"full", false}});
    const Json listed = call(f.session, "sign_list", {{"doc", doc}})["signatures"][0];
    EXPECT_EQ(listed["status"], "valid") << what << "\n" << listed.dump(2);
    // The input is revision 1 and the signed update revision 2. The note is saved as a later one,
    // so the signature no longer covers the last revision.
    EXPECT_EQ(listed["revision"], 2) << what;
    EXPECT_EQ(listed["modification"], "allowed") << what;
    EXPECT_EQ(listed["changes"], Json::parse(R"(["comments"])")) << what;
    std::vector<std::string> argv{"pdfsig", "-nocert"};
    // The file stays encrypted after both updates, so the peers need the password, pdfsig as -upw
    // and qpdf as --password.
    if (encrypted) argv.insert(argv.end(), {"-upw", "u"});
    argv.push_back(f.path("later.pdf"));
    EXPECT_NE(testkit::run_tool(argv).out.find("Signature is Valid."), std::string::npos) << what;
    std::vector<std::string> check{"qpdf", "--check", f.path("later.pdf")};
    if (encrypted) check.push_back("--password=u");
    EXPECT_TRUE(testkit::run_tool(check).ok()) << what;
    call(f.session, "doc_close", {{"doc", doc}});
  }
}

// Each edit on an unsigned document, one signed for approval and one
// certified for form filling: the edit's result warns exactly when it
// breaks the signature, naming the signer and what it does not permit, and
// sign_list on the saved update agrees.
TEST(SigningTools, EditsASignatureDoesNotPermitAreAnnounced) {
  struct Case {
    const char* tool;
    Json args;
    bool warned[3];  // unsigned, signed, certified for form filling
    // Part of what the warning must name; the row that expects no warning leaves it empty, since
    // it is read just when one came.
    const char* change = "";
  };
  const Case cases[] = {
      {"page_insert_blank", {{"at", 1}}, {false, true, true}, "pages added or removed"},
      {"page_delete", {{"pages", {2}}}, {false, true, true}, "pages added or removed"},
      {"page_rotate", {{"degrees", 90}}, {false, true, true}, "page content"},
      {"page_add_text", {{"page", 1}, {"text", "Later"}, {"at", {72, 72}}}, {false, true, true}, "page content"},
      {"comment_add", {{"page", 1}, {"type", "note"}, {"at", {72, 72}}}, {false, false, true}, "comments"},
      {"doc_set_info", {{"key", "Title"}, {"value", "Later"}}, {false, false, false}},
  };
  const char* states[] = {"unsigned", "signed", "certified"};
  for (const Case& c : cases) {
    // A fresh fixture for each pair of edit and state, as one edit's broken signature would spoil
    // the next. The index state also picks from warned: page_insert_blank gives false unsigned,
    // true signed, true certified.
    for (int state = 0; state < 3; ++state) {
      const std::string what = std::string(c.tool) + ", " + states[state];
      Fixture f;
      if (state > 0) {
        f.make_id();
        // Without certify this is an approval signature; state 2 adds the level that turns it into
        // a certification permitting form filling.
        Json sign = f.with({{"id", f.path("id.p12")}, {"password", kPassword}, {"out", f.path("signed.pdf")}});
        if (state == 2) sign["certify"] = "form_fill";
        call(f.session, "sign_document", sign);
      }
      const Json result = call(f.session, c.tool, f.with(c.args));
      const Json* warnings = result.is_object() && result.contains("warnings") ? &result["warnings"] : nullptr;
      ASSERT_EQ(warnings != nullptr, c.warned[state]) << what << "\n" << result.dump(2);
      call(f.session, "doc_save", f.with({{"path", f.path("saved.pdf")}, {"full", false}}));
      const Json listed = call(f.session, "sign_list", f.with({}));
      if (state == 0) {
        EXPECT_EQ(listed["count"], 0) << what;
        continue;
      }
      const Json& signature = listed["signatures"][0];
      EXPECT_EQ(signature["modification"] == "disallowed", c.warned[state]) << what << "\n" << signature.dump(2);
      EXPECT_EQ(signature["status"] == "invalid", c.warned[state]) << what;
      if (warnings != nullptr) {
        // What the warning names is what the saved file's check finds.
        std::string changes;
        // Joined as the warning joins them: two changes a and b give "a, b", one gives no comma.
        for (const Json& change : signature["changes"])
          changes += (changes.empty() ? "" : ", ") + change.get<std::string>();
        // c.change need only be part of the list, as an edit may count as more than one change;
        // the full warning is then built from the list itself.
        EXPECT_NE(changes.find(c.change), std::string::npos) << what << ": " << changes;
        const std::string expected = std::string("The ") + (state == 2 ? "certification" : "signature") +
                                     " by Ann Lee will no longer be valid: it does not permit " + changes + ".";
        EXPECT_EQ(*warnings, Json::array({expected})) << what;
      }
      const std::string pdfsig_out = pdfsig(f.path("saved.pdf"));
      // pdfsig accepts the disallowed edits too: the update is appended, so the signed bytes still
      // match. Whether the change was permitted is what sign_list adds.
      EXPECT_NE(pdfsig_out.find("Signature is Valid."), std::string::npos) << what << "\n" << pdfsig_out;
    }
  }
}

// The certificate store where the system has none: a folder of certificates
// and keys under XDG_DATA_HOME, the one the tool's description names.
TEST(SigningTools, StoreIdentitiesListAndSign) {
  Fixture f;
  if (!testkit::tool_available("openssl")) GTEST_SKIP() << "openssl is not installed";
  const auto all = tools::catalogue();
  const auto record =
      std::find_if(all.begin(), all.end(), [](const tools::Tool& t) { return t.name == "sign_windows_ids"; });
  ASSERT_NE(record, all.end());
  EXPECT_NE(record->description.find("$XDG_DATA_HOME/vellarin/certificate-store"), std::string::npos)
      << record->description;
  const std::filesystem::path store = f.dir / "data" / "vellarin" / "certificate-store";
  std::filesystem::create_directories(store);
  ASSERT_TRUE(testkit::run_tool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                 "-nodes", "-subj", "/CN=Store Signer", "-days", "30", "-keyout",
                                 (store / "signer.key").string(), "-out", (store / "signer.pem").string()})
                  .ok());
  // This key goes outside the store, so nokey.pem is listed as unusable and does not add to count.
  ASSERT_TRUE(testkit::run_tool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                 "-nodes", "-subj", "/CN=No Key", "-days", "30", "-keyout", f.path("lost.key"), "-out",
                                 (store / "nokey.pem").string()})
                  .ok());
  std::filesystem::permissions(store / "signer.key",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The value is copied because setenv may invalidate the pointer from getenv. saved is used
  // afterwards just to tell whether the variable was set.
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string saved_value = saved ? saved : "";
  ::setenv("XDG_DATA_HOME", (f.dir / "data").c_str(), 1);

  const Json listed = call(f.session, "sign_windows_ids", Json::object());
  const Json keychain = call(f.session, "sign_keychain_ids", Json::object());
  ASSERT_EQ(listed["count"], 1);
  const std::string ref = listed["ids"][0]["id"];
  EXPECT_TRUE(ref.starts_with("windows:")) << ref;
  EXPECT_EQ(ref.size(), 8u + 64u);
  EXPECT_EQ(listed["ids"][0]["certificate"]["name"], "Store Signer");
  ASSERT_EQ(listed["unusable"].size(), 1u);
  EXPECT_EQ(listed["unusable"][0]["subject"], "No Key");
  EXPECT_EQ(listed["unusable"][0]["no_private_key"], true);
  // Asking for Keychain identities gives an empty list here and not an error, unlike signing with
  // a keychain: id.
  EXPECT_EQ(keychain.dump(), R"({"count":0,"ids":[]})");

  // The variable must still name the test's store, as ref leads to an identity there. No password
  // is passed, and without a rectangle the signature is invisible.
  const Json signed_doc = call(f.session, "sign_document", f.with({{"id", ref}, {"out", f.path("store-signed.pdf")}}));
  EXPECT_EQ(signed_doc["signature"]["signer"], "Store Signer");
  EXPECT_EQ(signed_doc["signature"]["visible"], false);
  EXPECT_EQ(signed_doc["signature"]["rect"], nullptr);
  EXPECT_EQ(refusal(f.session, "sign_windows_ids", {{"all", true}}),
            "sign_windows_ids: unknown argument \"all\" (expected: )");
  // Put back before the peer checks, as the environment is shared by the whole process. Unset and
  // empty are different states, so a variable that was not set is removed.
  if (saved) {
    ::setenv("XDG_DATA_HOME", saved_value.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  EXPECT_NE(pdfsig(f.path("store-signed.pdf")).find("Signature is Valid."), std::string::npos);
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", f.path("store-signed.pdf")}).ok());
}

}  // namespace
}  // namespace vl::automation

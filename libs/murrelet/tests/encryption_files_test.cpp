// Encrypted files end to end: files qpdf encrypts here at every revision and
// method, and the encrypted files of the shared corpus. qpdf is the oracle
// for file keys (--show-encryption-key) and decoded streams.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "crypt/digest.hpp"
#include "crypt_filters.hpp"
#include "encryption_test_support.hpp"
#include "murrelet/document.hpp"
#include "murrelet/encryption.hpp"
#include "reader_test_support.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::murrelet {
namespace {

namespace fs = std::filesystem;
using test::to_hex;

// 268,435,456 bytes. It serves both as the memory limit of a load and as the cap on each decoded
// stream.
constexpr std::uint64_t kDecodeLimit = 256ull << 20;
// The limit is per child process, not per load: a child that loads its file twice has these 20
// seconds for both loads together.
constexpr testkit::ChildLimits kPerFile{.seconds = 20};

// Runs qpdf; its standard output, or nothing when it fails (it exits 3 for
// warnings, which still counts as success).
std::optional<std::string> qpdf(std::vector<std::string> args) {
  // run_tool takes the whole command line, so the program name goes in front and callers pass
  // options only.
  args.insert(args.begin(), "qpdf");
  testkit::ProcessResult r = testkit::run_tool(args);
  if (!r.exited_with(0) && !r.exited_with(3)) return std::nullopt;
  return std::move(r.out);
}

// Cuts the key's hex digits out of qpdf's report. The result is empty both when qpdf fails and
// when it prints no key line, so a caller that needs a key has to check for that.
std::string qpdf_key(const fs::path& file, std::string_view password) {
  const auto out =
      qpdf({"--show-encryption", "--show-encryption-key", "--password=" + std::string(password), file.string()});
  const std::string marker = "Encryption key = ";
  // A failed run is folded into npos, so the one test below covers both "no output" and "no
  // marker".
  const auto at = out ? out->find(marker) : std::string::npos;
  if (at == std::string::npos) return "";
  // With the 17-character marker at offset 10 and the line's end at 59, this takes 59 - 10 - 17 =
  // 32 digits from offset 27. If no newline follows, the count becomes huge and substr stops at
  // the end of the text.
  return out->substr(at + marker.size(), out->find('\n', at) - at - marker.size());
}

// Streams are compared by this digest on both sides, which keeps the text passed from the child
// short and on one line.
std::string sha256_hex(base::ByteSpan bytes) { return to_hex(crypt::sha256({bytes})); }

// The decoded stream as qpdf reads it, hashed; empty when qpdf cannot decode it.
std::string qpdf_stream_hash(const fs::path& file, std::string_view password, ObjectId id) {
  // Object 12 of generation 0 is asked for as "12,0". A stream that decodes to nothing still gives
  // a 64-digit hash, so the empty string stands for failure alone.
  const auto out = qpdf({"--show-object=" + std::to_string(id.number) + "," + std::to_string(id.generation),
                         "--filtered-stream-data", "--password=" + std::string(password), file.string()});
  return out ? sha256_hex(base::as_bytes(*out)) : "";
}

// What a load of an encrypted file gave: the outcome, whether the key is the
// expected one (the key itself never leaves the child), and the hashes of up
// to three decoded Flate streams.
struct LoadReport {
  std::string outcome;  // "ok" or the error's message
  // Stays false when the load fails, and when it succeeds but leaves crypt_state null, as a load
  // without the needed password does.
  bool has_state = false;
  // Also false when there is no state to compare.
  bool key_matches = false;
  std::size_t objects = 0;
  std::map<ObjectId, std::string> stream_hashes;  // "" when our decode failed
};

// Writes the report as text, the form in which a child hands its result back. A good load may read
// "ok", then "1 1 42", then a line such as "7 0 ab12-" for each stream. The dash keeps an empty
// hash readable as a word; without it the next read would skip the gap and take the following
// stream's number as this hash.
std::string serialise(const LoadReport& r) {
  std::ostringstream out;
  out << r.outcome << '\n' << r.has_state << ' ' << r.key_matches << ' ' << r.objects << '\n';
  for (const auto& [id, hash] : r.stream_hashes) out << id.number << ' ' << id.generation << ' ' << hash << "-\n";
  return out.str();
}

// Undoes serialise for a single report; the field order here and there must stay the same. A
// failed load gives the message, then "0 0 0" and no streams.
LoadReport parse_report(const std::string& text) {
  std::istringstream in(text);
  LoadReport r;
  // The outcome is read as a line because error messages contain spaces; it must therefore hold no
  // newline itself.
  std::getline(in, r.outcome);
  in >> r.has_state >> r.key_matches >> r.objects;
  // The loop below drops the last character of each hash word: "ab12-" becomes "ab12", and a lone
  // "-" becomes the empty string that marks a failed decode.
  ObjectId id;
  std::string hash;
  while (in >> id.number >> id.generation >> hash) r.stream_hashes[id] = hash.substr(0, hash.size() - 1);
  return r;
}

// Accepts only streams whose single filter is FlateDecode. Filter chains, other filters and
// streams whose filters cannot be read are passed over.
bool is_flate(const Stream& stream) {
  const auto filters = stream.filters();
  return filters.ok() && filters->size() == 1 && base::as_chars(filters->front()) == "FlateDecode";
}

// Meant to run inside a child process: the expected key goes in, and just the yes or no of the
// comparison comes out. No password at all (nullopt) is a different case from an empty one.
LoadReport load_and_report(const fs::path& file, std::optional<std::string> password, const std::string& key_hex) {
  LoadReport r;
  const auto bytes = testkit::read_file(file);
  LoadOptions options;
  options.memory_limit = kDecodeLimit;
  options.password = std::move(password);
  auto doc = Document::load_with_options(bytes, options);
  if (!doc.ok()) {
    // The plain message is kept, since the parent compares it word for word with
    // kExpectedFailures. The other fields keep their defaults.
    r.outcome = doc.error().message();
    return r;
  }
  r.outcome = "ok";
  r.objects = doc->objects.size();
  r.has_state = doc->crypt_state != nullptr;
  // The has_state test must come first, because crypt_state may be null even though the load
  // succeeded.
  r.key_matches = r.has_state && to_hex(doc->crypt_state->file_key) == key_hex;
  for (const auto& [id, object] : doc->objects) {
    const auto* stream = object.get_if<Stream>();
    if (stream == nullptr || !is_flate(*stream)) continue;
    auto decoded = stream->decompressed_content(kDecodeLimit);
    // Our failure is recorded rather than skipped, so that a stream which qpdf can decode and we
    // cannot shows up as a mismatch in the parent.
    r.stream_hashes[id] = decoded.ok() ? sha256_hex(*decoded) : "";
    // Three streams bound the time spent per file; failed decodes count towards the three as well.
    if (r.stream_hashes.size() == 3) break;
  }
  return r;
}

// ---------------------------------------------------------------------------
// Files encrypted here by qpdf from a small document we know byte for byte.

class QpdfEncrypted : public ::testing::Test {
 protected:
  // Writes plain.pdf once for all tests of the fixture. The process id in the directory name keeps
  // test programs that run at the same time apart. The texts below are repeated in
  // expect_plain_content, so a change here needs the same change there.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("murrelet_enc_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    test::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R /Names << /Dests << /Names [(chapter one) [3 0 R /Fit]] >> >> >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [5 0 R] >>");
    const std::string content = "BT /F1 12 Tf 72 700 Td (Hello, encrypted world) Tj ET";
    // The length is computed from the text, so the content can be edited without breaking the
    // stream.
    b.object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    // A string in hexadecimal notation, which expect_plain_content reads back as "Note one".
    b.object(5, "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents <4e6f7465206f6e65> >>");
    // The second keyword lies two arrays deep, to check that decryption reaches nested strings.
    b.object(6, "<< /Title (A secret title) /Keywords [(k1) [(deep string)]] >>");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before qpdf reads it.
    std::ofstream(dir_ / "plain.pdf", std::ios::binary) << b.finish("/Root 1 0 R /Info 6 0 R");
  }
  // Removes the plain file and every encrypted one, as make writes into the same directory.
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  struct Made {
    fs::path file;
    std::string user;
    std::string owner;
  };

  // `key`: qpdf's key length and encryption options after the two
  // passwords; `extra`: its other options.
  static Made make(const std::string& name, const std::string& user, const std::string& owner,
                   const std::vector<std::string>& key, const std::vector<std::string>& extra = {}) {
    // The path depends on the name alone, so a repeated name replaces the earlier file. Callers
    // that reuse a name must read the file before the next call.
    const auto out = dir_ / (name + ".pdf");
    // Newer qpdf releases refuse to write RC4 encryption without this option.
    std::vector<std::string> args = {"--allow-weak-crypto"};
    args.insert(args.end(), extra.begin(), extra.end());
    // qpdf expects the user password, the owner password and the key length in this order, then
    // options up to "--". The R4-RC4 method gives "--encrypt user owner 128 --use-aes=n --force-V4
    // --", followed by the input and output files.
    args.insert(args.end(), {"--encrypt", user, owner});
    args.insert(args.end(), key.begin(), key.end());
    args.insert(args.end(), {"--", (dir_ / "plain.pdf").string(), out.string()});
    const auto done = qpdf(args);
    // The ASSERT macros need a function that returns void, so a failed run is recorded here and
    // the caller still gets a path.
    EXPECT_TRUE(done.has_value()) << name;
    return {out, user, owner};
  }

  // Set by SetUpTestSuite; make must not be called before that.
  static inline fs::path dir_;
};

struct Method {
  // Used as a file name as well as a trace label, so it has to be unique in the table and valid in
  // a path.
  const char* name;
  std::vector<std::string> key;
  std::vector<std::string> extra;
  const char* cfm;  // the crypt filter method qpdf writes
};

// Classic cross-reference tables for the RC4 methods; object streams and a
// cross-reference stream (never decrypted) for the AES ones.
const Method kMethods[] = {
    {"R2-RC4-40", {"40"}, {}, "V2"},
    {"R3-RC4-128", {"128", "--use-aes=n"}, {}, "V2"},
    {"R4-AESV2", {"128", "--use-aes=y"}, {"--object-streams=generate"}, "AESV2"},
    {"R4-RC4", {"128", "--use-aes=n", "--force-V4"}, {}, "V2"},
    {"R6-AESV3", {"256"}, {"--object-streams=generate"}, "AESV3"},
};

// Reads back the known plain values through the loaded document.
void expect_plain_content(const Document& doc) {
  // The assertions below leave only this helper, not the calling test, which then goes on with its
  // next step.
  auto catalog = doc.catalog();
  ASSERT_TRUE(catalog.ok());
  const auto pages = doc.get_pages();
  ASSERT_EQ(pages.size(), 1u);
  auto page = doc.get_dictionary(pages.begin()->second);
  ASSERT_TRUE(page.ok());
  auto contents = (*page)->get_deref("Contents", doc);
  ASSERT_TRUE(contents.ok());
  const auto* stream = contents->second->get_if<Stream>();
  ASSERT_NE(stream, nullptr);
  // qpdf compresses plain streams by default, so the text is read through the stream's filters and
  // not from its raw content.
  auto plain = stream->get_plain_content(kDecodeLimit);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(base::as_chars(*plain), "BT /F1 12 Tf 72 700 Td (Hello, encrypted world) Tj ET");

  // With --object-streams=generate such dictionaries can sit in object streams, whose strings are
  // not encrypted one by one. Decrypting them a second time would spoil the texts compared here.
  auto annots = (*page)->get_deref("Annots", doc);
  ASSERT_TRUE(annots.ok());
  const auto* list = annots->second->get_if<Object::Array>();
  ASSERT_TRUE(list && !list->empty());
  auto annot = doc.dereference(list->front());
  ASSERT_TRUE(annot.ok());
  const auto* contents_text = annot->second->get_if<Dictionary>()->find("Contents");
  ASSERT_NE(contents_text, nullptr);
  EXPECT_EQ(base::as_chars(contents_text->get_if<Object::String>()->bytes), "Note one");

  auto info = doc.trailer.get_deref("Info", doc);
  ASSERT_TRUE(info.ok());
  const auto& info_dict = *info->second->get_if<Dictionary>();
  EXPECT_EQ(base::as_chars(info_dict.find("Title")->get_if<Object::String>()->bytes), "A secret title");
  const auto& keywords = *info_dict.find("Keywords")->get_if<Object::Array>();
  const auto& deep = *keywords.at(1).get_if<Object::Array>();
  EXPECT_EQ(base::as_chars(deep.at(0).get_if<Object::String>()->bytes), "deep string");
}

// Five methods with two passwords each make ten loads. The expected key is asked for with the user
// password alone, so the owner password must lead to the very same file key.
TEST_F(QpdfEncrypted, OpensWithUserAndOwnerPasswords) {
  for (const auto& method : kMethods) {
    SCOPED_TRACE(method.name);
    const auto made = make(method.name, "user-secret-1", "owner-secret-2", method.key, method.extra);
    const auto expected_key = qpdf_key(made.file, made.user);
    ASSERT_FALSE(expected_key.empty());
    const auto bytes = testkit::read_file(made.file);
    for (const auto& password : {made.user, made.owner}) {
      // Lives until the end of the round, so it also covers what is logged while the content is
      // read back.
      test::LogCapture logs;
      LoadOptions options;
      options.password = password;
      auto doc = Document::load_with_options(bytes, options);
      ASSERT_TRUE(doc.ok()) << doc.error().debug();
      ASSERT_NE(doc->crypt_state, nullptr);
      EXPECT_EQ(to_hex(doc->crypt_state->file_key), expected_key);
      EXPECT_EQ(doc->crypt_state->string_filter()->cfm_name(), method.cfm);
      // After a successful load the trailer no longer presents the document as encrypted.
      EXPECT_FALSE(doc->trailer.has("Encrypt"));
      expect_plain_content(*doc);
      // Both passwords contain "secret", so one count covers them; it would also catch the
      // document's title in the log.
      EXPECT_EQ(logs.count_containing("secret"), 0u) << "a password reached the log";
    }
  }
}

// With an empty user password the file must open for everyone: without a password, with the
// owner's, and even with a wrong one.
TEST_F(QpdfEncrypted, EmptyUserPasswordOpensWithoutPassword) {
  const std::vector<std::string> keys[] = {{"40"}, {"128", "--use-aes=n"}, {"128", "--use-aes=y"}, {"256"}};
  for (const auto& key : keys) {
    SCOPED_TRACE(key.front() + (key.size() > 1 ? " " + key[1] : ""));
    // Each round writes the same empty.pdf again, so its key and bytes are read before the next
    // round begins.
    const auto made = make("empty", "", "owner-pw", key);
    const auto expected_key = qpdf_key(made.file, "");
    const auto bytes = testkit::read_file(made.file);
    for (const std::optional<std::string>& password :
         {std::optional<std::string>(), std::optional<std::string>("anything"),
          std::optional<std::string>("owner-pw")}) {
      LoadOptions options;
      options.password = password;
      auto doc = Document::load_with_options(bytes, options);
      ASSERT_TRUE(doc.ok()) << doc.error().debug();
      ASSERT_NE(doc->crypt_state, nullptr);
      EXPECT_EQ(to_hex(doc->crypt_state->file_key), expected_key);
      expect_plain_content(*doc);
    }
  }
}

TEST_F(QpdfEncrypted, WrongOrMissingPassword) {
  for (const auto& method : kMethods) {
    SCOPED_TRACE(method.name);
    const auto made = make(method.name, "user", "owner", method.key, method.extra);
    const auto bytes = testkit::read_file(made.file);
    {
      // The inner block ends the capture before the load without a password, so the count belongs
      // to this load alone.
      test::LogCapture logs;
      LoadOptions options;
      // Differs from the owner password only in the case of one letter.
      options.password = "Owner";
      auto doc = Document::load_with_options(bytes, options);
      ASSERT_FALSE(doc.ok());
      EXPECT_EQ(doc.error().kind(), Error::Kind::InvalidPassword);
      EXPECT_EQ(doc.error().message(), "invalid password for encrypted PDF");
      EXPECT_EQ(logs.count_containing("Invalid password provided for encrypted PDF"), 1u);
    }
    // No password: the document holds the encryption dictionary only.
    auto doc = Document::load_with_options(bytes, LoadOptions{});
    ASSERT_TRUE(doc.ok()) << doc.error().debug();
    EXPECT_EQ(doc->crypt_state, nullptr);
    EXPECT_EQ(doc->objects.size(), 1u);
    EXPECT_TRUE(doc->has_encrypt_dictionary());
    // The dictionary that was kept is enough to try passwords without loading the file again.
    EXPECT_TRUE(doc->check_password("owner").ok());
    EXPECT_TRUE(doc->check_password("user").ok());
  }
}

// ---------------------------------------------------------------------------
// The encrypted files of the shared corpus.

// The encrypted files of the corpus.
std::vector<testkit::CorpusFile> encrypted_corpus_files() {
  std::vector<testkit::CorpusFile> out;
  // Entries are moved out of the list, so corpus_manifest has to hand out a fresh one on each
  // call; more than one test comes through here.
  for (testkit::CorpusFile& f : testkit::corpus_manifest()) {
    if (f.has_kind("encrypted")) out.push_back(std::move(f));
  }
  return out;
}

// Files that do not open with the manifest's password, and why.
const std::map<std::string, std::string> kExpectedFailures = {
    // The listed password is not in SASLprep's normal form; the file says
    // it must then fail.
    {"safedocs__unicode-corrigendum5-unicode32-once.pdf", "invalid password for encrypted PDF"},
    // Every offset of its table is four bytes short: the table is rebuilt
    // by scanning, and then the listed password does not open the file
    // (qpdf, which rebuilds the table too, says the same).
    {"pdfium__bug_644.pdf", "decryption error"},
};

TEST(EncryptedCorpus, KnownPasswordsGiveQpdfKeysAndStreams) {
  VL_SKIP_WITHOUT_CORPUS();
  const auto entries = encrypted_corpus_files();
  // Without a floor, a manifest that lost its entries would leave the loop empty and the test
  // passing.
  ASSERT_GE(entries.size(), 20u);
  std::size_t verified_streams = 0;
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.name);
    const fs::path& path = entry.path;
    // The user password is preferred. Its presence decides, not its content, so a listed empty
    // password is used as it stands; files with neither password are left out.
    const std::optional<std::string> password = entry.user_password ? entry.user_password : entry.owner_password;
    if (!password) continue;
    const auto expected_key = qpdf_key(path, *password);
    // A crash or a run past the time limit then becomes a failed result with a description, and
    // does not end the test program.
    const auto child =
        testkit::run_in_child([&] { return serialise(load_and_report(path, password, expected_key)); }, kPerFile);
    ASSERT_TRUE(child.ok()) << child.describe();
    const auto report = parse_report(child.out);
    // A listed file must fail with exactly this message. If it starts to open, the outcome "ok"
    // fails the comparison and the entry has to go.
    if (auto failure = kExpectedFailures.find(entry.name); failure != kExpectedFailures.end()) {
      EXPECT_EQ(report.outcome, failure->second);
      continue;
    }
    EXPECT_EQ(report.outcome, "ok");
    if (report.outcome != "ok") continue;
    EXPECT_TRUE(report.has_state);
    EXPECT_FALSE(expected_key.empty());
    EXPECT_TRUE(report.key_matches) << "file key differs from qpdf's";
    // A load that could not decrypt keeps a single object, the encryption dictionary, so more than
    // one shows that the body was read.
    EXPECT_GT(report.objects, 1u);
    for (const auto& [id, hash] : report.stream_hashes) {
      const auto expected = qpdf_stream_hash(path, *password, id);
      if (expected.empty()) continue;  // qpdf cannot decode it either
      EXPECT_EQ(hash, expected) << "stream " << id.number << " " << id.generation;
      ++verified_streams;
    }
  }
  // Each file gives at most three streams, so at least ten files must have contributed.
  EXPECT_GE(verified_streams, 30u);
}

// Any outcome is accepted as long as the child ends normally and in time. The two reports are
// joined just to be returned; nobody parses them.
TEST(EncryptedCorpus, UnknownPasswordsNeitherCrashNorHang) {
  for (const auto& entry : encrypted_corpus_files()) {
    if (!entry.has_kind("password-unknown")) continue;
    SCOPED_TRACE(entry.name);
    const auto child = testkit::run_in_child(
        [&] {
          return serialise(load_and_report(entry.path, std::string("not-the-password"), "")) +
                 serialise(load_and_report(entry.path, std::nullopt, ""));
        },
        kPerFile);
    EXPECT_TRUE(child.ok()) << child.describe();
  }
}

// The safedocs Unicode password documents: what each says must open.
TEST(EncryptedCorpus, UnicodePasswordsAreNormalisedWithSaslPrep) {
  VL_SKIP_WITHOUT_CORPUS();
  // The password is given as UTF-8 bytes, before any normalisation.
  struct Row {
    const char* file;
    const char* password;
    bool opens;
  };
  // Pairs of rows show the normal form at work. U+2F874 becomes U+5F33, so the "correct" file
  // opens with either, while the "wrong" file opens with U+5F53 and refuses U+2F874. The "twice"
  // file accepts its two combining marks in both orders, because normalisation sorts them.
  const Row rows[] = {
      {"safedocs__unicode-test-U2F874-correct.pdf", "Password\xF0\xAF\xA1\xB4!", true},  // U+2F874
      {"safedocs__unicode-test-U2F874-correct.pdf", "Password\xE5\xBC\xB3!", true},      // U+5F33
      {"safedocs__unicode-test-U2F874-wrong.pdf", "Password\xF0\xAF\xA1\xB4!", false},
      {"safedocs__unicode-test-U2F874-wrong.pdf", "Password\xE5\xBD\x93!", true},  // U+5F53
      {"safedocs__unicode-corrigendum5-unicode32-once.pdf", "\xEA\xB0\x80\xCC\x80\xCC\xA3", false},
      {"safedocs__unicode-corrigendum5-unicode32-twice.pdf", "\xEA\xB0\x80\xCC\x80\xCC\xA3", true},
      {"safedocs__unicode-corrigendum5-unicode32-twice.pdf", "\xEA\xB0\x80\xCC\xA3\xCC\x80", true},
      {"safedocs__unicode-corrigendum5-unicode32-twice.pdf", "\xE1\x84\x80\xCC\x80\xE1\x85\xA1\xCC\xA3", false},
      {"pdfjs__issue6010_2.pdf", "\xC3\xA6\xC3\xB8\xC3\xA5", true},
  };
  for (const auto& row : rows) {
    const fs::path path = testkit::corpus_dir() / row.file;
    const auto child = testkit::run_in_child(
        [&] {
          // Loading without a password leaves the encryption dictionary in place, which
          // check_password then works on.
          auto doc = Document::load_with_options(testkit::read_file(path), LoadOptions{});
          // A load error returns its own message, which equals neither "opens" nor "refused", so
          // it fails the row whichever answer was expected.
          if (!doc.ok()) return doc.error().message();
          // The explicit std::string gives both returns of the lambda the same type.
          return std::string(doc->check_password(row.password).ok() ? "opens" : "refused");
        },
        kPerFile);
    ASSERT_TRUE(child.ok()) << row.file << ": " << child.describe();
    EXPECT_EQ(child.out, row.opens ? "opens" : "refused") << row.file << " " << row.password;
  }
}

}  // namespace
}  // namespace vl::murrelet

/*
 * Reads digital ID files from disk and writes new ones, with the signature library doing the work
 * on their contents. Opening goes through a size-limited read and then the library's decoding with
 * the password. Creating checks the form, makes the key and certificate in memory and only then
 * writes a file. Failures come back as text that the dialog can show.
 */
#include "digital_id_files.hpp"

#include "base/utf8.hpp"
#include "platform/whole_file.hpp"
#include "sign/digital_id.hpp"

namespace vl::desktop::sign_ui {
namespace {

namespace fs = std::filesystem;

// Digital ID files are small; anything larger is no ID.
constexpr std::uintmax_t kMaxIdFileBytes = 1024 * 1024;
constexpr std::uint32_t kValidYears = 5;

// Checks kind and size before reading, so a directory or a huge file is refused without loading
// it. Exactly 1,048,576 bytes still passes. Each failure text starts with the path.
base::Result<platform::SharedBytes, std::string> read_id_file(const fs::path& path) {
  const auto failed = [&path](const std::string& why) { return base::err(path.string() + ": " + why); };
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return failed(error ? error.message() : "not a file");
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return failed(error.message());
  if (size > kMaxIdFileBytes) return failed("larger than 1 MB, so no digital ID");
  auto bytes = platform::read_whole_file(path);
  if (!bytes.ok()) return failed(bytes.error());
  return std::move(bytes).value();
}

}  // namespace

base::Result<sign::Identity, std::string> open_id_file(const fs::path& path, std::string_view password) {
  auto bytes = read_id_file(path);
  if (!bytes.ok()) return base::err(std::move(bytes).error());
  auto identity = sign::digital_id::open(*bytes.value(), password, path.string());
  if (identity.ok()) return std::move(identity).value();
  // A wrong password gets its own plain sentence, since it is the failure a user can mend by
  // typing again.
  if (identity.error().is<sign::Error::BadPassword>()) return base::err(std::string("The password is incorrect."));
  return base::err(identity.error().fmt());
}

base::Result<DigitalIdEntry, std::string> create_id_file(const NewIdForm& form, const std::optional<fs::path>& folder,
                                                         std::int64_t now) {
  // The form is checked before the folder, so the user hears of a typing problem first.
  if (const auto problem = new_id_problem(form)) return base::err(std::string(*problem));
  if (!folder) return base::err(std::string("There is no folder to save the digital ID in."));
  // The trimmed name serves as the subject's name, the name given to the library and the base of
  // the file name.
  const std::string name(base::utf8::trim(form.name));
  const sign::x509::Name subject =
      sign::x509::Name::build(name, base::utf8::trim(form.organizational_unit), base::utf8::trim(form.organization),
                              base::utf8::trim(form.email), base::utf8::trim(form.country));
  auto made = sign::digital_id::create(key_id(form.key_algorithm), subject, sign::der::Time::from_unix(now),
                                       kValidYears, name, form.password);
  if (!made.ok()) return base::err(made.error().fmt());
  // The path stays empty until write_new_id_file() has settled on a file name.
  DigitalIdEntry entry = DigitalIdEntry::from_certificate("", made.value().certificate);
  auto path = write_new_id_file(*folder, id_file_stem(name), made.value().file);
  if (!path.ok()) return base::err(std::move(path).error());
  entry.path = path.value().string();
  return entry;
}

}  // namespace vl::desktop::sign_ui

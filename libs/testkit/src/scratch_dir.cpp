/*
 * Makes a uniquely named directory under the system's temporary path and removes it with its
 * contents on destruction. A failed creation leaves path_ empty, and the destructor then removes
 * nothing. write_file replaces a file's earlier content.
 */
#include "testkit/scratch_dir.hpp"

#include <stdlib.h>

#include <fstream>
#include <string>
#include <system_error>

namespace vl::testkit {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vl-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

bool write_file(const std::filesystem::path& path, base::ByteSpan bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace vl::testkit

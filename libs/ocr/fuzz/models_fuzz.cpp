// Model discovery over folders of damaged model files: the input, split at
// the offset its first byte names, becomes the detection and the
// recognition model of a folder searched after one that lacks a file and
// one where the models are folders. Discovery must find exactly that
// folder, and loading either refuses the files with a message or gives an
// engine that reads a small blank image without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "fuzz/checks.hpp"
#include "ocr/engine.hpp"
#include "ocr/models.hpp"

namespace {

using namespace vl;
namespace fs = std::filesystem;

using vl::fuzz::check;
using vl::fuzz::write_file;

// Three folders under /tmp, made once and removed when the program ends.
class Folders {
 public:
  Folders() {
    char root[] = "/tmp/vl_models_fuzz_XXXXXX";
    check(::mkdtemp(root) != nullptr);
    root_ = root;
    for (const char* name : {"lacking", "folders", "damaged"}) fs::create_directories(root_ / name);
    write_file(root_ / "lacking" / ocr::kRecognitionModel, "x");
    fs::create_directories(root_ / "folders" / ocr::kDetectionModel);
    fs::create_directories(root_ / "folders" / ocr::kRecognitionModel);
  }
  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;
  ~Folders() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::vector<fs::path> search() const { return {root_ / "lacking", root_ / "folders", damaged()}; }
  fs::path damaged() const { return root_ / "damaged"; }

 private:
  fs::path root_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folders folders;
  if (size < 1) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = std::min<std::size_t>(std::size_t{data[0]} * 16, input.size());
  write_file(folders.damaged() / ocr::kDetectionModel, input.substr(0, split));
  write_file(folders.damaged() / ocr::kRecognitionModel, input.substr(split));
  const std::vector<fs::path> search = folders.search();
  const auto found = ocr::find_models_in(search);
  check(found && found->first.parent_path() == folders.damaged() && found->second.parent_path() == folders.damaged());
  const auto engine = ocr::Engine::load_from(search);
  if (!engine.ok()) {
    check(!engine.error().display().empty());
    return 0;
  }
  const std::vector<std::uint8_t> white(32 * 32, 255);
  (void)(*engine)->recognize(white, 32, 32);
  return 0;
}

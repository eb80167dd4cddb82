// The file layer as one whole process, for timing and peak memory next to
// peer tools that run as processes too (qpdf in.pdf out.pdf):
//   cos_roundtrip IN OUT [--plain]   load IN, save it in full, write OUT
//                                    (--plain: no object streams)
//   cos_roundtrip --read-all IN      load IN and read every object through
//                                    the document's own caches
// Exit status: 0 done, 2 the file did not load or save, 1 bad arguments or
// a file that could not be read or written.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "cos/document.hpp"
#include "platform/whole_file.hpp"

namespace {

using vl::cos::Document;

int fail(std::string_view what, std::string_view why, int status) {
  std::fprintf(stderr, "cos_roundtrip: %.*s: %.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(why.size()), why.data());
  return status;
}

// Ends the process with status 0 while the document is still alive: the
// system takes its memory back at once, so freeing it object by object is
// time the user waits for and gains nothing from.
[[noreturn]] void end_without_teardown() {
  std::fflush(nullptr);
  std::_Exit(0);
}

int read_all(const char* in) {
  auto bytes = vl::platform::read_whole_file(in);
  if (!bytes) return fail(in, bytes.error(), 1);
  auto doc = Document::load(std::move(bytes).value());
  if (!doc) return fail(in, doc.error().fmt(), 2);
  std::size_t unreadable = 0;
  for (const std::uint32_t n : doc->object_numbers()) unreadable += doc->try_object(n).ok() ? 0 : 1;
  std::printf("%zu objects, %zu unreadable\n", doc->object_numbers().size(), unreadable);
  end_without_teardown();
}

int roundtrip(const char* in, const char* out, bool plain) {
  auto bytes = vl::platform::read_whole_file(in);
  if (!bytes) return fail(in, bytes.error(), 1);
  auto doc = Document::load(std::move(bytes).value());
  if (!doc) return fail(in, doc.error().fmt(), 2);
  vl::cos::SaveOptions options;
  options.object_streams = !plain;
  auto saved = doc->save(options);
  if (!saved) return fail(in, saved.error().fmt(), 2);
  if (auto written = vl::platform::write_whole_file(out, saved->bytes); !written) {
    return fail(out, written.error(), 1);
  }
  end_without_teardown();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 3 && first == "--read-all") return read_all(argv[2]);
  if (argc == 3) return roundtrip(argv[1], argv[2], false);
  if (argc == 4 && std::string_view(argv[3]) == "--plain") return roundtrip(argv[1], argv[2], true);
  std::fputs("usage: cos_roundtrip IN OUT [--plain] | cos_roundtrip --read-all IN\n", stderr);
  return 1;
}

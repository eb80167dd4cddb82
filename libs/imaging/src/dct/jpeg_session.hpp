// One libjpeg-turbo decompression with its error handling turned into
// values: the library's errors jump back to the step that called it, its
// messages never reach stderr, and its warnings are collected.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "base/bytes.hpp"
#include "detail/warning_list.hpp"

namespace vl::imaging::detail {

class JpegSession {
 public:
  JpegSession(base::ByteSpan data, std::uint64_t memory_limit, std::uint32_t max_scans);
  ~JpegSession();
  JpegSession(const JpegSession&) = delete;
  JpegSession& operator=(const JpegSession&) = delete;

  jpeg_decompress_struct& info() { return info_; }

  // Each step returns false when the library failed; error() says why.
  bool read_header();
  bool calc_output_dimensions();
  // Starts decompressing and reads up to `rows` rows of row_bytes each into
  // `out`; rows_read() counts those read before any failure.
  bool decompress(std::uint8_t* out, std::size_t row_bytes, std::uint32_t rows);
  std::uint32_t rows_read() const { return rows_read_; }

  const std::string& error() const { return error_; }
  bool too_many_scans() const { return manager_.too_many_scans; }
  bool saw_end_of_file_warning() const { return manager_.saw_eof; }
  WarningList& warnings() { return warnings_; }

 private:
  // libjpeg's error manager, extended; the library sees only `pub`.
  struct Manager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    JpegSession* session;
    bool too_many_scans = false;
    bool saw_eof = false;
  };
  static void on_error_exit(j_common_ptr cinfo);
  static void on_emit_message(j_common_ptr cinfo, int level);
  static void on_output_message(j_common_ptr cinfo);
  static void on_progress(j_common_ptr cinfo);
  void record_error(j_common_ptr cinfo);

  base::ByteSpan data_;
  jpeg_decompress_struct info_{};
  Manager manager_{};
  jpeg_progress_mgr progress_{};
  std::uint32_t max_scans_;
  std::uint32_t rows_read_ = 0;
  bool created_ = false;
  std::string error_;
  WarningList warnings_;
};

}  // namespace vl::imaging::detail

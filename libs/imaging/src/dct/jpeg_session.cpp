#include "dct/jpeg_session.hpp"

#include <jerror.h>

#include <algorithm>
#include <climits>

#include "dct/libjpeg_calls.hpp"

// Every call into libjpeg-turbo sits in one of the steps below, right after
// its setjmp: a library error long-jumps back there, so no step holds
// anything that needs a destructor.

namespace vl::imaging::detail {

namespace {

// libjpeg's table; a session is created only once it has loaded.
const Libjpeg& jpeg() { return *libjpeg(); }

}  // namespace

JpegSession::JpegSession(base::ByteSpan data, std::uint64_t memory_limit, std::uint32_t max_scans)
    : data_(data), max_scans_(max_scans) {
  if (!libjpeg()) {
    error_ = "cannot load libjpeg: " + libjpeg().error();
    return;
  }
  info_.err = jpeg().jpeg_std_error(&manager_.pub);
  manager_.pub.error_exit = on_error_exit;
  manager_.pub.emit_message = on_emit_message;
  manager_.pub.output_message = on_output_message;
  manager_.session = this;
  if (setjmp(manager_.jump) != 0) return;  // creating failed: no memory
  jpeg().jpeg_CreateDecompress(&info_, JPEG_LIB_VERSION, sizeof(info_));
  created_ = true;
  info_.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(memory_limit, LONG_MAX));
  progress_.progress_monitor = on_progress;
  info_.progress = &progress_;
}

JpegSession::~JpegSession() {
  if (created_) jpeg().jpeg_destroy_decompress(&info_);
}

void JpegSession::record_error(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, text);
  try {
    error_ = text;
  } catch (...) {
  }
}

void JpegSession::on_error_exit(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<Manager*>(cinfo->err);
  manager->session->record_error(cinfo);
  std::longjmp(manager->jump, 1);
}

void JpegSession::on_emit_message(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  auto* manager = reinterpret_cast<Manager*>(cinfo->err);
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) manager->saw_eof = true;
  char text[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, text);
  try {  // never let an exception into the C library
    manager->session->warnings_.add(std::string("DCT: ") + text);
  } catch (...) {
  }
}

void JpegSession::on_output_message(j_common_ptr) {}

// Progressive data is read scan by scan while decompression starts; a
// stream of thousands of scans is cut short here.
void JpegSession::on_progress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* info = reinterpret_cast<j_decompress_ptr>(cinfo);
  auto* manager = reinterpret_cast<Manager*>(cinfo->err);
  if (static_cast<std::uint32_t>(info->input_scan_number) > manager->session->max_scans_) {
    manager->too_many_scans = true;
    try {
      manager->session->error_ = "too many progressive scans";
    } catch (...) {
    }
    std::longjmp(manager->jump, 1);
  }
}

bool JpegSession::read_header() {
  if (!created_) return false;
  if (data_.empty()) {
    error_ = "no data";
    return false;
  }
  if (setjmp(manager_.jump) != 0) return false;
  jpeg().jpeg_mem_src(&info_, data_.data(), static_cast<unsigned long>(data_.size()));
  jpeg().jpeg_read_header(&info_, TRUE);
  return true;
}

bool JpegSession::calc_output_dimensions() {
  if (!created_) return false;
  if (setjmp(manager_.jump) != 0) return false;
  jpeg().jpeg_calc_output_dimensions(&info_);
  return true;
}

bool JpegSession::decompress(std::uint8_t* out, std::size_t row_bytes, std::uint32_t rows) {
  if (!created_) return false;
  if (setjmp(manager_.jump) != 0) return false;
  jpeg().jpeg_start_decompress(&info_);
  while (info_.output_scanline < info_.output_height && rows_read_ < rows) {
    JSAMPROW row = out + std::size_t{rows_read_} * row_bytes;
    const JDIMENSION read = jpeg().jpeg_read_scanlines(&info_, &row, 1);
    if (read == 0) return false;  // cannot happen with data in memory
    rows_read_ += read;
  }
  jpeg().jpeg_finish_decompress(&info_);
  return true;
}

}  // namespace vl::imaging::detail

#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "decode/frame_scanner.h"
#include "decode/iso_time.h"

namespace kestrava::decode {

// The frames as CSV (RFC 4180: CR LF line ends, a field holding a comma, a quote or a line end
// in quotes): the header row before the first frame, then one row per complete frame, its time
// as `shown` shows it. The log's characters (one byte each) are written as UTF-8.
class CsvWriter : public ScanSink {
 public:
  explicit CsvWriter(std::ostream& out, TimeShown shown = TimeShown());
  ~CsvWriter() override;
  void frame(const Frame& frame) override;
  // Hands what is still held on to the stream.
  void flush();

 private:
  void field(std::string_view text);
  std::ostream& out_;
  TimeShown shown_;
  std::string pending_;
  bool headerWritten_ = false;
};

// `text` (one byte per character) as UTF-8.
void appendUtf8(std::string& out, std::string_view latin1);

}  // namespace kestrava::decode

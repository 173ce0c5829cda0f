/*
 * Turns each frame into one CSV row, built in a string buffer and written to the stream in large
 * pieces, with the header row placed ahead of the first frame. Fields that need quotes are quoted
 * with inner quotes doubled, and every byte at or above 0x80 is widened to two UTF-8 bytes.
 */
#include "decode/csv_writer.h"

#include "decode/columns.h"
#include "decode/iso_time.h"

namespace kestrava::decode {
namespace {

constexpr std::size_t kFlushAt = 256 * 1024;

}  // namespace

void appendUtf8(std::string& out, std::string_view latin1) {
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      // 0xE9 becomes 0xC3 0xA9: the top two bits go in the lead byte and the low six in the
      // continuation byte.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
}

CsvWriter::CsvWriter(std::ostream& out, TimeShown shown) : out_(out), shown_(shown) {}

CsvWriter::~CsvWriter() {
  flush();
}

void CsvWriter::field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    appendUtf8(pending_, text);
    return;
  }
  pending_.push_back('"');
  // When no quote is left, quote is npos and substr takes the rest, so a"b becomes "a""b".
  for (std::size_t at = 0;;) {
    const std::size_t quote = text.find('"', at);
    appendUtf8(pending_, text.substr(at, quote - at));
    if (quote == std::string_view::npos) break;
    pending_ += "\"\"";
    at = quote + 1;
  }
  pending_.push_back('"');
}

void CsvWriter::frame(const Frame& frame) {
  if (!headerWritten_) {
    pending_ += csvHeader() + "\r\n";
    headerWritten_ = true;
  }
  pending_ += std::to_string(frame.number);
  pending_.push_back(',');
  pending_ += std::to_string(frame.offset);
  pending_.push_back(',');
  if (frame.utcMs) pending_ += shown_.stamp(*frame.utcMs);
  for (const std::string_view cell : frame.cells) {
    pending_.push_back(',');
    field(cell);
  }
  for (const std::string_view reading : frame.readings) {
    pending_.push_back(',');
    field(reading);
  }
  pending_.push_back(',');
  pending_ += std::to_string(frame.stops);
  pending_ += "\r\n";
  // Rows gather until 256 KiB; the destructor or an explicit flush() writes whatever is left.
  if (pending_.size() >= kFlushAt) flush();
}

void CsvWriter::flush() {
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  pending_.clear();
}

}  // namespace kestrava::decode

/*
 * Writes each output through a temporary file beside its target and renames it over the target
 * only on commit(). The destructor removes a temporary that was never committed.
 */
#include "decode/output_file.h"

#include <cerrno>
#include <cstring>
#include <random>

#include "runtime/utf8_path.h"

namespace kestrava::decode {

OutputFile::~OutputFile() {
  if (temporary_.empty() || committed_) return;
  stream_.close();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

bool OutputFile::prepare(const std::string& path, std::string& why) {
  target_ = form::utf8Path(path);
  std::error_code code;
  if (std::filesystem::is_directory(target_, code)) {
    why = "it is a directory";
    return false;
  }
  // A hidden name of its own beside the target, unlikely to meet another's.
  std::random_device random;
  const std::u8string name = target_.filename().u8string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Names look like ".out.csv.4821.part" beside out.csv; up to 100 tags are tried, and names
    // already taken are skipped.
    const std::string tag = std::to_string(random() % 100'000'000);
    std::filesystem::path candidate = target_;
    candidate.replace_filename(u8"." + name + u8"." + std::u8string(tag.begin(), tag.end()) +
                               u8".part");
    if (std::filesystem::exists(candidate, code)) continue;
    stream_.open(candidate, std::ios::binary | std::ios::trunc);
    if (!stream_) {
      why = std::strerror(errno);
      return false;
    }
    temporary_ = candidate;
    return true;
  }
  why = "no free name for a temporary file beside it";
  return false;
}

std::string OutputFile::temporaryName() const {
  return form::utf8Name(temporary_);
}

bool OutputFile::commit(std::string& why) {
  if (stream_.is_open()) {
    stream_.flush();
    // The stream state is read after the flush and again after close, so a failure in either step
    // is reported.
    const bool written = static_cast<bool>(stream_);
    stream_.close();
    if (!written || !stream_) {
      why = std::strerror(errno);
      return false;
    }
  }
  std::error_code code;
  std::filesystem::rename(temporary_, target_, code);
  if (code) {
    why = code.message();
    return false;
  }
  // Only a successful rename marks the file committed; otherwise the destructor still removes the
  // temporary.
  committed_ = true;
  return true;
}

}  // namespace kestrava::decode

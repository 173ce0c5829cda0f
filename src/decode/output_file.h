#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace kestrava::decode {

// An output file written in full beside the place it is meant for, in the same folder, and moved
// there only by commit(): until then a file already at that place stays as it was, and an output
// abandoned (an error, no frame in the log) leaves nothing behind.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Makes the temporary file beside `path` (UTF-8) and opens it for writing. False, with the
  // reason in `why`, when it cannot be made, or when `path` is a folder.
  bool prepare(const std::string& path, std::string& why);
  std::ofstream& stream() { return stream_; }
  // The temporary file's name, UTF-8, for a writer that opens it by name itself.
  std::string temporaryName() const;
  // Closes the temporary file and moves it over the place it is meant for. False, with the
  // reason in `why`, when that fails.
  bool commit(std::string& why);

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::ofstream stream_;
  bool committed_ = false;
};

}  // namespace kestrava::decode

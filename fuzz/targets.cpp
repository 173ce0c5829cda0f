/*
 * Fuzzing entry points that feed raw bytes to the terminal's append path, the frame decoder, the
 * replay window and the settings parser, and abort with a message when a stated property fails.
 * Each target builds its own Program, a virtual platform plus an App whose comm control reads that
 * platform's clock, so nothing carries over between inputs. Targets that need a file write it
 * under a per-process temporary name and remove it afterwards.
 */
#include "fuzz/targets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "diag/pmi_decoder.h"
#include "link/config_scrn.h"
#include "link/form1.h"
#include "link/serial_settings.h"
#include "link/testing/test_comm_control.h"
#include "replay/replay.h"
#include "runtime/files.h"
#include "runtime/testing/virtual_platform.h"
#include "shell/app.h"
#include "tests/support/reference_filter.h"
#include "tests/support/utf8_path.h"

namespace kestrava::fuzz {
namespace {

// Stops the process at the first broken property, after naming it on standard error.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

struct Program {
  form::testing::VirtualPlatform platform;
  // The factory captures this and reads platform's clock; platform is declared first, so it is
  // built before app.
  App app{platform, [this] {
            return std::make_unique<link::testing::TestCommControl>(
                [this] { return platform.nowMs(); });
          }};
};

// A name in the temporary folder that no other fuzzing process running beside this one uses.
std::string tempPath(const char* name) {
  // Static: every call in one process shares the same random prefix, so a given name always maps
  // to the same path.
  static const std::string process = std::to_string(std::random_device{}());
  return testing::utf8Name(std::filesystem::temp_directory_path() /
                           ("kestrava-fuzz-" + process + "-" + name));
}

}  // namespace

void appendToTerm(const std::uint8_t* data, std::size_t size) {
  Program p;
  Form1* f = nullptr;
  p.app.dispatch([&] { f = &p.app.showWindow(p.app.form1()); });
  const std::string log = tempPath("append.log");
  (void)form::Files::remove(log);
  f->LogFileNo = p.app.files().FreeFile();
  // openAppend's result is negated here, so a false return means the log opened.
  check(!p.app.files().openAppend(f->LogFileNo, log), "open the log");
  std::string all;
  // Chunks: a length byte (times 64 when its top bit is set), then the chunk.
  for (std::size_t at = 0; at < size;) {
    // A byte 0x05 gives 5 bytes and 0x83 gives 3 * 64 = 192; 0x00 and 0x80 give empty chunks. The
    // clamp below cuts the last chunk to what remains.
    std::size_t length = data[at] & 0x7F;
    if (data[at] & 0x80) length *= 64;
    ++at;
    length = std::min(length, size - at);
    std::string chunk(reinterpret_cast<const char*>(data + at), length);
    at += length;
    // all is the filtered input so far, which is the expected content of both Text1 and the log.
    all += testing::referenceFilter(chunk);
    p.app.dispatch([&] { f->AppendToTerm(f->Term, chunk); });
    // Term may go past kTermLimit by no more than the chunk just appended.
    check(f->Term.length() < Form1::kTermLimit + static_cast<int>(chunk.size()) + 1, "Term bound");
    // Text1 holds the last kFrameWindow filtered characters, or all of them while fewer have
    // arrived.
    const std::size_t keep = std::min<std::size_t>(all.size(), Form1::kFrameWindow);
    check(f->Text1.text() == all.substr(all.size() - keep), "Text1 is the tail");
  }
  p.app.files().closeAll();
  std::ifstream in(testing::utf8Path(log), std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  in.close();
  (void)form::Files::remove(log);
  // The file is read only after closeAll and compared with every filtered chunk in order.
  check(written == all, "the log holds exactly the filtered chunks");
}

void decoder(const std::uint8_t* data, std::size_t size) {
  Program p;
  Form1* f = nullptr;
  p.app.dispatch([&] { f = &p.app.showWindow(p.app.form1()); });
  // Shorter inputs carry no start position; the window is still shown.
  if (size < 2) return;
  // Two little-endian bytes plus one, so 1 to 65536; bytes 0x10 0x02 give 0x0210 + 1 = 529.
  const int p0 = 1 + (data[0] | (data[1] << 8));  // any position from 1 on
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const int header = diag::findPmiHeader(text);
  // findPmiHeader gives a 1-based position, or 0 when there is none; this is why header - 1 is
  // used.
  check(header == 0 || text.compare(header - 1, diag::kPmiHeader.size(), diag::kPmiHeader) == 0,
        "the header is where the search says");
  // Decodes from the fuzzed position, then again from the real header when one exists.
  diag::DecodePmiFrame(f->grid, text, p0);
  if (header) diag::DecodePmiFrame(f->grid, text, header);
  for (const form::Label* l : f->grid.states()) check(l->caption().size() <= 2, "two characters");
}

void replay(const std::uint8_t* data, std::size_t size) {
  Program p;
  Replay* r = nullptr;
  p.app.dispatch([&] { r = &p.app.showWindow(p.app.replay()); });
  const std::string path = tempPath("replay.log");
  {
    std::ofstream out(testing::utf8Path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::int16_t number = p.app.files().FreeFile();
  check(!p.app.files().openInput(number, path), "open the log");
  p.app.dispatch([&] {
    r->ReplayFileNo = number;
    r->Command1.setEnabled(true);
  });
  int steps = 0;
  // A log of size bytes has at most size lines, so size + 2 clicks are enough. The cap ends a loop
  // in which Command1 never turns off, and the check below then fails.
  while (r->Command1.enabled() && steps++ <= static_cast<int>(size) + 1) {
    p.app.dispatch([&] { r->Command1.click(); });
    check(r->Term.length() <= Replay::kTermWindow, "the replay terminal keeps its bound");
    check(r->txtvel.length() <= 3, "a velocity is three characters at most");
  }
  check(!r->Command1.enabled(), "the end of the log is reached");
  p.app.files().closeAll();
  (void)form::Files::remove(path);
}

void settings(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Settings that parse must survive a format and parse round trip unchanged.
  if (const auto parsed = link::parseSettings(text)) {
    const auto again = link::parseSettings(link::formatSettings(*parsed));
    check(again && *again == *parsed, "accepted settings read back the same");
  }
  const int port = parsePortNumber(text);
  // 0 is the only value allowed outside the port range.
  check(port == 0 || (port >= 1 && port <= 32767), "port numbers lie from 1 to 32767");
}

}  // namespace kestrava::fuzz

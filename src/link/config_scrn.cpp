/*
 * Checks and applies what the user types into the port settings window. parsePortNumber and
 * parsePortChoice turn the port field into a number or a device. On load the window copies the
 * port's values into its fields and fills the port list at once, and each timer tick refreshes the
 * list. markFieldDevice keeps the list's selection on the port that the field names, and marking_
 * stops the list's Click from writing back into the field. On unload, refusedFields checks both
 * fields before anything changes; only then is the port closed, the fields applied and the port
 * reopened, and restore puts the earlier values back if the component refuses them.
 */
#include "link/config_scrn.h"

#include <cctype>
#include <charconv>

#include "link/comm_control.h"
#include "link/serial_settings.h"
#include "shell/app.h"

namespace kestrava {
namespace {

#ifdef _WIN32
constexpr const char* kDeviceExample = "COM7";
#else
constexpr const char* kDeviceExample = "/dev/ttyUSB0";
#endif

// The cast to unsigned char keeps std::isspace defined for bytes above 127 in a typed field.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

int parsePortNumber(const std::string& text) {
  std::string_view digits = trimmed(text);
  // std::from_chars accepts no plus sign, so one is dropped here; a '-' stays, parses as negative
  // and fails the range check below.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  const auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // All of the text must be consumed: "3.5" stops at '.', so it gives 0, and "99999999999" sets ec
  // to out of range and also gives 0.
  if (digits.empty() || ec != std::errc() || stop != digits.data() + digits.size()) return 0;
  return value >= 1 && value <= 32767 ? value : 0;
}

PortChoice parsePortChoice(const std::string& text) {
  const std::string_view name = trimmed(text);
  if (name.empty()) return {};
  const char first = name.front();
  // A leading digit or sign means a number, so "-1" or "0" gives number 0 and is reported as
  // invalid rather than looked up as a device.
  if (std::isdigit(static_cast<unsigned char>(first)) || first == '+' || first == '-') {
    return {parsePortNumber(text), {}};
  }
  return {0, link::deviceNamed(name)};
}

ConfigScrn::ConfigScrn(App& app, link::CommControl& port, link::PortList& ports)
    : form::Window(app, "ConfigScrn", "Configure Comm Port"),
      Text1(*this, "Text1", {240, 960, 1335, 375}),
      Label1(*this, "Label1", {240, 720, 1335, 255}, "Settings"),
      Label2(*this, "Label2", {1920, 720, 1335, 255}, "Comm Port"),
      Text2(*this, "Text2", {1920, 960, 975, 375}),
      lblDevice(*this, "lblDevice", {1920, 1380, 6000, 255}),
      lblPorts(*this, "lblPorts", {240, 1770, 7680, 255}, "Serial &ports on this computer:"),
      lstPorts(*this, "lstPorts", {240, 2040, 7680, 1950}),
      tmrPorts(*this, "tmrPorts", kPortPollMs, true),
      app_(app),
      port_(port),
      ports_(ports) {
  setDesign(8160, 4230, form::BorderStyle::Fixed, form::kSystemButtonFace, form::Font{});
  Text1.setTabIndex(0);
  Label1.setTabIndex(1);
  Label2.setTabIndex(2);
  Text2.setTabIndex(3);
  lblPorts.setTabIndex(4);
  lstPorts.setTabIndex(5);
  lblDevice.setTabIndex(6);
  for (form::Label* l : {&Label1, &Label2, &lblDevice, &lblPorts}) {
    l->setBackColor(form::kSystemButtonFace);
  }
  lblDevice.setElideMiddle(true);
  Text2.Change = [this] { showDevice(); };
  lstPorts.Click = [this] { ConfigScrn_lstPorts_Click(); };
  tmrPorts.Tick = [this] { ConfigScrn_tmrPorts_Timer(); };
}

void ConfigScrn::ConfigScrn_Form_Load() {
  Text1.setText(port_.Settings());
  const std::string device = port_.Device();
  // A device the port already uses is shown in place of its number, since a device takes the
  // number's place.
  Text2.setText(device.empty() ? std::to_string(port_.CommPort()) : device);
  showDevice();
  // Fills the list now rather than waiting for the first tick a second later.
  ConfigScrn_tmrPorts_Timer();
}

std::string ConfigScrn::fieldDevice() const {
  const PortChoice choice = parsePortChoice(Text2.text());
  if (!choice.device.empty()) return choice.device;
  return choice.number ? link::deviceForPort(choice.number) : std::string();
}

void ConfigScrn::showDevice() {
  const std::string device = fieldDevice();
  lblDevice.setCaption("Device: " + (device.empty() ? std::string("none") : device));
  markFieldDevice();
}

void ConfigScrn::markFieldDevice() {
  const std::string device = fieldDevice();
  int index = -1;
  // No device, or one that is not listed, leaves index at -1, which clears the selection.
  for (std::size_t i = 0; i < listed_.size(); ++i) {
    if (!device.empty() && listed_[i].device == device) index = static_cast<int>(i);
  }
  // setListIndex may raise the list's Click, and Click would copy the listed device into the field
  // over what the user typed.
  marking_ = true;
  lstPorts.setListIndex(index);
  marking_ = false;
}

void ConfigScrn::ConfigScrn_lstPorts_Click() {
  const int index = lstPorts.listIndex();
  // A click with nothing selected gives an index of -1, which this bounds check drops.
  if (marking_ || index < 0 || index >= static_cast<int>(listed_.size())) return;
  Text2.setText(listed_[static_cast<std::size_t>(index)].device);
}

void ConfigScrn::ConfigScrn_tmrPorts_Timer() {
  std::vector<link::PortInfo> present = ports_.ports();
  link::sortPorts(present);
  // The list is sorted before the comparison, so an unchanged set of ports keeps its items and
  // selection instead of being rebuilt every second.
  if (present == listed_) return;
  listed_ = std::move(present);
  std::vector<std::string> lines;
  lines.reserve(listed_.size());
  for (const link::PortInfo& p : listed_) lines.push_back(link::describePort(p));
  lstPorts.setItems(std::move(lines));
  // New items can move the field's port to another index, or remove it, so the mark is set again.
  markFieldDevice();
}

std::string ConfigScrn::invalidNumberText() const {
  return "Invalid port number \"" + Text2.text() +
         "\": it must be a whole number from 1 to 32767, or a device such as " + kDeviceExample +
         ".";
}

std::string ConfigScrn::refusedFields() const {
  std::string refused;
  const auto refuse = [&refused](const std::string& text) {
    if (!refused.empty()) refused += "\n";
    refused += text;
  };
  // The settings and the port field are both checked, so the user sees every problem in one box,
  // one line each.
  if (std::string error; !link::parseSettings(Text1.text(), &error)) refuse(error);
  const PortChoice choice = parsePortChoice(Text2.text());
  if (!choice.device.empty()) {
    if (!port_.DeviceExists(choice.device)) refuse(link::missingDeviceText(choice.device));
  } else if (choice.number == 0) {
    refuse(invalidNumberText());
  }
  return refused;
}

std::string ConfigScrn::portState() const {
  return link::portLabel(port_.CommPort(), port_.Device()) + " at " + port_.Settings() + ", " +
         (port_.PortOpen() ? "open" : "closed");
}

std::string ConfigScrn::applyFields() {
  // The settings are applied first; when the component refuses them, the port field is left as it
  // was.
  if (const link::Status s = port_.setSettings(Text1.text()); !s) return s.text();
  const PortChoice choice = parsePortChoice(Text2.text());
  if (!choice.device.empty()) {
    const link::Status s = port_.setDevice(choice.device);
    return s ? std::string() : s.text();
  }
  // The device is cleared first, since a set device would take the number's place.
  if (const link::Status s = port_.setDevice({}); !s) return s.text();
  const link::Status s = port_.setCommPort(choice.number);
  return s ? std::string() : s.text();
}

// The results are ignored, because these values were accepted when they were set earlier.
void ConfigScrn::restore(const Earlier& earlier) {
  (void)port_.setSettings(earlier.settings);
  if (earlier.device.empty()) {
    (void)port_.setDevice({});
    (void)port_.setCommPort(earlier.number);
  } else {
    (void)port_.setDevice(earlier.device);
  }
}

void ConfigScrn::ConfigScrn_Form_Unload(bool& cancel) {
  (void)cancel;  // the fields are applied on every close; there is no way to discard them
  // Both fields are checked before the port is touched: a refused one leaves a working port
  // open with its earlier values, and a closed one as it was.
  if (const std::string refused = refusedFields(); !refused.empty()) {
    app_.msgBox(refused + "\n\nThe port was left as it was: " + portState() + ".",
                form::Buttons::OK, form::Icon::Exclamation);
    return;
  }
  // The earlier values are taken before the port is closed or changed, so restore can return to
  // them.
  const Earlier earlier{port_.Settings(), port_.Device(), port_.CommPort()};
  const bool wasOpen = port_.PortOpen();
  // The port is closed before the fields are applied and opened again only if it was open before.
  if (wasOpen) (void)port_.setPortOpen(false);
  std::string failed = applyFields();
  if (failed.empty() && wasOpen) {
    if (const link::Status s = port_.setPortOpen(true); !s) failed = s.text();
  }
  if (failed.empty()) return;

  // The component refused what the checks let through (the device went meanwhile, another
  // program holds it): the earlier values go back, and a port that was open opens with them.
  restore(earlier);
  std::string outcome = "The port was left as it was: ";
  // A port that was closed stays closed, so the first outcome text stands.
  if (wasOpen) {
    const link::Status s = port_.setPortOpen(true);
    outcome = s ? "The port was opened again as it was: "
                : "The port could not be opened again as it was (" + s.text() + "): ";
  }
  app_.msgBox(failed + "\n\n" + outcome + portState() + ".", form::Buttons::OK,
              form::Icon::Exclamation);
}

}  // namespace kestrava

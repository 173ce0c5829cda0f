#pragma once

#include <string>
#include <vector>

#include "link/port_list.h"
#include "runtime/list_box.h"
#include "runtime/window.h"

namespace kestrava {

class App;
namespace link {
class CommControl;
}

// The port settings window: the settings string on the left, the port on the right, as a
// number or a device. It reads the port when it is created and applies both fields whenever it
// is closed, once both have been checked: a refused field leaves the port as it was. Below
// them it lists the serial ports of this computer, looked at again every second while it is
// open; choosing one puts its device into the port field.
class ConfigScrn : public form::Window {
 public:
  static constexpr int kPortPollMs = 1000;

  ConfigScrn(App& app, link::CommControl& port, link::PortList& ports);

  void Form_Load() override { ConfigScrn_Form_Load(); }
  void Form_Unload(bool& cancel) override { ConfigScrn_Form_Unload(cancel); }
  void ConfigScrn_Form_Load();
  void ConfigScrn_Form_Unload(bool& cancel);
  void ConfigScrn_lstPorts_Click();
  void ConfigScrn_tmrPorts_Timer();

  form::TextBox Text1;  // settings string
  form::Label Label1;
  form::Label Label2;
  form::TextBox Text2;  // port number or device
  // Which device the port field opens on this machine; it only informs.
  form::Label lblDevice;
  form::Label lblPorts;
  form::ListBox lstPorts;  // the ports present, one line each (link::describePort)
  form::Timer tmrPorts;

 private:
  void showDevice();
  // The device the port field opens now, or "" when it names none.
  std::string fieldDevice() const;
  // Marks the listed port that the port field opens, if it is listed.
  void markFieldDevice();
  // What the two fields hold that the port would refuse, one line each; "" when both are fine.
  // Nothing is applied.
  std::string refusedFields() const;
  std::string invalidNumberText() const;
  // Applies the settings string, then the port field; the component's refusal, or "".
  std::string applyFields();
  // The port as it stands: "port 1 (/dev/ttyS0) at 1200,n,8,1, open".
  std::string portState() const;
  struct Earlier {
    std::string settings;
    std::string device;
    int number;
  };
  void restore(const Earlier& earlier);

  App& app_;
  link::CommControl& port_;
  link::PortList& ports_;
  std::vector<link::PortInfo> listed_;  // lstPorts' item i describes listed_[i]
  bool marking_ = false;                // the list follows the field; its Click must not
};

// The port number typed into the settings window: a whole number from 1 to 32767 with blanks
// allowed around it. Returns 0 when the text is no such number.
int parsePortNumber(const std::string& text);

// What the port field names: a port number, or a device that takes the number's place.
struct PortChoice {
  int number = 0;      // 1 to 32767; 0 for a device, or for a number outside that range
  std::string device;  // the device's path (on Windows its name); empty for a number
};
// Text that starts with a digit or a sign after the blanks is a port number (number 0 when it
// is no valid one: "0", "3.5", "40000"); any other text names a device (link::deviceNamed):
// "/dev/ttyUSB0", "ttyUSB0", "COM7". Blank text names nothing.
PortChoice parsePortChoice(const std::string& text);

}  // namespace kestrava

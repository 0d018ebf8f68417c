#pragma once
// AcquisitionLink over the acquisition port of the link layer (AcquisitionPort), for the window
// and the headless recorder. A template, so that recording does not depend on the serial
// library: any port with OpenAcquisitionPort, IsAcquisitionPortOpen and SetRelay will do.

#include "record/recording_listener.h"

namespace qelvo {

template <typename Port>
class PortLink final : public AcquisitionLink {
 public:
  PortLink(Port& port, int portIndex) : port_(port), portIndex_(portIndex) {}

  void SetPortIndex(int portIndex) { portIndex_ = portIndex; }

  bool IsOpen() const override { return port_.IsAcquisitionPortOpen(); }

  // Opens without the after-open steps: only "DK\r" goes out, the relay stays as it was.
  bool Reopen() override {
    return port_.OpenAcquisitionPort(portIndex_, {}) == Port::OpenResult::Opened;
  }

  void SetRelay(bool on) override { port_.SetRelay(on); }

 private:
  Port& port_;
  int portIndex_;
};

}  // namespace qelvo

#pragma once
// A private X server for a run that has no display (Xvfb, as the package recommends): a
// display number the server picks itself, no TCP, stopped with the object.

#include <string>

namespace pav::platform {

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Starts Xvfb with one screen of width x height pixels and sets DISPLAY to it. False,
  // with the reason in error, when it cannot be started or does not answer in time.
  bool Start(int width, int height, std::string& error);
  const std::string& Name() const { return name_; }  // ":N"

 private:
  int pid_ = -1;
  std::string name_;
};

}  // namespace pav::platform

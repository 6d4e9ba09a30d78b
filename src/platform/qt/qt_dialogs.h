#pragma once
// Message boxes and the open and save file dialogs.

#include "platform/platform.h"

namespace pav::platform::qt {

class QtDialogs : public Dialogs {
 public:
  MessageAnswer MessageBox(const std::string& text, const std::string& title, MessageIcon icon,
                           MessageButtons buttons) override;
  std::string OpenFile(const FileDialogRequest& request) override;
  std::string SaveFile(const FileDialogRequest& request) override;
};

// "Pages|*.pvx|All files|*.*" as Qt's "Pages (*.pvx);;All files (*.*)".
std::string QtFileFilter(const std::string& filter);

}  // namespace pav::platform::qt

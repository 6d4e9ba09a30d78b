#pragma once
// The file commands of the configuration dialog: New, Open, Save and Save As, with the
// question about unsaved changes, the two file dialogs and the dialog's caption.

#include <functional>
#include <string>

#include "document/presentation.h"
#include "platform/controls.h"
#include "platform/platform.h"

namespace pav::document {

// In the numbering the File menu uses.
enum class FileCommandKind { New = 0, Open = 1, Save = 2, SaveAs = 3 };

// The steps that belong to the dialog and the program around the file commands.
struct FileCommandHooks {
  std::function<void()> keepDialog;         // the dialog's values into the model
  std::function<void()> lowerDialog;        // before a message box or file dialog
  std::function<void()> raiseDialog;        // after it
  std::function<void()> resetPresentation;  // new values, dialog refilled, Changed cleared
  std::function<void()> loadPresentation;   // reads FilePath into the model
  std::function<void(const std::string& path)> savePresentation;
  std::function<void()> updateCaption;
  std::function<std::string()> documentsFolder;  // the "Personal" shell folder
};

struct FileCommandContext {
  platform::Platform& platform;
  Presentation& presentation;
  FileCommandHooks hooks;
};

void FileCommand(FileCommandContext& ctx, FileCommandKind kind);

// "Pavorel file (*.pvx)|*.pvx"
std::string PresentationFileFilter();

// The chosen path, or empty text when the user cancels or the dialog fails.
std::string ShowOpenDialog(platform::Platform& p, const std::string& initialFolder,
                           const std::string& fileName, const std::string& filter, int filterIndex,
                           const std::string& title);
// defaultExtension may start with "."; the dialog gets it without.
std::string ShowSaveDialog(platform::Platform& p, const std::string& initialFolder,
                           const std::string& fileName, const std::string& filter, int filterIndex,
                           const std::string& defaultExtension, const std::string& title);

// "Pavorel - " followed by FilePath.
void UpdateConfigCaption(ui::Window& dialog, const Presentation& presentation);

}  // namespace pav::document

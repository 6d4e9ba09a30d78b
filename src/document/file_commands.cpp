#include "document/file_commands.h"

#include "document/paths.h"
#include "document/presentation_file.h"

namespace pav::document {

namespace {

constexpr const char* kExtension = "pvx";

void Call(const std::function<void()>& step) {
  if (step) step();
}

// The unsaved-changes question; false when the user cancels the command.
bool AskToSaveChanges(FileCommandContext& ctx) {
  Call(ctx.hooks.lowerDialog);
  platform::MessageAnswer answer = ctx.platform.dialogs->MessageBox(
      "Save changes to \"" + ctx.presentation.FilePath + "\"?", "Confirm",
      platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel);
  Call(ctx.hooks.raiseDialog);
  if (answer == platform::MessageAnswer::Cancel) return false;
  if (answer == platform::MessageAnswer::Yes) {
    Call(ctx.hooks.keepDialog);
    FileCommand(ctx, FileCommandKind::Save);
    // A save that failed or whose dialog was cancelled leaves the changes unsaved: the
    // command stops rather than drop them.
    if (ctx.presentation.Changed) return false;
  }
  return true;
}

std::string NameOfPath(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

void NewPresentation(FileCommandContext& ctx) {
  std::string folder = ctx.hooks.documentsFolder ? ctx.hooks.documentsFolder() : "";
  ctx.presentation.FilePath = AddTrailingBackslash(folder) + "NoName." + kExtension;
  ctx.presentation.SourceAddress.clear();
  Call(ctx.hooks.resetPresentation);
}

void OpenPresentation(FileCommandContext& ctx) {
  Call(ctx.hooks.lowerDialog);
  std::string chosen =
      ShowOpenDialog(ctx.platform, "", "", PresentationFileFilter(), 0, "File Open");
  Call(ctx.hooks.raiseDialog);
  if (chosen.empty()) return;
  ctx.presentation.FilePath = chosen;
  ctx.presentation.SourceAddress.clear();
  Call(ctx.hooks.loadPresentation);
  // Shares play no part in reading a chosen local file's bytes.
  ConnectedShares noShares;
  if (HasLineFeedsAlone({ctx.platform, noShares}, chosen)) {
    Call(ctx.hooks.lowerDialog);
    ctx.platform.dialogs->MessageBox(LineFeedsAloneNotice(chosen), "File Open",
                                     platform::MessageIcon::Information,
                                     platform::MessageButtons::Ok);
    Call(ctx.hooks.raiseDialog);
  }
}

void SavePresentationAs(FileCommandContext& ctx) {
  // A show from the web is never written where it came from: it is kept as a local file.
  const bool fromWeb = !ctx.presentation.SourceAddress.empty();
  Call(ctx.hooks.lowerDialog);
  std::string chosen = ShowSaveDialog(
      ctx.platform, "",
      fromWeb ? std::string("show.") + kExtension : NameOfPath(ctx.presentation.FilePath),
      PresentationFileFilter(), 0, std::string(".") + kExtension,
      fromWeb ? "Save As a local file" : "File Save As");
  Call(ctx.hooks.raiseDialog);
  if (chosen.empty()) return;
  const std::string localCopy = ctx.presentation.FilePath;
  ctx.presentation.FilePath = chosen;
  // A write clears Changed: so it tells whether this one did.
  if (fromWeb) ctx.presentation.Changed = true;
  if (ctx.hooks.savePresentation) ctx.hooks.savePresentation(chosen);
  if (!fromWeb) return;
  // Saved, the show is a local file from now on; not saved, it is still the web's.
  if (!ctx.presentation.Changed) {
    ctx.presentation.SourceAddress.clear();
  } else {
    ctx.presentation.FilePath = localCopy;
  }
}

}  // namespace

std::string PresentationFileFilter() {
  return std::string("Pavorel file (*.") + kExtension + ")|*." + kExtension;
}

void FileCommand(FileCommandContext& ctx, FileCommandKind kind) {
  bool asks = kind == FileCommandKind::New || kind == FileCommandKind::Open;
  if (asks && ctx.presentation.Changed && !AskToSaveChanges(ctx)) return;
  if (kind == FileCommandKind::Save &&
      (ctx.presentation.FilePath.empty() || !ctx.presentation.SourceAddress.empty())) {
    kind = FileCommandKind::SaveAs;
  }
  switch (kind) {
    case FileCommandKind::New:
      NewPresentation(ctx);
      break;
    case FileCommandKind::Open:
      OpenPresentation(ctx);
      break;
    case FileCommandKind::SaveAs:
      SavePresentationAs(ctx);
      break;
    case FileCommandKind::Save:
      if (ctx.hooks.savePresentation) ctx.hooks.savePresentation(ctx.presentation.FilePath);
      break;
  }
  Call(ctx.hooks.updateCaption);
}

std::string ShowOpenDialog(platform::Platform& p, const std::string& initialFolder,
                           const std::string& fileName, const std::string& filter, int filterIndex,
                           const std::string& title) {
  platform::FileDialogRequest request;
  request.initialFolder = initialFolder;
  request.fileName = fileName;
  request.filter = filter;
  request.filterIndex = filterIndex;
  request.title = title;
  return p.dialogs->OpenFile(request);
}

std::string ShowSaveDialog(platform::Platform& p, const std::string& initialFolder,
                           const std::string& fileName, const std::string& filter, int filterIndex,
                           const std::string& defaultExtension, const std::string& title) {
  platform::FileDialogRequest request;
  request.initialFolder = initialFolder;
  request.fileName = fileName;
  request.filter = filter;
  request.filterIndex = filterIndex;
  request.defaultExtension = !defaultExtension.empty() && defaultExtension[0] == '.'
                                 ? defaultExtension.substr(1)
                                 : defaultExtension;
  request.title = title;
  return p.dialogs->SaveFile(request);
}

void UpdateConfigCaption(ui::Window& dialog, const Presentation& presentation) {
  dialog.SetCaption("Pavorel - " + (presentation.SourceAddress.empty()
                                        ? presentation.FilePath
                                        : presentation.SourceAddress));
}

}  // namespace pav::document

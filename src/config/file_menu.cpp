#include "config/file_menu.h"

#include "config/config_dialog.h"
#include "config/dialogs.h"
#include "settings/registry.h"

namespace pav::config {

namespace {

// The user's documents folder (the "Personal" shell folder), cut at its first NUL.
std::string DocumentsFolder(platform::Platform& platform) {
  std::string folder = settings::RegistryGetValue(
      platform, platform::RegRoot::CurrentUser,
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Personal");
  return folder.substr(0, folder.find('\0'));
}

}  // namespace

void RunFileCommand(DialogParts& d, document::FileCommandKind kind) {
  document::FileCommandHooks hooks;
  hooks.keepDialog = [&d] { P_ConfigKeep(d); };
  hooks.lowerDialog = [&d] { LowerConfigDialog(d); };
  hooks.raiseDialog = [&d] { RaiseConfigWindows(d); };
  hooks.resetPresentation = [&d] { ResetPresentation(d); };
  hooks.loadPresentation = [&d] { d.host.LoadPresentation(); };
  hooks.savePresentation = [&d](const std::string& path) { d.host.SavePresentation(path); };
  hooks.updateCaption = [&d] {
    if (ConfigDialogLoaded(d.config))
      document::UpdateConfigCaption(*d.config.frmConfig, d.presentation);
  };
  hooks.documentsFolder = [&d] { return DocumentsFolder(d.platform); };
  document::FileCommandContext ctx{d.platform, d.presentation, std::move(hooks)};
  document::FileCommand(ctx, kind);
}

void WireFileMenu(DialogParts& d, FrmConfig& f) {
  using document::FileCommandKind;
  f.FileItem(kMenuNew).onClick = [&d] { RunFileCommand(d, FileCommandKind::New); };
  f.FileItem(kMenuOpen).onClick = [&d] { RunFileCommand(d, FileCommandKind::Open); };
  f.FileItem(kMenuSave).onClick = [&d] {
    P_ConfigKeep(d);
    RunFileCommand(d, FileCommandKind::Save);
  };
  f.FileItem(kMenuSaveAs).onClick = [&d] {
    P_ConfigKeep(d);
    RunFileCommand(d, FileCommandKind::SaveAs);
  };
  f.FileItem(kMenuQuit).onClick = [&d] { d.host.Quit(); };
  f.HelpItem(kMenuContent).onClick = [&d] { d.host.Help(); };
  f.HelpItem(kMenuWebSite).onClick = [&d] { d.host.OpenWebSite(); };
}

}  // namespace pav::config

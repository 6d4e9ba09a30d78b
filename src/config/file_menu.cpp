#include "config/file_menu.h"

#include "app/program.h"
#include "config/config_dialog.h"
#include "config/dialog_links.h"

namespace pav::config {

void RunFileCommand(app::Program& p, document::FileCommandKind kind) {
  document::FileCommandHooks hooks;
  hooks.keepDialog = [&p] { P_ConfigKeep(p); };
  hooks.lowerDialog = [&p] { LowerConfigDialog(p); };
  hooks.raiseDialog = [&p] { RaiseConfigWindows(p); };
  hooks.resetPresentation = [&p] { ResetPresentation(p); };
  hooks.loadPresentation = [&p] { LoadPresentationFile(p); };
  hooks.savePresentation = [&p](const std::string& path) { SavePresentationTo(p, path); };
  hooks.updateCaption = [&p] {
    if (ConfigDialogLoaded(p)) document::UpdateConfigCaption(*p.config.frmConfig, p.presentation);
  };
  hooks.documentsFolder = [&p] { return DocumentsFolder(p); };
  document::FileCommandContext ctx{p.platform, p.presentation, std::move(hooks)};
  document::FileCommand(ctx, kind);
}

void WireFileMenu(app::Program& p, FrmConfig& f) {
  using document::FileCommandKind;
  f.FileItem(kMenuNew).onClick = [&p] { RunFileCommand(p, FileCommandKind::New); };
  f.FileItem(kMenuOpen).onClick = [&p] { RunFileCommand(p, FileCommandKind::Open); };
  f.FileItem(kMenuSave).onClick = [&p] {
    P_ConfigKeep(p);
    RunFileCommand(p, FileCommandKind::Save);
  };
  f.FileItem(kMenuSaveAs).onClick = [&p] {
    P_ConfigKeep(p);
    RunFileCommand(p, FileCommandKind::SaveAs);
  };
  f.FileItem(kMenuQuit).onClick = [&p] { QuitFromDialog(p); };
  f.HelpItem(kMenuContent).onClick = [&p] { HelpFromDialog(p); };
  f.HelpItem(kMenuWebSite).onClick = [&p] { OpenWebSite(p); };
}

}  // namespace pav::config

#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/qt/qt_text.h"
#include "platform/qt/qt_window_system.h"
#include "platform/qt/window_placement.h"

namespace pav::platform::qt {

namespace {

QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

MessageAnswer AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    default:
      return MessageAnswer::Ok;
  }
}

// The window a dialog belongs to: the program's window that has the keyboard.
QWidget* Opener() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

// Centred over its opener, clear of the caption the program draws on it.
void Place(QWidget& dialog, QWidget* opener) {
  auto* window = dynamic_cast<WindowWidget*>(opener);
  PlaceDialogOver(dialog, opener, window ? window->CaptionHeight() : 0);
}

QString StartPath(const FileDialogRequest& r) {
  if (r.fileName.empty()) return ToQ(r.initialFolder);
  if (r.initialFolder.empty()) return ToQ(r.fileName);
  return QDir(ToQ(r.initialFolder)).filePath(ToQ(r.fileName));
}

QString SelectedFilter(const FileDialogRequest& r) {
  QStringList filters = ToQ(QtFileFilter(r.filter)).split(";;");
  int i = r.filterIndex - 1;  // the dialogs count filters from 1
  return i >= 0 && i < filters.size() ? filters[i] : QString();
}

}  // namespace

std::string QtFileFilter(const std::string& filter) {
  QStringList parts = ToQ(filter).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << QString("%1 (%2)").arg(parts[i], patterns);
  }
  return FromQ(out.join(";;"));
}

MessageAnswer QtDialogs::MessageBox(const std::string& text, const std::string& title,
                                    MessageIcon icon, MessageButtons buttons) {
  QWidget* opener = Opener();
  QMessageBox box(IconOf(icon), ToQ(title), ToQ(text), ButtonsOf(buttons), opener);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  Place(box, opener);
  return AnswerOf(box.exec());
}

namespace {

std::string RunFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
  QWidget* opener = Opener();
  QFileDialog dialog(opener, ToQ(request.title), StartPath(request),
                     ToQ(QtFileFilter(request.filter)));
  dialog.setAcceptMode(mode);
  if (mode == QFileDialog::AcceptOpen) dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(ToQ(request.defaultExtension));
  const QString selected = SelectedFilter(request);
  if (!selected.isEmpty()) dialog.selectNameFilter(selected);
  Place(dialog, opener);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQ(dialog.selectedFiles().first());
}

}  // namespace

std::string QtDialogs::OpenFile(const FileDialogRequest& request) {
  return RunFileDialog(request, QFileDialog::AcceptOpen);
}

std::string QtDialogs::SaveFile(const FileDialogRequest& request) {
  return RunFileDialog(request, QFileDialog::AcceptSave);
}

}  // namespace pav::platform::qt

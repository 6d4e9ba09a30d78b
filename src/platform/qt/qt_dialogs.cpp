#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/qt/qt_text.h"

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
  QMessageBox box(IconOf(icon), ToQ(title), ToQ(text), ButtonsOf(buttons),
                  QApplication::activeWindow());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  return AnswerOf(box.exec());
}

std::string QtDialogs::OpenFile(const FileDialogRequest& request) {
  QString selected = SelectedFilter(request);
  return FromQ(QFileDialog::getOpenFileName(QApplication::activeWindow(), ToQ(request.title),
                                            StartPath(request), ToQ(QtFileFilter(request.filter)),
                                            &selected));
}

std::string QtDialogs::SaveFile(const FileDialogRequest& request) {
  QString selected = SelectedFilter(request);
  QFileDialog dialog(QApplication::activeWindow(), ToQ(request.title), StartPath(request),
                     ToQ(QtFileFilter(request.filter)));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(ToQ(request.defaultExtension));
  if (!selected.isEmpty()) dialog.selectNameFilter(selected);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQ(dialog.selectedFiles().first());
}

}  // namespace pav::platform::qt

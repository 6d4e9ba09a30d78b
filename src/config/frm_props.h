#pragma once
// The properties dialog as a model: one entry of a list of the configuration dialog.
// A new FrmProps is made at each showing, so every control starts from its design value.

#include "platform/controls.h"

namespace pav::config {

struct FrmProps : ui::Window {
  FrmProps();
  // A page's properties show its showing times too: the dialog grows by this much.
  static constexpr int kScheduleHeight = 1440;
  // Lays the dialog out with or without the rows of the showing times.
  void ShowScheduleRows(bool shown);

  ui::Button cmdOK{*this, "cmdOK"};
  ui::Button cmdCancel{*this, "cmdCancel"};
  ui::Frame frmFrame{*this, "frmFrame"};
  ui::Label lblURL{*this, "lblURL"};
  ui::TextBox txtURL{*this, "txtURL"};
  ui::Button cmdBrowseFile{*this, "cmdBrowseFile"};
  ui::CheckBox chkDefaultTime{*this, "chkDefaultTime"};
  ui::Label lblTime{*this, "lblTime"};
  ui::TextBox txtTime{*this, "txtTime"};
  ui::ScrollBar updTime{*this, "updTime"};
  // Pages: the showing times, as the file's keys hold them, each with an example.
  ui::Label lblDays{*this, "lblDays"};
  ui::TextBox txtDays{*this, "txtDays"};
  ui::Label lblDaysExample{*this, "lblDaysExample"};
  ui::Label lblTimes{*this, "lblTimes"};
  ui::TextBox txtTimes{*this, "txtTimes"};
  ui::Label lblTimesExample{*this, "lblTimesExample"};
  ui::Label lblDates{*this, "lblDates"};
  ui::TextBox txtDates{*this, "txtDates"};
  ui::Label lblDatesExample{*this, "lblDatesExample"};
  ui::Label lblScheduleCheck{*this, "lblScheduleCheck"};
  ui::CheckBox chkVisible{*this, "chkVisible"};
  ui::Label lblFileName{*this, "lblFileName"};
  ui::TextBox txtFileName{*this, "txtFileName"};
  ui::Button cmdBrowse{*this, "cmdBrowse"};
  ui::Label lblHelpTip{*this, "lblHelpTip"};
  ui::TextBox txtHelpTip{*this, "txtHelpTip"};
  // Include and exclude entries: what the lists as edited decide on a typed address.
  ui::Label lblTry{*this, "lblTry"};
  ui::TextBox txtTry{*this, "txtTry"};
  ui::Label lblTryResult{*this, "lblTryResult"};
};

}  // namespace pav::config

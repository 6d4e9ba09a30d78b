#include "config/frm_props.h"

namespace pav::config {

namespace {

void Place(ui::Control& c, ui::Control* container, int left, int top, int width, int height,
           const std::string& caption = "") {
  c.SetContainer(container);
  c.Move(left, top, width, height);
  c.SetCaption(caption);
}

}  // namespace

FrmProps::FrmProps() : ui::Window("frmProps") {
  SetCaption("Properties");
  borderStyle = ui::BorderStyle::FixedToolWindow;
  minButton = false;
  maxButton = false;
  showInTaskbar = false;
  dialog = true;
  modal = true;
  startPosition = ui::StartPosition::CenterOwner;
  SetClientSize(7440, 2505);

  Place(frmFrame, nullptr, 60, 60, 7320, 1845);
  Place(lblURL, &frmFrame, 240, 405, 840, 255, "&Address :");
  Place(txtURL, &frmFrame, 1080, 360, 4815, 315);
  txtURL.SetMaxLength(1024);
  Place(cmdBrowseFile, &frmFrame, 6000, 330, 1200, 375, "&Browse file...");
  Place(chkDefaultTime, &frmFrame, 240, 840, 3000, 255, "&Use default time");
  Place(lblTime, &frmFrame, 600, 1245, 600, 255, "&Time :");
  Place(txtTime, &frmFrame, 1200, 1200, 585, 315);
  txtTime.SetMaxLength(3);
  Place(updTime, &frmFrame, 1800, 1200, 255, 315);
  updTime.SetRange(1, 1000);
  updTime.SetValue(1);
  Place(lblDays, &frmFrame, 240, 1725, 1560, 255, "Show on &days:");
  Place(txtDays, &frmFrame, 1800, 1680, 2400, 315);
  Place(lblDaysExample, &frmFrame, 4320, 1725, 2880, 255, "e.g. Mon-Fri, Sun");
  Place(lblTimes, &frmFrame, 240, 2085, 1560, 255, "Show at ti&mes:");
  Place(txtTimes, &frmFrame, 1800, 2040, 2400, 315);
  Place(lblTimesExample, &frmFrame, 4320, 2085, 2880, 255, "e.g. 08:00-18:00, 22:00-02:00");
  Place(lblDates, &frmFrame, 240, 2445, 1560, 255, "Show on date&s:");
  Place(txtDates, &frmFrame, 1800, 2400, 2400, 315);
  Place(lblDatesExample, &frmFrame, 4320, 2445, 2880, 255, "e.g. 2026-12-01/2026-12-24");
  Place(lblScheduleCheck, &frmFrame, 240, 2805, 6960, 375);
  for (ui::TextBox* box : {&txtDays, &txtTimes, &txtDates}) box->SetMaxLength(1024);
  Place(chkVisible, &frmFrame, 240, 360, 3000, 255, "&Visible");
  Place(lblFileName, &frmFrame, 480, 885, 840, 255, "&Picture file:");
  Place(txtFileName, &frmFrame, 1320, 840, 4575, 315);
  txtFileName.SetMaxLength(1024);
  Place(cmdBrowse, &frmFrame, 6000, 810, 1200, 375, "&Browse...");
  Place(lblHelpTip, &frmFrame, 480, 1365, 840, 255, "&Help Tip:");
  Place(txtHelpTip, &frmFrame, 1320, 1320, 4575, 315);
  txtHelpTip.SetMaxLength(1024);
  Place(lblTry, &frmFrame, 240, 885, 1080, 255, "T&ry address:");
  Place(txtTry, &frmFrame, 1320, 840, 4575, 315);
  txtTry.SetMaxLength(1024);
  Place(lblTryResult, &frmFrame, 1320, 1245, 5880, 495);
  // The Visible box covers the address label in the button modes.
  chkVisible.ZOrder(0);

  Place(cmdOK, nullptr, 5040, 2025, 1095, 375, "OK");
  cmdOK.isDefault = true;
  Place(cmdCancel, nullptr, 6240, 2025, 1095, 375, "Cancel");
  cmdCancel.isCancel = true;
}

void FrmProps::ShowScheduleRows(bool shown) {
  const int extra = shown ? kScheduleHeight : 0;
  SetClientSize(7440, 2505 + extra);
  frmFrame.Move(60, 60, 7320, 1845 + extra);
  cmdOK.Move(5040, 2025 + extra, 1095, 375);
  cmdCancel.Move(6240, 2025 + extra, 1095, 375);
}

}  // namespace pav::config

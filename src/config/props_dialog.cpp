#include "config/props_dialog.h"

#include <string>

#include "config/config_dialog.h"
#include "config/control_groups.h"
#include "config/dialogs.h"
#include "config/number_box.h"
#include "display/navigation_filter.h"
#include "document/address_rules.h"
#include "document/conversions.h"
#include "document/fields.h"
#include "document/file_commands.h"
#include "document/schedule.h"

namespace pav::config {

namespace {

bool IsAddressMode(PropsMode m) {
  return m == PropsMode::Page || m == PropsMode::Include || m == PropsMode::Exclude;
}
bool IsButtonMode(PropsMode m) {
  return m == PropsMode::RunButton || m == PropsMode::NavButton;
}

toolbars::ToolButton* EditedButton(ConfigState& s) {
  if (s.Mode == PropsMode::RunButton && s.RunButtonIndex >= 0 &&
      s.RunButtonIndex < static_cast<int>(s.WorkRunButtons.size())) {
    return &s.WorkRunButtons[static_cast<size_t>(s.RunButtonIndex)];
  }
  if (s.Mode == PropsMode::NavButton && s.NavButtonIndex >= 0 &&
      s.NavButtonIndex < static_cast<int>(s.WorkNavButtons.size())) {
    return &s.WorkNavButtons[static_cast<size_t>(s.NavButtonIndex)];
  }
  return nullptr;
}

template <typename Item>
Item* Entry(std::vector<Item>& list, int number) {
  if (number < 1 || number > static_cast<int>(list.size())) return nullptr;
  return &list[static_cast<size_t>(number - 1)];
}

document::AddressItem* EditedAddress(ConfigState& s) {
  if (s.Mode == PropsMode::Include) return Entry(s.WorkIncludes, s.IncludeIndex);
  if (s.Mode == PropsMode::Exclude) return Entry(s.WorkExcludes, s.ExcludeIndex);
  return nullptr;
}

void ShowByMode(FrmProps& f, PropsMode m) {
  bool address = IsAddressMode(m), button = IsButtonMode(m);
  // The Visible box covers the address label in the button modes: the label is hidden
  // there, which is what a person sees.
  SetVisibleAll({&f.lblURL, &f.txtURL, &f.cmdBrowseFile}, address);
  SetVisibleAll({&f.chkDefaultTime, &f.lblTime, &f.txtTime, &f.updTime}, m == PropsMode::Page);
  SetVisibleAll(
      {&f.lblDays, &f.txtDays, &f.lblDaysExample, &f.lblTimes, &f.txtTimes, &f.lblTimesExample,
       &f.lblDates, &f.txtDates, &f.lblDatesExample, &f.lblScheduleCheck},
      m == PropsMode::Page);
  f.ShowScheduleRows(m == PropsMode::Page);
  f.chkVisible.SetVisible(button || m == PropsMode::AddressBox);
  SetVisibleAll({&f.lblFileName, &f.txtFileName, &f.cmdBrowse, &f.lblHelpTip, &f.txtHelpTip},
                button);
  SetVisibleAll({&f.lblTry, &f.txtTry, &f.lblTryResult},
                m == PropsMode::Include || m == PropsMode::Exclude);
}

void ApplyVisibleEnabling(FrmProps& f) {
  SetEnabledAll({&f.lblFileName, &f.txtFileName, &f.cmdBrowse, &f.lblHelpTip, &f.txtHelpTip},
                f.chkVisible.Checked());
}

void ApplyDefaultTimeEnabling(FrmProps& f) {
  SetEnabledAll({&f.lblTime, &f.txtTime, &f.updTime}, !f.chkDefaultTime.Checked());
}

document::PageSchedule ScheduleOf(const FrmProps& f) {
  return {document::TrimSpaces(f.txtDays.Text()), document::TrimSpaces(f.txtTimes.Text()),
          document::TrimSpaces(f.txtDates.Text())};
}

void Browse(DialogParts& d, ui::TextBox& box, const std::string& filter, const std::string& title) {
  std::string path = document::ShowOpenDialog(d.platform, "", "", filter, 0, title);
  if (!path.empty()) box.SetText(path);
}

void WireProps(DialogParts& d, FrmProps& f) {
  f.chkDefaultTime.onClick = [&f] { ApplyDefaultTimeEnabling(f); };
  f.chkVisible.onClick = [&f] { ApplyVisibleEnabling(f); };
  BindNumberBox(f.txtTime, f.updTime, kDefaultTimeRule, nullptr);
  for (ui::TextBox* box : {&f.txtURL, &f.txtTime, &f.txtFileName, &f.txtHelpTip, &f.txtDays,
                           &f.txtTimes, &f.txtDates}) {
    box->onGotFocus = [box] { SelectAllOnFocus(*box); };
  }
  for (ui::TextBox* box : {&f.txtDays, &f.txtTimes, &f.txtDates}) {
    box->onChange = [&f] { f.lblScheduleCheck.SetCaption(ScheduleCheckText(ScheduleOf(f))); };
  }
  f.cmdBrowse.onClick = [&d, &f] {
    Browse(d, f.txtFileName, "All Picture Files|*.gif;*.jpg;*.jpeg;*.bmp;*.dib;*.ico",
           "Load Picture");
  };
  f.cmdBrowseFile.onClick = [&d, &f] {
    Browse(d, f.txtURL, "HTML Files|*.htm;*.html", "Load File");
  };
  auto tryAddress = [&d, &f] {
    f.lblTryResult.SetCaption(TryAddressResult(d, f.txtURL.Text(), f.txtTry.Text()));
  };
  f.txtTry.onChange = tryAddress;
  f.txtURL.onChange = tryAddress;
  f.txtTry.onGotFocus = [&f] { SelectAllOnFocus(f.txtTry); };
  f.cmdOK.onClick = [&d, &f] {
    MarkChanged(d);
    P_KeepProps(d, f);
    f.RequestClose(ui::CloseMode::Program);
  };
  f.cmdCancel.onClick = [&f] { f.RequestClose(ui::CloseMode::Program); };
}

}  // namespace

void OpenProps(DialogParts& d, FrmProps& f) {
  ConfigState& s = d.config.state;
  ShowByMode(f, s.Mode);
  if (s.Mode == PropsMode::Page) {
    if (document::PageItem* page = Entry(s.WorkPages, s.PageIndex)) {
      f.txtURL.SetText(page->URL);
      f.chkDefaultTime.SetChecked(page->UseDefaultTime);
      f.txtTime.SetText(std::to_string(page->Time));
      f.txtDays.SetText(page->Schedule.Days);
      f.txtTimes.SetText(page->Schedule.Times);
      f.txtDates.SetText(page->Schedule.Dates);
    }
    f.lblScheduleCheck.SetCaption(ScheduleCheckText(ScheduleOf(f)));
    f.frmFrame.SetCaption("Page properties");
  } else if (document::AddressItem* address = EditedAddress(s)) {
    f.txtURL.SetText(address->URL);
    f.frmFrame.SetCaption(s.Mode == PropsMode::Include ? "Include properties"
                                                       : "Exclude properties");
  } else if (toolbars::ToolButton* button = EditedButton(s)) {
    f.chkVisible.SetChecked(button->Visible);
    f.txtFileName.SetText(button->Icon);
    f.txtHelpTip.SetText(button->HelpTip);
    f.frmFrame.SetCaption("Button properties: " + button->Name);
  } else if (s.Mode == PropsMode::AddressBox) {
    f.chkVisible.SetChecked(s.WorkShowAddressBox);
    f.frmFrame.SetCaption("Text box properties: URL");
  }
  ApplyVisibleEnabling(f);
}

std::string ScheduleCheckText(const document::PageSchedule& schedule) {
  if (schedule.Empty()) return "Shown at any time.";
  std::vector<document::ScheduleProblem> problems;
  document::ParseSchedule(schedule, &problems);
  if (problems.empty()) return "Shown only at these times.";
  const document::ScheduleProblem& first = problems.front();
  return first.key + ": " + first.why + "; ignored, as if it were empty.";
}

std::string TryAddressResult(DialogParts& d, const std::string& entryText,
                             const std::string& address) {
  if (address.empty()) return {};
  ConfigState& s = d.config.state;
  document::Presentation trial = d.presentation;
  trial.Includes = s.WorkIncludes;
  trial.Excludes = s.WorkExcludes;
  document::AddressItem* entry = nullptr;
  if (s.Mode == PropsMode::Include) entry = Entry(trial.Includes, s.IncludeIndex);
  if (s.Mode == PropsMode::Exclude) entry = Entry(trial.Excludes, s.ExcludeIndex);
  if (entry) entry->URL = entryText;
  const document::FilterDecision decision =
      document::DecideAddress(trial, address, display::ProgramPagesFolder(d.help));
  return document::DescribeRule(decision) + ": " + decision.normalised;
}

void P_KeepProps(DialogParts& d, FrmProps& f) {
  ConfigState& s = d.config.state;
  if (s.Mode == PropsMode::Page) {
    if (document::PageItem* page = Entry(s.WorkPages, s.PageIndex)) {
      page->URL = f.txtURL.Text();
      page->UseDefaultTime = f.chkDefaultTime.Checked();
      page->Time = document::ParseInt32(f.txtTime.Text(), 0);
      // Kept as typed, a value that does not read included: the show ignores it and says so.
      page->Schedule = ScheduleOf(f);
    }
  } else if (document::AddressItem* address = EditedAddress(s)) {
    address->URL = f.txtURL.Text();
  } else if (toolbars::ToolButton* button = EditedButton(s)) {
    button->Visible = f.chkVisible.Checked();
    button->Icon = f.txtFileName.Text();
    button->HelpTip = f.txtHelpTip.Text();
  } else if (s.Mode == PropsMode::AddressBox) {
    s.WorkShowAddressBox = f.chkVisible.Checked();
  }
}

void RunPropsDialog(DialogParts& d) {
  LowerConfigDialog(d);
  d.config.frmProps = std::make_unique<FrmProps>();
  FrmProps& f = *d.config.frmProps;
  WireProps(d, f);
  f.loaded = true;
  d.platform.windows->Attach(f);
  OpenProps(d, f);
  f.SetVisible(true);
  d.platform.windows->RunModal(f);
  if (f.loaded) f.RequestClose(ui::CloseMode::User);
  d.platform.windows->Detach(f);
  d.config.frmProps.reset();
  RaiseConfigWindows(d);
}

}  // namespace pav::config

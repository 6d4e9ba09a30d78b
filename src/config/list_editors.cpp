#include "config/list_editors.h"

#include <utility>

#include "config/config_dialog.h"
#include "config/dialogs.h"
#include "config/props_dialog.h"
#include "document/fields.h"

namespace pav::config {

namespace {

// One of the page, include and exclude tabs: its list box, working copy, index and
// Properties button. Item is PageItem or AddressItem.
template <typename Item>
struct AddressList {
  ui::ListBox& list;
  std::vector<Item>& work;
  std::int16_t& index;
  ui::Button& props;
  PropsMode mode;
};

AddressList<document::PageItem> PageList(DialogParts& d) {
  FrmConfig& f = *d.config.frmConfig;
  ConfigState& s = d.config.state;
  return {f.lstPageList, s.WorkPages, s.PageIndex, f.cmdListProps, PropsMode::Page};
}

AddressList<document::AddressItem> IncludeList(DialogParts& d) {
  FrmConfig& f = *d.config.frmConfig;
  ConfigState& s = d.config.state;
  return {f.lstInclude, s.WorkIncludes, s.IncludeIndex, f.cmdIncProps, PropsMode::Include};
}

AddressList<document::AddressItem> ExcludeList(DialogParts& d) {
  FrmConfig& f = *d.config.frmConfig;
  ConfigState& s = d.config.state;
  return {f.lstExclude, s.WorkExcludes, s.ExcludeIndex, f.cmdExcProps, PropsMode::Exclude};
}

int SelectedEntry(const ui::ListBox& list) {
  return list.ListIndex() + 1;
}

document::PageItem NewEntry(DialogParts& d, const std::vector<document::PageItem>&) {
  return {"", true, d.presentation.DefaultTime};
}

document::AddressItem NewEntry(DialogParts&, const std::vector<document::AddressItem>&) {
  return {};
}

template <typename Item>
void FillList(ui::ListBox& list, std::vector<Item>& work, const std::vector<Item>& source) {
  work = source;
  list.Clear();
  for (const Item& item : work) list.AddItem(item.URL);
}

// A new entry and line in front of the selected entry (at the top when none is), selected.
// False when the list is full.
template <typename Item>
bool AddEntry(DialogParts& d, AddressList<Item> l) {
  if (static_cast<int>(l.work.size()) >= document::kMaxListEntries) return false;
  int entry = SelectedEntry(l.list);
  if (entry == 0) entry = 1;
  l.list.AddItem("", entry - 1);
  l.index = static_cast<std::int16_t>(entry);
  l.work.insert(l.work.begin() + (entry - 1), NewEntry(d, l.work));
  l.list.SetListIndex(entry - 1);
  return true;
}

void RewriteLine(ui::ListBox& list, int line, const std::string& text) {
  list.RemoveItem(line);
  list.AddItem(text, line);
  list.SetListIndex(line);
}

// The Properties button is pressed once the handler that asks for it has returned.
void PressPropertiesLater(DialogParts& d, ui::Button& props) {
  d.platform.windows->SetFocus(props);
  FrmConfig* form = d.config.frmConfig.get();
  d.platform.events->Post([&d, &props, form] {
    if (d.config.frmConfig.get() == form && ConfigDialogLoaded(d.config)) props.Click();
  });
}

template <typename Item>
void Insert(DialogParts& d, AddressList<Item> l) {
  bool added = AddEntry(d, l);
  MarkChanged(d);
  if (added) PressPropertiesLater(d, l.props);
}

template <typename Item>
void Delete(DialogParts& d, AddressList<Item> l) {
  int entry = SelectedEntry(l.list);
  if (entry > 0) {
    l.index = static_cast<std::int16_t>(entry);
    l.list.RemoveItem(entry - 1);
    l.work.erase(l.work.begin() + (entry - 1));
    bool wasLast = entry > static_cast<int>(l.work.size());
    l.list.SetListIndex(wasLast ? entry - 2 : entry - 1);
  }
  MarkChanged(d);
}

template <typename Item>
void Grab(DialogParts& d, AddressList<Item> l) {
  if (AddEntry(d, l)) {
    int entry = SelectedEntry(l.list);
    l.index = static_cast<std::int16_t>(entry);
    const std::optional<std::string> shown = d.host.VisibleSlotAddress();
    if (entry > 0 && shown) l.work[static_cast<size_t>(entry - 1)].URL = *shown;
    if (entry > 0) RewriteLine(l.list, entry - 1, l.work[static_cast<size_t>(entry - 1)].URL);
  }
  MarkChanged(d);
}

template <typename Item>
void View(DialogParts& d, AddressList<Item> l) {
  int entry = SelectedEntry(l.list);
  l.index = static_cast<std::int16_t>(entry);
  if (entry == 0) return;
  d.host.ShowInVisibleSlot(l.work[static_cast<size_t>(entry - 1)].URL);
}

template <typename Item>
void Properties(DialogParts& d, AddressList<Item> l) {
  d.config.state.Mode = l.mode;
  int entry = SelectedEntry(l.list);
  l.index = static_cast<std::int16_t>(entry);
  if (entry == 0) return;
  RunPropsDialog(d);
  if (!ConfigDialogLoaded(d.config)) return;
  RewriteLine(l.list, entry - 1, l.work[static_cast<size_t>(entry - 1)].URL);
}

void MovePage(DialogParts& d, int entry, int neighbour) {
  ConfigState& s = d.config.state;
  ui::ListBox& list = d.config.frmConfig->lstPageList;
  // The moved entry's line goes to the neighbour's place; the neighbour slides over.
  list.RemoveItem(entry - 1);
  list.AddItem(s.WorkPages[static_cast<size_t>(entry - 1)].URL, neighbour - 1);
  std::swap(s.WorkPages[static_cast<size_t>(entry - 1)],
            s.WorkPages[static_cast<size_t>(neighbour - 1)]);
  list.SetListIndex(neighbour - 1);
}

void PageUp(DialogParts& d) {
  int entry = SelectedEntry(d.config.frmConfig->lstPageList);
  d.config.state.PageIndex = static_cast<std::int16_t>(entry);
  if (entry > 1) MovePage(d, entry, entry - 1);
  MarkChanged(d);
}

void PageDown(DialogParts& d) {
  int entry = SelectedEntry(d.config.frmConfig->lstPageList);
  d.config.state.PageIndex = static_cast<std::int16_t>(entry);
  if (entry > 0 && entry < static_cast<int>(d.config.state.WorkPages.size())) {
    MovePage(d, entry, entry + 1);
  }
  MarkChanged(d);
}

void PageListSelected(DialogParts& d) {
  FrmConfig& f = *d.config.frmConfig;
  int count = f.lstPageList.ListCount();
  int entry = SelectedEntry(f.lstPageList);
  d.config.state.PageIndex = static_cast<std::int16_t>(entry);
  f.cmdListUp.SetEnabled(count > 0 && entry > 1);
  f.cmdListDown.SetEnabled(count > 0 && entry < count);
}

void ToolRunProperties(DialogParts& d) {
  ConfigState& s = d.config.state;
  ui::ListBox& list = d.config.frmConfig->lstToolRun;
  s.Mode = PropsMode::RunButton;
  s.RunButtonIndex = static_cast<std::int16_t>(list.ListIndex());
  if (s.RunButtonIndex < 0) return;
  int line = s.RunButtonIndex;
  RunPropsDialog(d);
  if (!ConfigDialogLoaded(d.config)) return;
  RewriteLine(d.config.frmConfig->lstToolRun, line,
              s.WorkRunButtons[static_cast<size_t>(line)].HelpTip);
}

void ToolNavProperties(DialogParts& d) {
  ConfigState& s = d.config.state;
  ui::ListBox& list = d.config.frmConfig->lstToolNav;
  s.NavButtonIndex = static_cast<std::int16_t>(list.ListIndex());
  if (list.ListIndex() + 1 >= list.ListCount()) {
    s.Mode = PropsMode::AddressBox;
    RunPropsDialog(d);
    return;
  }
  s.Mode = PropsMode::NavButton;
  if (s.NavButtonIndex < 0) return;
  int line = s.NavButtonIndex;
  RunPropsDialog(d);
  if (!ConfigDialogLoaded(d.config)) return;
  RewriteLine(d.config.frmConfig->lstToolNav, line,
              s.WorkNavButtons[static_cast<size_t>(line)].HelpTip);
}

void DoubleClickPressesProperties(DialogParts& d, ui::ListBox& list, ui::Button& props) {
  list.onDblClick = [&d, &props] {
    if (props.Visible()) PressPropertiesLater(d, props);
  };
}

template <typename Item>
void WireAddressList(DialogParts& d, AddressList<Item> (*tab)(DialogParts&), ui::Button& insert,
                     ui::Button& del, ui::Button& grab, ui::Button& view) {
  insert.onClick = [&d, tab] { Insert(d, tab(d)); };
  del.onClick = [&d, tab] { Delete(d, tab(d)); };
  grab.onClick = [&d, tab] { Grab(d, tab(d)); };
  view.onClick = [&d, tab] { View(d, tab(d)); };
  AddressList<Item> l = tab(d);
  l.props.onClick = [&d, tab] { Properties(d, tab(d)); };
  DoubleClickPressesProperties(d, l.list, l.props);
}

}  // namespace

void FillConfigLists(DialogParts& d) {
  FrmConfig& f = *d.config.frmConfig;
  ConfigState& s = d.config.state;
  FillList(f.lstPageList, s.WorkPages, d.presentation.Pages);
  std::string shown = d.host.VisibleSlotAddress().value_or("");
  if (s.WorkPages.empty()) {
    f.cmdListUp.SetEnabled(false);
    f.cmdListDown.SetEnabled(false);
  } else {
    int line = 0;
    for (std::size_t i = 0; i < s.WorkPages.size(); ++i) {
      if (document::EqualsIgnoreCase(s.WorkPages[i].URL, shown)) {
        line = static_cast<int>(i);
        break;
      }
    }
    f.lstPageList.SetListIndex(line);
  }
  FillList(f.lstInclude, s.WorkIncludes, d.presentation.Includes);
  if (f.lstInclude.ListCount() > 0) f.lstInclude.SetListIndex(0);
  FillList(f.lstExclude, s.WorkExcludes, d.presentation.Excludes);
  if (f.lstExclude.ListCount() > 0) f.lstExclude.SetListIndex(0);
  s.WorkRunButtons = d.toolbars.RunButtons;
  f.lstToolRun.Clear();
  for (const auto& b : s.WorkRunButtons) f.lstToolRun.AddItem(b.HelpTip);
  f.lstToolRun.SetListIndex(0);
  s.WorkNavButtons = d.toolbars.NavButtons;
  f.lstToolNav.Clear();
  for (const auto& b : s.WorkNavButtons) f.lstToolNav.AddItem(b.HelpTip);
  f.lstToolNav.AddItem("URL");
  f.lstToolNav.SetListIndex(0);
}

void WireListEditors(DialogParts& d, FrmConfig& f) {
  using document::AddressItem;
  using document::PageItem;
  WireAddressList<PageItem>(d, &PageList, f.cmdListInsert, f.cmdListDelete, f.cmdListGrab,
                            f.cmdListView);
  WireAddressList<AddressItem>(d, &IncludeList, f.cmdIncInsert, f.cmdIncDelete, f.cmdIncGrab,
                               f.cmdIncView);
  WireAddressList<AddressItem>(d, &ExcludeList, f.cmdExcInsert, f.cmdExcDelete, f.cmdExcGrab,
                               f.cmdExcView);
  f.cmdListUp.onClick = [&d] { PageUp(d); };
  f.cmdListDown.onClick = [&d] { PageDown(d); };
  f.lstPageList.onClick = [&d] { PageListSelected(d); };
  f.cmdToolRunProps.onClick = [&d] { ToolRunProperties(d); };
  f.cmdToolNavProps.onClick = [&d] { ToolNavProperties(d); };
  DoubleClickPressesProperties(d, f.lstToolRun, f.cmdToolRunProps);
  DoubleClickPressesProperties(d, f.lstToolNav, f.cmdToolNavProps);
}

}  // namespace pav::config

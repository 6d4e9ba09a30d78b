#include "config/list_editors.h"

#include <utility>

#include "app/program.h"
#include "config/config_dialog.h"
#include "config/dialog_links.h"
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

AddressList<document::PageItem> PageList(app::Program& p) {
  FrmConfig& f = *p.config.frmConfig;
  ConfigState& s = p.config.state;
  return {f.lstPageList, s.WorkPages, s.PageIndex, f.cmdListProps, PropsMode::Page};
}

AddressList<document::AddressItem> IncludeList(app::Program& p) {
  FrmConfig& f = *p.config.frmConfig;
  ConfigState& s = p.config.state;
  return {f.lstInclude, s.WorkIncludes, s.IncludeIndex, f.cmdIncProps, PropsMode::Include};
}

AddressList<document::AddressItem> ExcludeList(app::Program& p) {
  FrmConfig& f = *p.config.frmConfig;
  ConfigState& s = p.config.state;
  return {f.lstExclude, s.WorkExcludes, s.ExcludeIndex, f.cmdExcProps, PropsMode::Exclude};
}

int SelectedEntry(const ui::ListBox& list) {
  return list.ListIndex() + 1;
}

document::PageItem NewEntry(app::Program& p, const std::vector<document::PageItem>&) {
  return {"", true, p.presentation.DefaultTime};
}

document::AddressItem NewEntry(app::Program&, const std::vector<document::AddressItem>&) {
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
bool AddEntry(app::Program& p, AddressList<Item> l) {
  if (static_cast<int>(l.work.size()) >= document::kMaxListEntries) return false;
  int entry = SelectedEntry(l.list);
  if (entry == 0) entry = 1;
  l.list.AddItem("", entry - 1);
  l.index = static_cast<std::int16_t>(entry);
  l.work.insert(l.work.begin() + (entry - 1), NewEntry(p, l.work));
  l.list.SetListIndex(entry - 1);
  return true;
}

void RewriteLine(ui::ListBox& list, int line, const std::string& text) {
  list.RemoveItem(line);
  list.AddItem(text, line);
  list.SetListIndex(line);
}

// The Properties button is pressed once the handler that asks for it has returned.
void PressPropertiesLater(app::Program& p, ui::Button& props) {
  p.platform.windows->SetFocus(props);
  FrmConfig* form = p.config.frmConfig.get();
  p.platform.events->Post([&p, &props, form] {
    if (p.config.frmConfig.get() == form && ConfigDialogLoaded(p)) props.Click();
  });
}

template <typename Item>
void Insert(app::Program& p, AddressList<Item> l) {
  bool added = AddEntry(p, l);
  MarkChanged(p);
  if (added) PressPropertiesLater(p, l.props);
}

template <typename Item>
void Delete(app::Program& p, AddressList<Item> l) {
  int entry = SelectedEntry(l.list);
  if (entry > 0) {
    l.index = static_cast<std::int16_t>(entry);
    l.list.RemoveItem(entry - 1);
    l.work.erase(l.work.begin() + (entry - 1));
    bool wasLast = entry > static_cast<int>(l.work.size());
    l.list.SetListIndex(wasLast ? entry - 2 : entry - 1);
  }
  MarkChanged(p);
}

template <typename Item>
void Grab(app::Program& p, AddressList<Item> l) {
  if (AddEntry(p, l)) {
    int entry = SelectedEntry(l.list);
    l.index = static_cast<std::int16_t>(entry);
    if (entry > 0 && VisibleSlotValid(p))
      l.work[static_cast<size_t>(entry - 1)].URL = VisibleSlotAddress(p);
    if (entry > 0) RewriteLine(l.list, entry - 1, l.work[static_cast<size_t>(entry - 1)].URL);
  }
  MarkChanged(p);
}

template <typename Item>
void View(app::Program& p, AddressList<Item> l) {
  int entry = SelectedEntry(l.list);
  l.index = static_cast<std::int16_t>(entry);
  if (entry == 0) return;
  ShowInVisibleSlot(p, l.work[static_cast<size_t>(entry - 1)].URL);
}

template <typename Item>
void Properties(app::Program& p, AddressList<Item> l) {
  p.config.state.Mode = l.mode;
  int entry = SelectedEntry(l.list);
  l.index = static_cast<std::int16_t>(entry);
  if (entry == 0) return;
  RunPropsDialog(p);
  if (!ConfigDialogLoaded(p)) return;
  RewriteLine(l.list, entry - 1, l.work[static_cast<size_t>(entry - 1)].URL);
}

void MovePage(app::Program& p, int entry, int neighbour) {
  ConfigState& s = p.config.state;
  ui::ListBox& list = p.config.frmConfig->lstPageList;
  // The moved entry's line goes to the neighbour's place; the neighbour slides over.
  list.RemoveItem(entry - 1);
  list.AddItem(s.WorkPages[static_cast<size_t>(entry - 1)].URL, neighbour - 1);
  std::swap(s.WorkPages[static_cast<size_t>(entry - 1)],
            s.WorkPages[static_cast<size_t>(neighbour - 1)]);
  list.SetListIndex(neighbour - 1);
}

void PageUp(app::Program& p) {
  int entry = SelectedEntry(p.config.frmConfig->lstPageList);
  p.config.state.PageIndex = static_cast<std::int16_t>(entry);
  if (entry > 1) MovePage(p, entry, entry - 1);
  MarkChanged(p);
}

void PageDown(app::Program& p) {
  int entry = SelectedEntry(p.config.frmConfig->lstPageList);
  p.config.state.PageIndex = static_cast<std::int16_t>(entry);
  if (entry > 0 && entry < static_cast<int>(p.config.state.WorkPages.size())) {
    MovePage(p, entry, entry + 1);
  }
  MarkChanged(p);
}

void PageListSelected(app::Program& p) {
  FrmConfig& f = *p.config.frmConfig;
  int count = f.lstPageList.ListCount();
  int entry = SelectedEntry(f.lstPageList);
  p.config.state.PageIndex = static_cast<std::int16_t>(entry);
  f.cmdListUp.SetEnabled(count > 0 && entry > 1);
  f.cmdListDown.SetEnabled(count > 0 && entry < count);
}

void ToolRunProperties(app::Program& p) {
  ConfigState& s = p.config.state;
  ui::ListBox& list = p.config.frmConfig->lstToolRun;
  s.Mode = PropsMode::RunButton;
  s.RunButtonIndex = static_cast<std::int16_t>(list.ListIndex());
  if (s.RunButtonIndex < 0) return;
  int line = s.RunButtonIndex;
  RunPropsDialog(p);
  if (!ConfigDialogLoaded(p)) return;
  RewriteLine(p.config.frmConfig->lstToolRun, line,
              s.WorkRunButtons[static_cast<size_t>(line)].HelpTip);
}

void ToolNavProperties(app::Program& p) {
  ConfigState& s = p.config.state;
  ui::ListBox& list = p.config.frmConfig->lstToolNav;
  s.NavButtonIndex = static_cast<std::int16_t>(list.ListIndex());
  if (list.ListIndex() + 1 >= list.ListCount()) {
    s.Mode = PropsMode::AddressBox;
    RunPropsDialog(p);
    return;
  }
  s.Mode = PropsMode::NavButton;
  if (s.NavButtonIndex < 0) return;
  int line = s.NavButtonIndex;
  RunPropsDialog(p);
  if (!ConfigDialogLoaded(p)) return;
  RewriteLine(p.config.frmConfig->lstToolNav, line,
              s.WorkNavButtons[static_cast<size_t>(line)].HelpTip);
}

void DoubleClickPressesProperties(app::Program& p, ui::ListBox& list, ui::Button& props) {
  list.onDblClick = [&p, &props] {
    if (props.Visible()) PressPropertiesLater(p, props);
  };
}

template <typename Item>
void WireAddressList(app::Program& p, AddressList<Item> (*tab)(app::Program&), ui::Button& insert,
                     ui::Button& del, ui::Button& grab, ui::Button& view) {
  insert.onClick = [&p, tab] { Insert(p, tab(p)); };
  del.onClick = [&p, tab] { Delete(p, tab(p)); };
  grab.onClick = [&p, tab] { Grab(p, tab(p)); };
  view.onClick = [&p, tab] { View(p, tab(p)); };
  AddressList<Item> l = tab(p);
  l.props.onClick = [&p, tab] { Properties(p, tab(p)); };
  DoubleClickPressesProperties(p, l.list, l.props);
}

}  // namespace

void FillConfigLists(app::Program& p) {
  FrmConfig& f = *p.config.frmConfig;
  ConfigState& s = p.config.state;
  FillList(f.lstPageList, s.WorkPages, p.presentation.Pages);
  std::string shown = VisibleSlotValid(p) ? VisibleSlotAddress(p) : "";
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
  FillList(f.lstInclude, s.WorkIncludes, p.presentation.Includes);
  if (f.lstInclude.ListCount() > 0) f.lstInclude.SetListIndex(0);
  FillList(f.lstExclude, s.WorkExcludes, p.presentation.Excludes);
  if (f.lstExclude.ListCount() > 0) f.lstExclude.SetListIndex(0);
  s.WorkRunButtons = p.toolbars.RunButtons;
  f.lstToolRun.Clear();
  for (const auto& b : s.WorkRunButtons) f.lstToolRun.AddItem(b.HelpTip);
  f.lstToolRun.SetListIndex(0);
  s.WorkNavButtons = p.toolbars.NavButtons;
  f.lstToolNav.Clear();
  for (const auto& b : s.WorkNavButtons) f.lstToolNav.AddItem(b.HelpTip);
  f.lstToolNav.AddItem("URL");
  f.lstToolNav.SetListIndex(0);
}

void WireListEditors(app::Program& p, FrmConfig& f) {
  using document::AddressItem;
  using document::PageItem;
  WireAddressList<PageItem>(p, &PageList, f.cmdListInsert, f.cmdListDelete, f.cmdListGrab,
                            f.cmdListView);
  WireAddressList<AddressItem>(p, &IncludeList, f.cmdIncInsert, f.cmdIncDelete, f.cmdIncGrab,
                               f.cmdIncView);
  WireAddressList<AddressItem>(p, &ExcludeList, f.cmdExcInsert, f.cmdExcDelete, f.cmdExcGrab,
                               f.cmdExcView);
  f.cmdListUp.onClick = [&p] { PageUp(p); };
  f.cmdListDown.onClick = [&p] { PageDown(p); };
  f.lstPageList.onClick = [&p] { PageListSelected(p); };
  f.cmdToolRunProps.onClick = [&p] { ToolRunProperties(p); };
  f.cmdToolNavProps.onClick = [&p] { ToolNavProperties(p); };
  DoubleClickPressesProperties(p, f.lstToolRun, f.cmdToolRunProps);
  DoubleClickPressesProperties(p, f.lstToolNav, f.cmdToolNavProps);
}

}  // namespace pav::config

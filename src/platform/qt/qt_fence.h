#pragma once
// The ways out of a page other than its navigations, each closed by the program's fence:
// every request passes the program's check through request interceptors: the page's own,
// asking its run, and the profile's, shared by every run of the process, which lets through
// only what some live run allows and is asked first (the engine asks a page's interceptor
// only for a request its profile's let pass);
// downloads are refused, except the program's own saves of pages (QWebEnginePage::save,
// for its last-good copies: no page can start one, and the engine's menu that could is
// gone, so a save-page download is always the program's); the engine's context
// menu stays shut while the show plays and offers only Back, Forward, Reload and Copy link
// address in navigation mode. (New windows are refused by BrowserPage::createWindow.)
// The engine lets a request pass unasked while a profile has no interceptor, as when the
// profile is being deleted; so the program never deletes its profile (qt_browser.cpp), and
// its fence refuses everything once the program's check has gone.

#include <functional>
#include <memory>
#include <string>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace pav::platform::qt {

class BrowserPage;

// The program's answer on a request (Browsers::refusesRequest): true refuses it.
using RequestCheck = std::function<bool(const std::string& address, bool subresource)>;

// One run's check, held by the run; fences keep it weakly, so a run that ends stops being
// asked (a fence with no live check refuses everything).
using RunCheck = std::shared_ptr<const RequestCheck>;

// Installs the request interceptor and the download refusal on the profile, if not there yet,
// and adds the run's check to those its fence asks: a request passes when any live one allows it.
void FenceProfile(QWebEngineProfile& profile, const RunCheck& check);
// From now on the profile's fence refuses every request without asking a check, until it is
// given one again: for the program's end, when pages may still be loading while the checks'
// owners go away.
void RefuseEveryRequest(QWebEngineProfile& profile);
// Installs on the page, before its first load, an interceptor that asks the check of the page's
// own run, for requests the profile's fence has let pass.
void FencePage(QWebEnginePage& page, const RunCheck& check);

// The view's context menu: none while its page is silent (the show plays); in navigation
// mode Back, Forward, Reload and, on a link, Copy link address.
void FenceContextMenu(QWebEngineView& view, BrowserPage& page);

}  // namespace pav::platform::qt

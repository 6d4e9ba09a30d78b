#pragma once
// Which browser view of a window is in front, and what the pages behind it do. A view asked
// to come to the front is raised only once its page is visible to the engine and has painted
// since it became visible and finished loading: until then the view on show (before the
// first one, a black cover) stays in front, so no switch shows a page white or half drawn,
// whatever order loads, timers and switches arrive in. A page the engine asks for while it
// still loads (its wait ran out) comes up as soon as it shows anything. Pages behind the
// front are hidden and frozen: they run nothing while they wait.
//
// Painted means two pieces of evidence. The engine has drawn: a requestAnimationFrame round
// trip (two frames, run in a script world of our own, answered through a console message);
// a page that runs no script (scripts off, a saved copy) answers at once. And the view holds
// the picture: a grab of it that is neither blank (all white, black or transparent) nor the
// picture of an earlier document that it showed when it was hidden (the engine's picture
// reaches the view a frame or two after the script's answer, and a page shown again first
// gets its old picture back).
//
// A view in front that loses its renderer (killed by the watch, crashed, out of memory) would
// show nothing until the page has drawn again: its last picture, read from the screen when
// the loss is told and before the window has drawn anything since, stays above it until the
// page has painted again by the same evidence, or another view has come up.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace pav::platform::qt {

class QtBrowserControl;

class FrontStage : public QObject {
 public:
  explicit FrontStage(QWidget* host);
  ~FrontStage() override;

  void Add(QtBrowserControl& control);
  void Remove(QtBrowserControl& control);
  // The engine's switch: the control comes to the front as soon as its page has painted.
  void Want(QtBrowserControl& control);
  void LoadStarted(QtBrowserControl& control);
  void LoadFinished(QtBrowserControl& control);
  // A console message of the page: true when it was the answer to a paint question.
  bool ConsoleMessage(QtBrowserControl& control, const QString& message);
  // The control's page lost its renderer.
  void RendererLost(QtBrowserControl& control);

  QtBrowserControl* Front() const { return front_; }
  QtBrowserControl* Wanted() const { return wanted_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Page {
    QtBrowserControl* control = nullptr;
    bool loading = false;
    bool everLoaded = false;
    std::uint64_t question = 0;  // the paint question waiting for its answer, 0 for none
    bool answered = false;       // has drawn since it became visible and finished loading
    bool gaveUp = false;         // answered by the time-out: its renderer never did
    QElapsedTimer answeredAt;
    bool pictureStale = false;      // loaded anew since its view was last raised
    std::vector<QRgb> hiddenPrint;  // the view's picture when the page was last hidden
  };
  Page* Find(QtBrowserControl& control);
  void Track(Page& page);
  void Show(Page& page);
  void Hide(Page& page);
  void Ask(Page& page);
  std::vector<QRgb> Picture(Page& page);
  void Answered(Page& page);
  void RaiseIfReady();
  // The front page has painted again since its renderer was lost: its last picture goes.
  void ReleaseIfPainted();
  void Release();
  void SettleBehind();

  QWidget* host_;
  QPointer<QWidget> cover_;
  QPointer<QWidget> held_;    // the front view's last picture, while its page draws anew
  QElapsedTimer heldSteady_;  // since the page's picture has been drawn without a break
  std::vector<Page> pages_;
  QtBrowserControl* front_ = nullptr;
  QtBrowserControl* wanted_ = nullptr;
  std::uint64_t lastQuestion_ = 0;
  bool grabbing_ = false;
  QString marker_;
};

}  // namespace pav::platform::qt

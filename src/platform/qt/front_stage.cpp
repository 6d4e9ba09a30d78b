#include "platform/qt/front_stage.h"

#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSGRendererInterface>
#include <QScreen>
#include <QTimer>
#include <QWebEngineScript>
#include <algorithm>
#include <chrono>

#include "platform/qt/qt_browser.h"

namespace pav::platform::qt {

namespace {

// After the answer, the view's picture must show something: not blank and not the picture of
// an earlier document it held while hidden. A page that is just white, or looks just like
// the earlier one, never passes, and is raised after this long anyway.
constexpr int kPictureGiveUpMs = 600;
// A page whose script has not answered by then (a renderer busy for seconds) is judged by
// its picture alone, so that the show never stops at a page.
constexpr int kScriptGiveUpMs = 3000;
// The page that left the front is hidden this long after the new one came up.
constexpr int kSettleMs = 400;
// A page drawing anew in a view on show (its renderer was lost) may get one blank frame more
// a few tens of milliseconds after its first picture (seen: the window's white, 30 to 50 ms
// after): its picture must have stayed drawn this long before the last one goes.
constexpr int kHeldSteadyMs = 250;

// Two animation frames: the callback of the second one runs once the first frame, drawn
// after the page became visible and finished loading, has gone to the engine's compositor.
// The completion value (1) tells that scripts run in this page at all.
QString PaintQuestion(const QString& answer) {
  return QStringLiteral(
             "(function(){requestAnimationFrame(function(){requestAnimationFrame(function(){"
             "console.debug('%1')})});return 1})()")
      .arg(answer);
}

// A measurement aid: with PAVOREL_SWITCH_LOG naming a file, each switch appends the moment
// (milliseconds of the monotonic clock) with "want" when the engine asked for a view and
// "raise" when the view came up, and the view's number.
void LogSwitch(const char* what, int index) {
  static const QString path = qEnvironmentVariable("PAVOREL_SWITCH_LOG");
  if (path.isEmpty()) return;
  QFile log(path);
  if (!log.open(QIODevice::Append | QIODevice::Text)) return;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  log.write(QByteArray::number(static_cast<qint64>(ms.count())) + " " + what + " " +
            QByteArray::number(index) + "\n");
}

// The engine draws into a Qt Quick widget inside the view, a new one for each renderer the
// view gets: the newest one shown holds the picture that the window would show.
QQuickWidget* Drawing(QWebEngineView* view) {
  QQuickWidget* newest = nullptr;
  for (QQuickWidget* quick : view->findChildren<QQuickWidget*>(Qt::FindDirectChildrenOnly)) {
    if (quick->isVisibleTo(view)) newest = quick;
  }
  return newest;
}

// What the widget puts on screen. With OpenGL that is its framebuffer, read back. The
// software scene graph paints the widget from an image of its own, which it updates only
// where the scene changed; its framebuffer grab instead draws the whole scene afresh into
// another image and so takes those changes away from the widget's image, which then keeps
// what it had (white, or the earlier document) on screen. The widget's own painting shows
// that image as it is.
QImage WidgetPicture(QQuickWidget& quick) {
  const QQuickWindow* window = quick.quickWindow();
  if (window && window->rendererInterface() &&
      window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
    return quick.grab().toImage();
  return quick.grabFramebuffer();
}

// A few points of the picture, enough to tell a flat or unchanged picture from a new one.
std::vector<QRgb> PrintOf(const QImage& image) {
  std::vector<QRgb> print;
  if (image.isNull()) return print;
  constexpr int kSteps = 16;
  for (int y = 0; y < kSteps; ++y) {
    for (int x = 0; x < kSteps; ++x) {
      print.push_back(image.pixel((2 * x + 1) * image.width() / (2 * kSteps),
                                  (2 * y + 1) * image.height() / (2 * kSteps)));
    }
  }
  return print;
}

// Nothing drawn yet: a view that has not received a frame (transparent or black), or the
// white of a page whose content has not been drawn. A page that really is just white or
// black waits the longest, and looks the same either way.
bool Blank(const std::vector<QRgb>& print) {
  if (print.empty()) return true;
  const QRgb first = print.front();
  if (!std::all_of(print.begin(), print.end(), [&](QRgb p) { return p == first; })) return false;
  const QRgb rgb = first & 0xFFFFFF;
  return qAlpha(first) == 0 || rgb == 0xFFFFFF || rgb == 0;
}

}  // namespace

FrontStage::FrontStage(QWidget* host)
    : QObject(host),
      host_(host),
      marker_(QStringLiteral("pavorel-painted:%1:")
                  .arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0'))) {
  // Until the first page has painted, the window is black (as the intro page and an idle
  // screen are), never a view that has drawn nothing yet.
  cover_ = new QWidget(host);
  QPalette black = cover_->palette();
  black.setColor(QPalette::Window, Qt::black);
  cover_->setPalette(black);
  cover_->setAutoFillBackground(true);
  cover_->setGeometry(host->rect());
  cover_->show();
  cover_->raise();
  host->installEventFilter(this);
}

FrontStage::~FrontStage() = default;

bool FrontStage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    for (Page& page : pages_) {
      if (page.control->View() == watched) Track(page);
    }
  }
  if (watched == host_ && event->type() == QEvent::Resize && cover_)
    cover_->setGeometry(host_->rect());
  return QObject::eventFilter(watched, event);
}

FrontStage::Page* FrontStage::Find(QtBrowserControl& control) {
  for (Page& page : pages_) {
    if (page.control == &control) return &page;
  }
  return nullptr;
}

void FrontStage::Add(QtBrowserControl& control) {
  Page page;
  page.control = &control;
  pages_.push_back(page);
  control.View()->installEventFilter(this);
  // A new widget lies above its siblings: it goes under what is on show.
  QWidget* top = front_ ? front_->View() : cover_.data();
  if (top) control.View()->stackUnder(top);
}

void FrontStage::Track(Page& page) {
  static const char* const kTracked = "pavorelTracked";
  for (QQuickWidget* quick :
       page.control->View()->findChildren<QQuickWidget*>(Qt::FindDirectChildrenOnly)) {
    if (quick->property(kTracked).toBool()) continue;
    quick->setProperty(kTracked, true);
    QtBrowserControl* control = page.control;
    // Each frame that reaches the view may be the one that was waited for.
    connect(quick->quickWindow(), &QQuickWindow::afterRendering, this, [this, control] {
      if (grabbing_ || (wanted_ != control && !(held_ && front_ == control))) return;
      QTimer::singleShot(0, this, [this, control] {
        if (wanted_ == control) RaiseIfReady();
        if (front_ == control) ReleaseIfPainted();
      });
    });
  }
}

void FrontStage::Remove(QtBrowserControl& control) {
  pages_.erase(std::remove_if(pages_.begin(), pages_.end(),
                              [&](const Page& p) { return p.control == &control; }),
               pages_.end());
  if (front_ == &control) {
    front_ = nullptr;
    Release();
  }
  if (wanted_ == &control) wanted_ = nullptr;
}

std::vector<QRgb> FrontStage::Picture(Page& page) {
  QQuickWidget* quick = Drawing(page.control->View());
  if (!quick) return {};
  grabbing_ = true;
  std::vector<QRgb> print = PrintOf(WidgetPicture(*quick));
  grabbing_ = false;
  return print;
}

void FrontStage::Show(Page& page) {
  Track(page);
  BrowserPage* p = page.control->Page();
  if (p->lifecycleState() != QWebEnginePage::LifecycleState::Active)
    p->setLifecycleState(QWebEnginePage::LifecycleState::Active);
  if (!p->isVisible()) {
    p->setVisible(true);
    page.answered = false;
  }
}

void FrontStage::Hide(Page& page) {
  BrowserPage* p = page.control->Page();
  if (p->isVisible()) {
    // When it is shown again, the engine first puts up this last picture, until it has
    // drawn anew: after a new load it must not pass for the new document.
    page.hiddenPrint = Picture(page);
    p->setVisible(false);
  }
  page.answered = false;
  page.question = 0;
  if (page.control->DiscardIfUnused()) return;
  // A page still loading must stay active to finish; a loaded one waits frozen.
  if (!page.loading && p->lifecycleState() == QWebEnginePage::LifecycleState::Active)
    p->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
}

void FrontStage::Want(QtBrowserControl& control) {
  Page* page = Find(control);
  if (!page) return;
  LogSwitch("want", control.Index());
  Show(*page);
  if (front_ == &control) {
    // Already in front (the start-up arrangement, a switch back): nothing else comes up.
    wanted_ = nullptr;
    LogSwitch("raise", control.Index());
    QTimer::singleShot(kSettleMs, this, [this] { SettleBehind(); });
    return;
  }
  wanted_ = &control;
  QWidget* top = front_ ? front_->View() : cover_.data();
  if (top) control.View()->stackUnder(top);
  if (page->answered) {
    RaiseIfReady();
  } else {
    Ask(*page);
  }
}

void FrontStage::LoadStarted(QtBrowserControl& control) {
  Page* page = Find(control);
  if (!page) return;
  page->loading = true;
  page->pictureStale = true;
  page->answered = false;
  page->question = 0;
  BrowserPage* p = control.Page();
  if (p->lifecycleState() != QWebEnginePage::LifecycleState::Active)
    p->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

void FrontStage::LoadFinished(QtBrowserControl& control) {
  Page* page = Find(control);
  if (!page) return;
  page->loading = false;
  page->everLoaded = true;
  page->answered = false;
  page->question = 0;
  if (wanted_ == &control || (front_ == &control && held_)) {
    Ask(*page);
  } else if (front_ != &control) {
    Hide(*page);  // loaded behind the front: it waits frozen until its turn
  }
}

void FrontStage::Ask(Page& page) {
  const std::uint64_t question = ++lastQuestion_;
  page.question = question;
  page.gaveUp = false;
  QPointer<FrontStage> self(this);
  QtBrowserControl* control = page.control;
  auto answer = [self, control, question](bool gaveUp) {
    Page* p = self ? self->Find(*control) : nullptr;
    if (!p || p->question != question) return;
    p->gaveUp = gaveUp;
    self->Answered(*p);
  };
  // No completion value: the page runs no script, so its picture alone must tell.
  page.control->Page()->runJavaScript(PaintQuestion(marker_ + QString::number(question)),
                                      QWebEngineScript::ApplicationWorld,
                                      [answer](const QVariant& ran) {
                                        if (!ran.isValid()) answer(false);
                                      });
  QTimer::singleShot(kScriptGiveUpMs, this, [answer] { answer(true); });
}

bool FrontStage::ConsoleMessage(QtBrowserControl& control, const QString& message) {
  if (!message.startsWith(marker_)) return false;
  Page* page = Find(control);
  bool ok = false;
  const std::uint64_t question = message.mid(marker_.size()).toULongLong(&ok);
  if (page && ok && question == page->question && question != 0) Answered(*page);
  return true;
}

void FrontStage::Answered(Page& page) {
  page.question = 0;
  if (!page.control->Page()->isVisible()) return;
  page.answered = true;
  page.answeredAt.start();
  RaiseIfReady();
  ReleaseIfPainted();
  QTimer::singleShot(kPictureGiveUpMs, this, [this] {
    RaiseIfReady();
    ReleaseIfPainted();
  });
}

void FrontStage::RaiseIfReady() {
  Page* page = wanted_ ? Find(*wanted_) : nullptr;
  if (!page || !page->answered) return;
  std::vector<QRgb> print = Picture(*page);
  // A page still loading (the engine's wait for it ran out) shows what it has, even the
  // earlier document, rather than hold the show; but never a view with nothing in it. Nor
  // one whose renderer never answered: it has drawn nothing (a script that never returns
  // began before the page's first picture), and the page on show stays.
  const bool blank = Blank(print);
  if (blank && (page->loading || !page->everLoaded || page->gaveUp)) return;
  const bool earlier = !page->loading && page->pictureStale && print == page->hiddenPrint;
  if ((blank || earlier) && page->answeredAt.elapsed() < kPictureGiveUpMs)
    return;  // the next frame may bring it
  page->pictureStale = false;
  page->control->View()->raise();
  front_ = wanted_;
  wanted_ = nullptr;
  Release();
  LogSwitch("raise", front_->Index());
  QTimer::singleShot(kSettleMs, this, [this] { SettleBehind(); });
}

void FrontStage::SettleBehind() {
  for (Page& page : pages_) {
    if (page.control != front_ && page.control != wanted_) Hide(page);
  }
}

void FrontStage::RendererLost(QtBrowserControl& control) {
  QWebEngineView* view = control.View();
  // A second loss before the page drew again keeps the picture from before the first.
  if (front_ != &control || held_ || !view->isVisible()) return;
  // The view has already let go of its picture; the window has not drawn since, so the
  // screen still shows it.
  const QPoint at = view->mapTo(view->window(), QPoint(0, 0));
  const QPixmap last = view->screen()->grabWindow(view->window()->winId(), at.x(), at.y(),
                                                  view->width(), view->height());
  if (last.isNull()) return;
  auto* held = new QLabel(host_);
  held->setPixmap(last);
  held->setScaledContents(true);
  held->setAttribute(Qt::WA_TransparentForMouseEvents);
  held->setGeometry(view->geometry());
  held->show();
  held->raise();
  held_ = held;
  heldSteady_.invalidate();
}

void FrontStage::ReleaseIfPainted() {
  Page* page = front_ && held_ ? Find(*front_) : nullptr;
  if (!page || !page->answered) return;
  // The same evidence as for a view to come up, held for a moment; a page that really is
  // blank goes up after a while.
  if (Blank(Picture(*page))) {
    heldSteady_.invalidate();
    if (page->answeredAt.elapsed() >= kPictureGiveUpMs && !page->gaveUp) Release();
    return;
  }
  if (!heldSteady_.isValid()) {
    heldSteady_.start();
    QTimer::singleShot(kHeldSteadyMs, this, [this] { ReleaseIfPainted(); });
    return;
  }
  if (heldSteady_.elapsed() >= kHeldSteadyMs) Release();
}

void FrontStage::Release() {
  delete held_.data();
  heldSteady_.invalidate();
}

}  // namespace pav::platform::qt

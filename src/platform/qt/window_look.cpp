#include "platform/qt/window_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>

namespace pav::platform::qt {

namespace {

constexpr qreal kSmallestPointSize = 6.5;

bool TakesFocus(ui::Kind kind) {
  switch (kind) {
    case ui::Kind::TextBox:
    case ui::Kind::ListBox:
    case ui::Kind::CheckBox:
    case ui::Kind::OptionButton:
    case ui::Kind::Button:
      return true;
    default:
      return false;
  }
}

QWidget* WidgetOf(const WidgetsOfControls& widgets, const ui::Control* c) {
  auto it = widgets.find(c);
  return it == widgets.end() ? nullptr : it->second;
}

// The first control after the label, in the same container, that can take the focus.
QWidget* BuddyOf(const std::vector<ui::Control*>& controls, size_t label,
                 const WidgetsOfControls& widgets) {
  const ui::Control* container = controls[label]->Container();
  for (size_t i = label + 1; i < controls.size(); ++i) {
    const ui::Control* c = controls[i];
    if (c->Container() != container || !TakesFocus(c->GetKind())) continue;
    if (QWidget* w = WidgetOf(widgets, c)) return w;
  }
  return nullptr;
}

// A label with no control to hand its key to, but a click of its own (a tab's caption):
// its access key clicks it.
class ClickOnAccessKey : public QObject {
 public:
  ClickOnAccessKey(ui::Label& label, QObject* parent) : QObject(parent), label_(label) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Shortcut) return false;
    label_.Click();
    return true;
  }

 private:
  ui::Label& label_;
};

void BindAccessKeys(const std::vector<ui::Control*>& controls, const WidgetsOfControls& widgets) {
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i]->GetKind() != ui::Kind::Label) continue;
    auto* label = qobject_cast<QLabel*>(WidgetOf(widgets, controls[i]));
    if (!label) continue;
    if (QWidget* buddy = BuddyOf(controls, i, widgets)) {
      label->setBuddy(buddy);
    } else if (auto& model = static_cast<ui::Label&>(*controls[i]); model.onClick) {
      label->setBuddy(label);  // shows the key and takes it; the filter turns it into a click
      label->installEventFilter(new ClickOnAccessKey(model, label));
    }
  }
}

// Draws a picture box without a picture as a tab (selected while it is the strip's front
// tab) or as the panel under the tabs. The label's own painting adds nothing over it.
class TabLookPainter : public QObject {
 public:
  TabLookPainter(const ui::PictureBox& box, std::vector<const ui::PictureBox*> strip,
                 QObject* parent)
      : QObject(parent), box_(box), strip_(std::move(strip)) {}

 protected:
  bool eventFilter(QObject* object, QEvent* e) override {
    if (e->type() != QEvent::Paint || box_.picture) return false;
    auto* w = static_cast<QWidget*>(object);
    QPainter painter(w);
    if (box_.look == ui::PictureLook::Tab) {
      QStyleOptionTab option;
      option.initFrom(w);
      option.shape = QTabBar::RoundedNorth;
      option.position = QStyleOptionTab::Middle;
      if (IsFront()) option.state |= QStyle::State_Selected;
      w->style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, w);
    } else {
      QStyleOptionTabWidgetFrame option;
      option.initFrom(w);
      option.shape = QTabBar::RoundedNorth;
      w->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, w);
    }
    return false;
  }

 private:
  bool IsFront() const {
    for (const ui::PictureBox* other : strip_) {
      if (other != &box_ && other->ZStamp() > box_.ZStamp()) return false;
    }
    return true;
  }

  const ui::PictureBox& box_;
  std::vector<const ui::PictureBox*> strip_;
};

void DrawTabStrips(const std::vector<ui::Control*>& controls, const WidgetsOfControls& widgets) {
  std::vector<const ui::PictureBox*> strip;
  for (const ui::Control* c : controls) {
    if (c->GetKind() != ui::Kind::PictureBox) continue;
    auto* box = static_cast<const ui::PictureBox*>(c);
    if (box->look == ui::PictureLook::Tab) strip.push_back(box);
  }
  for (const ui::Control* c : controls) {
    if (c->GetKind() != ui::Kind::PictureBox) continue;
    auto* box = static_cast<const ui::PictureBox*>(c);
    QWidget* w = WidgetOf(widgets, c);
    if (box->look == ui::PictureLook::Plain || !w) continue;
    w->installEventFilter(new TabLookPainter(*box, strip, w));
    w->update();
    if (box->look != ui::PictureLook::Tab) continue;
    for (QLabel* caption : w->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);  // a tab's caption is centred
  }
}

// The widgets beside w in its container that are not hidden.
std::vector<QWidget*> Siblings(const QWidget* w) {
  std::vector<QWidget*> siblings;
  if (!w->parentWidget()) return siblings;
  for (QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other != w && !other->isHidden() && !other->isWindow()) siblings.push_back(other);
  }
  return siblings;
}

// The length of the longest run of blanks in the text, and where it starts.
std::pair<qsizetype, qsizetype> LongestBlankRun(const QString& text) {
  qsizetype bestStart = -1, bestLength = 0;
  for (qsizetype i = 0; i < text.size();) {
    qsizetype j = i;
    while (j < text.size() && text[j] == ' ') ++j;
    if (j - i > bestLength) {
      bestStart = i;
      bestLength = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  return {bestStart, bestLength};
}

// Whether the caption is shown whole at the widget's present font and size.
bool CaptionFits(QWidget* w) {
  const QFontMetrics metrics = w->fontMetrics();
  if (auto* label = qobject_cast<QLabel*>(w)) {
    const QRect area = label->contentsRect();
    if (label->text().isEmpty()) return true;
    if (const auto parts = SplitAroundControls(*label)) {
      return metrics.horizontalAdvance(PlainCaption(parts->before)) <= parts->beforeArea.width() &&
             metrics.horizontalAdvance(PlainCaption(parts->after)) <= parts->afterArea.width() &&
             metrics.height() <= area.height() + 2;
    }
    if (!label->wordWrap())
      return metrics.horizontalAdvance(PlainCaption(label->text())) <= area.width() &&
             metrics.height() <= area.height() + 2;
    return label->heightForWidth(area.width()) <= area.height() + 2;
  }
  auto* button = qobject_cast<QAbstractButton*>(w);
  if (!button) return true;
  const int text = metrics.horizontalAdvance(PlainCaption(button->text()));
  if (button->inherits("QPushButton"))
    return text + 6 <= button->width() && metrics.height() + 4 <= button->height();
  QStyle* style = button->style();
  const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button);
  return indicator + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button) + text <=
             button->width() &&
         std::max(metrics.height(), indicator) <= button->height() + 2;
}

// Whether a frame's title and a text box's line of text are shown whole.
bool BoxFits(QWidget* w) {
  const QFontMetrics metrics = w->fontMetrics();
  if (auto* box = qobject_cast<QGroupBox*>(w))
    return metrics.horizontalAdvance(PlainCaption(box->title())) + 16 <= box->width();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    return metrics.height() + 2 * frame <= edit->height();
  }
  return true;
}

// Back to the inherited font; a label one line high no longer wraps, which would only hide
// the end of its caption.
void InheritFont(QWidget* w) {
  const QFont inherited = w->parentWidget() ? w->parentWidget()->font() : QApplication::font();
  if (w->font() != inherited) w->setFont(QFont());
  if (auto* label = qobject_cast<QLabel*>(w);
      label && label->height() < 2 * label->fontMetrics().lineSpacing())
    label->setWordWrap(false);
}

bool FitsCaption(const ui::Control& control) {
  switch (control.GetKind()) {
    case ui::Kind::Label:
      // A label sized to its text is sized by its binder, not given a size to fit into.
      return !static_cast<const ui::Label&>(control).autoSize;
    case ui::Kind::Button:
    case ui::Kind::CheckBox:
    case ui::Kind::OptionButton:
      return true;
    default:
      return false;
  }
}

// The cross of a close box in the buttons' text colour, as wide as it is high, drawn for
// the screen's pixel ratio so that it stays sharp when scaled.
QPixmap CrossPicture(int size, const QColor& colour, qreal ratio) {
  QPixmap picture(QSize(size, size) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, 1.6));
  painter.drawLine(QPointF(1, 1), QPointF(size - 1, size - 1));
  painter.drawLine(QPointF(size - 1, 1), QPointF(1, size - 1));
  return picture;
}

}  // namespace

void FitCaption(const ui::Control& control, QWidget* w) {
  if (!w || !FitsCaption(control)) return;
  InheritFont(w);
  QFont font = w->font();
  for (qreal size = font.pointSizeF() - 0.5; size >= kSmallestPointSize && !CaptionFits(w);
       size -= 0.5) {
    font.setPointSizeF(size);
    w->setFont(font);
  }
}

bool TextFits(const ui::Control& control, QWidget* w) {
  if (!w) return true;
  if (!FitsCaption(control)) return BoxFits(w);
  InheritFont(w);
  return CaptionFits(w);
}

std::optional<CaptionAroundControls> SplitAroundControls(const QLabel& label) {
  // A run this long is room left for controls, not a gap between words.
  constexpr qsizetype kShortestRun = 3;
  const QString text = label.text();
  const auto [start, length] = LongestBlankRun(text);
  if (length < kShortestRun || start == 0 || start + length == text.size()) return std::nullopt;
  // The controls over the label, left to right; the first of them and those touching it
  // (a box and its spin) sit in the run.
  std::vector<QRect> over;
  for (const QWidget* other : Siblings(&label)) {
    if (other->geometry().intersects(label.geometry()) && other->x() > label.x())
      over.push_back(other->geometry());
  }
  if (over.empty()) return std::nullopt;
  std::sort(over.begin(), over.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
  const int left = over.front().left() - label.x();
  int right = over.front().right() - label.x();
  for (const QRect& r : over) {
    if (r.left() - label.x() > right + 2) break;
    right = std::max(right, r.right() - label.x());
  }
  const QRect area = label.contentsRect();
  const int gap = label.fontMetrics().horizontalAdvance(QStringLiteral("  "));
  CaptionAroundControls parts;
  parts.before = text.left(start);
  parts.after = text.mid(start + length);
  parts.beforeArea = QRect(area.left(), area.top(), left - area.left(), area.height());
  const int afterLeft = right + 1 + gap;
  parts.afterArea = QRect(afterLeft, area.top(), area.right() + 1 - afterLeft, area.height());
  return parts;
}

std::vector<QRect> TextAreas(QWidget* w) {
  std::vector<QRect> areas;
  if (!w) return areas;
  const QFontMetrics metrics = w->fontMetrics();
  const QPoint origin = w->geometry().topLeft();
  // The part of an area that text of this width fills from its left.
  auto filled = [&](const QRect& area, const QString& text) {
    const int width = std::min(area.width(), metrics.horizontalAdvance(PlainCaption(text)));
    return QRect(area.topLeft(), QSize(width, std::min(area.height(), metrics.height())))
        .translated(origin);
  };
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->text().isEmpty()) return areas;
    if (const auto parts = SplitAroundControls(*label)) {
      areas.push_back(filled(parts->beforeArea, parts->before));
      areas.push_back(filled(parts->afterArea, parts->after));
    } else {
      const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
      areas.push_back(
          metrics.boundingRect(label->contentsRect(), flags, PlainCaption(label->text()))
              .intersected(label->contentsRect())
              .translated(origin));
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    if (button->inherits("QPushButton") || button->text().isEmpty()) {
      areas.push_back(w->geometry());
    } else {
      QStyle* style = button->style();
      const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                            style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
      areas.push_back(filled(QRect(indicator, 0, button->width() - indicator, button->height()),
                             button->text()));
    }
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    areas.push_back(filled(QRect(0, 0, box->width(), metrics.height()), box->title() + "    "));
  } else if (qobject_cast<QLineEdit*>(w)) {
    areas.push_back(w->geometry());
  }
  return areas;
}

QWidget* CoveringSibling(QWidget* w) {
  const std::vector<QRect> areas = TextAreas(w);
  if (areas.empty()) return nullptr;
  for (QWidget* other : Siblings(w)) {
    // A label of words covers only with its words: the controls in its run of blanks lie
    // over it. A picture, or a box that holds controls, covers all of itself.
    auto* label = qobject_cast<QLabel*>(other);
    const std::vector<QRect> body =
        label && label->pixmap().isNull() && other->findChildren<QWidget*>().isEmpty()
            ? TextAreas(other)
            : std::vector<QRect>{other->geometry()};
    for (const QRect& area : areas) {
      for (const QRect& part : body) {
        // Rounding twips to pixels may make neighbours share a pixel's edge.
        const QRect shared = part.intersected(area);
        if (shared.width() > 1 && shared.height() > 1) return other;
      }
    }
  }
  return nullptr;
}

void GiveToolWindowFrame(ui::Window& w, const SystemMetrics& m) {
  const bool sizable = w.borderStyle == ui::BorderStyle::SizableToolWindow;
  if (!(sizable || w.borderStyle == ui::BorderStyle::FixedToolWindow) || w.frameTop != 0) return;
  const int clientWidth = w.ClientWidth(), clientHeight = w.ClientHeight();
  const int side = sizable ? m.frameWidth : m.dialogFrameWidth;
  w.SetFrame(side * m.twipsPerPixelX, (side + m.smallCaptionHeight) * m.twipsPerPixelY,
             side * m.twipsPerPixelY);
  w.SetClientSize(clientWidth, clientHeight);
}

void AddCloseBox(QWidget& caption, QWidget& window) {
  auto* row = new QHBoxLayout(&caption);
  row->setContentsMargins(0, 1, 2, 1);
  row->addStretch(1);
  auto* box = new QToolButton(&caption);
  box->setObjectName("closeBox");
  box->setFocusPolicy(Qt::NoFocus);
  const int side = std::max(8, caption.height() - 2);
  box->setFixedSize(side + 2, side);
  box->setIcon(QIcon(CrossPicture(side - 5, box->palette().color(QPalette::ButtonText),
                                  window.devicePixelRatioF())));
  box->setIconSize(QSize(side - 5, side - 5));
  box->setToolTip("Close");
  QObject::connect(box, &QToolButton::clicked, &window, &QWidget::close);
  row->addWidget(box);
}

QString PlainCaption(const QString& caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}

void UseDesktopStyle() {
  if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) return;
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.contains("-style") || arguments.filter(QRegularExpression("^-style=")).size())
    return;
  QStyle* style = QApplication::style();
  if (style && style->name().compare("windows", Qt::CaseInsensitive) != 0) return;
  if (QStyle* fusion = QStyleFactory::create("Fusion")) {
    QApplication::setStyle(fusion);
    QApplication::setPalette(fusion->standardPalette());
  }
}

void FinishWindowLook(const std::vector<ui::Control*>& controls, const WidgetsOfControls& widgets) {
  BindAccessKeys(controls, widgets);
  DrawTabStrips(controls, widgets);
}

}  // namespace pav::platform::qt

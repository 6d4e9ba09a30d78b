#include "platform/qt/control_binders.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <utility>

#include "platform/qt/qt_capture.h"
#include "platform/qt/window_look.h"

namespace pav::platform::qt {

namespace {

// A label that reports clicks: labels, images and picture boxes. A caption with controls
// in its run of blanks is drawn around them.
class ClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onClick;

 protected:
  void paintEvent(QPaintEvent* e) override {
    const auto parts = SplitAroundControls(*this);
    if (!parts) return QLabel::paintEvent(e);
    QPainter painter(this);
    // As a label draws it: the access key underlined where it has a control to focus.
    const int flags = Qt::AlignLeft | Qt::AlignTop |
                      (buddy() ? (style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this)
                                      ? Qt::TextShowMnemonic
                                      : Qt::TextHideMnemonic)
                               : 0);
    for (const auto& [area, text] :
         {std::pair{parts->beforeArea, parts->before}, std::pair{parts->afterArea, parts->after}}) {
      style()->drawItemText(&painter, area, flags, palette(), isEnabled(), text, foregroundRole());
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
      onClick();
    QLabel::mouseReleaseEvent(e);
  }
};

// Forwards the mouse moves and focus changes of a widget into its control.
class InputForwarder : public QObject {
 public:
  InputForwarder(ui::Control& control, const Scale& scale, QObject* parent)
      : QObject(parent), control_(control), scale_(scale) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove: {
        QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        control_.UserMouseMove(scale_.TwipsX(p.x()), scale_.TwipsY(p.y()));
        break;
      }
      case QEvent::FocusIn:
        if (control_.onGotFocus) control_.onGotFocus();
        break;
      case QEvent::FocusOut:
        if (control_.onLostFocus) control_.onLostFocus();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  ui::Control& control_;
  const Scale& scale_;
};

// Chosen for the widget's screen as the picture is given: a window stays on its screen.
QPixmap PixmapOf(const std::optional<platform::Picture>& picture, const QWidget& widget) {
  return picture ? PixmapFor(*picture, widget) : QPixmap();
}

template <typename W>
class WidgetBinder : public ControlBinder {
 public:
  WidgetBinder(ui::Control& control, const Scale& scale, QWidget* parent)
      : ControlBinder(control, scale), widget_(new W(parent)) {}
  ~WidgetBinder() override { delete widget_.data(); }
  QWidget* Widget() const override { return widget_.data(); }

 protected:
  W* w() const { return widget_.data(); }

 private:
  QPointer<W> widget_;
};

class LabelBinder : public WidgetBinder<ClickLabel> {
 public:
  LabelBinder(ui::Label& c, const Scale& s, QWidget* parent)
      : WidgetBinder(c, s, parent), label_(c) {
    w()->setWordWrap(!c.autoSize);
    w()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w()->onClick = [this] { FromUser([this] { label_.Click(); }); };
  }
  void RenderKind(ui::Prop p) override {
    if (p == ui::Prop::Caption) w()->setText(ToQ(label_.Caption()));
  }

 private:
  ui::Label& label_;
};

class TextBoxBinder : public WidgetBinder<QLineEdit> {
 public:
  TextBoxBinder(ui::TextBox& c, const Scale& s, QWidget* parent)
      : WidgetBinder(c, s, parent), box_(c) {
    QObject::connect(w(), &QLineEdit::textEdited,
                     [this](const QString& t) { FromUser([&] { box_.UserType(FromQ(t)); }); });
  }
  void RenderKind(ui::Prop p) override {
    switch (p) {
      case ui::Prop::Text:
        if (w()->text() != ToQ(box_.Text())) w()->setText(ToQ(box_.Text()));
        break;
      case ui::Prop::Selection:
        w()->setSelection(box_.SelStart(), box_.SelLength());
        break;
      case ui::Prop::Style:
        w()->setEchoMode(box_.password ? QLineEdit::Password : QLineEdit::Normal);
        w()->setMaxLength(box_.MaxLength() > 0 ? box_.MaxLength() : 32767);
        break;
      default:
        break;
    }
  }

 private:
  ui::TextBox& box_;
};

class CheckBoxBinder : public WidgetBinder<QCheckBox> {
 public:
  CheckBoxBinder(ui::CheckBox& c, const Scale& s, QWidget* parent)
      : WidgetBinder(c, s, parent), box_(c) {
    QObject::connect(w(), &QCheckBox::clicked, [this] {
      FromUser([this] { box_.UserClick(); });
      Render(ui::Prop::Value);  // the model may have refused the click
    });
  }
  void RenderKind(ui::Prop p) override {
    if (p == ui::Prop::Caption) w()->setText(ToQ(box_.Caption()));
    if (p == ui::Prop::Value) w()->setChecked(box_.Checked());
  }

 private:
  ui::CheckBox& box_;
};

class OptionBinder : public WidgetBinder<QRadioButton> {
 public:
  OptionBinder(ui::OptionButton& c, const Scale& s, QWidget* parent)
      : WidgetBinder(c, s, parent), option_(c) {
    w()->setAutoExclusive(false);  // the model keeps the group
    QObject::connect(w(), &QRadioButton::clicked, [this] {
      FromUser([this] { option_.UserClick(); });
      Render(ui::Prop::Value);
    });
  }
  void RenderKind(ui::Prop p) override {
    if (p == ui::Prop::Caption) w()->setText(ToQ(option_.Caption()));
    if (p == ui::Prop::Value) w()->setChecked(option_.Value());
  }

 private:
  ui::OptionButton& option_;
};

class ListBinder : public WidgetBinder<QListWidget> {
 public:
  ListBinder(ui::ListBox& c, const Scale& s, QWidget* parent)
      : WidgetBinder(c, s, parent), list_(c) {
    QObject::connect(w(), &QListWidget::currentRowChanged,
                     [this](int row) { FromUser([&] { list_.UserSelect(row); }); });
    QObject::connect(w(), &QListWidget::itemDoubleClicked, [this](QListWidgetItem* item) {
      FromUser([&] { list_.UserDoubleClick(w()->row(item)); });
    });
  }
  void RenderKind(ui::Prop p) override {
    if (p == ui::Prop::Items) {
      w()->clear();
      for (const auto& item : list_.Items()) w()->addItem(ToQ(item));
      w()->setCurrentRow(list_.ListIndex());
    }
    if (p == ui::Prop::ListIndex && w()->currentRow() != list_.ListIndex())
      w()->setCurrentRow(list_.ListIndex());
  }

 private:
  ui::ListBox& list_;
};

class ScrollBinder : public WidgetBinder<QScrollBar> {
 public:
  ScrollBinder(ui::ScrollBar& c, const Scale& s, QWidget* parent)
      : WidgetBinder(c, s, parent), bar_(c) {
    w()->setOrientation(Qt::Vertical);
    QObject::connect(w(), &QScrollBar::valueChanged,
                     [this](int v) { FromUser([&] { bar_.SetValue(v); }); });
  }
  void RenderKind(ui::Prop p) override {
    if (p == ui::Prop::Value || p == ui::Prop::Style) {
      w()->setRange(bar_.Min(), bar_.Max());
      w()->setValue(bar_.Value());
    }
  }

 private:
  ui::ScrollBar& bar_;
};

class ButtonBinder : public WidgetBinder<QPushButton> {
 public:
  ButtonBinder(ui::Button& c, const Scale& s, QWidget* parent)
      : WidgetBinder(c, s, parent), button_(c) {
    QObject::connect(w(), &QPushButton::clicked, [this] { FromUser([this] { button_.Click(); }); });
  }
  void RenderKind(ui::Prop p) override {
    if (p == ui::Prop::Caption) w()->setText(ToQ(button_.Caption()));
    if (p == ui::Prop::Style) w()->setDefault(button_.isDefault);
  }

 private:
  ui::Button& button_;
};

class ImageBinder : public WidgetBinder<ClickLabel> {
 public:
  ImageBinder(ui::Image& c, const Scale& s, QWidget* parent)
      : WidgetBinder(c, s, parent), image_(c) {
    w()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w()->onClick = [this] { FromUser([this] { image_.Click(); }); };
  }
  void RenderKind(ui::Prop p) override {
    if (p == ui::Prop::Picture) w()->setPixmap(PixmapOf(image_.GetPicture(), *w()));
  }

 private:
  ui::Image& image_;
};

class FrameBinder : public WidgetBinder<QGroupBox> {
 public:
  FrameBinder(ui::Frame& c, const Scale& s, QWidget* parent)
      : WidgetBinder(c, s, parent), frame_(c) {}
  void RenderKind(ui::Prop p) override {
    if (p == ui::Prop::Caption) w()->setTitle(ToQ(frame_.Caption()));
  }

 private:
  ui::Frame& frame_;
};

class PictureBoxBinder : public WidgetBinder<ClickLabel> {
 public:
  PictureBoxBinder(ui::PictureBox& c, const Scale& s, QWidget* parent)
      : WidgetBinder(c, s, parent), box_(c) {
    w()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w()->onClick = [this] { FromUser([this] { box_.Click(); }); };
  }
  void RenderKind(ui::Prop p) override {
    if (p == ui::Prop::Picture) w()->setPixmap(PixmapOf(box_.picture, *w()));
  }

 private:
  ui::PictureBox& box_;
};

// A menu item: a top menu of the menu bar when it names no parent, else an entry of the
// menu it names.
class MenuBinder : public ControlBinder {
 public:
  MenuBinder(ui::MenuItem& c, const Scale& s, QMenuBar* bar) : ControlBinder(c, s), item_(c) {
    if (c.parentMenu.empty()) {
      menu_ = bar->addMenu(QString());
      menu_->setObjectName(ToQ(c.Name()));
      action_ = menu_->menuAction();
    } else {
      QMenu* parent = bar->findChild<QMenu*>(ToQ(c.parentMenu));
      action_ = parent ? parent->addAction(QString()) : bar->addAction(QString());
      action_->setSeparator(c.separator);
      if (!c.shortcut.empty()) action_->setShortcut(QKeySequence(ToQ(c.shortcut)));
      QObject::connect(action_, &QAction::triggered,
                       [this] { FromUser([this] { item_.Click(); }); });
    }
  }
  ~MenuBinder() override { delete menu_.data(); }
  QWidget* Widget() const override { return nullptr; }
  void RenderKind(ui::Prop p) override {
    if (!action_) return;
    // A separator's caption ("-") would be drawn as a section title by some styles.
    if (p == ui::Prop::Caption && !action_->isSeparator()) action_->setText(ToQ(item_.Caption()));
    if (p == ui::Prop::Visible) action_->setVisible(item_.Visible());
    if (p == ui::Prop::Enabled) action_->setEnabled(item_.Enabled());
  }

 private:
  ui::MenuItem& item_;
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
};

}  // namespace

ControlBinder::~ControlBinder() {
  control_.onRender = nullptr;
}

void ControlBinder::Render(ui::Prop prop) {
  rendering_ = true;
  if (QWidget* widget = Widget()) {
    switch (prop) {
      case ui::Prop::Geometry:
        widget->setGeometry(scale_.X(control_.Left()), scale_.Y(control_.Top()),
                            scale_.X(control_.Width()), scale_.Y(control_.Height()));
        break;
      case ui::Prop::Visible:
        widget->setVisible(control_.Visible());
        break;
      case ui::Prop::Enabled:
        widget->setEnabled(control_.Enabled());
        break;
      case ui::Prop::ZOrder:
        if (control_.ZStamp() > 0)
          widget->raise();
        else
          widget->lower();
        break;
      default:
        break;
    }
  }
  RenderKind(prop);
  if (prop == ui::Prop::Caption || prop == ui::Prop::Geometry) FitCaption(control_, Widget());
  rendering_ = false;
  if (prop == ui::Prop::Caption && onCaptionChanged) onCaptionChanged();
}

void ControlBinder::RenderAll() {
  for (ui::Prop p : {ui::Prop::Style, ui::Prop::Caption, ui::Prop::Text, ui::Prop::Items,
                     ui::Prop::ListIndex, ui::Prop::Value, ui::Prop::Picture, ui::Prop::Enabled,
                     ui::Prop::Geometry, ui::Prop::Visible}) {
    Render(p);
  }
  control_.onRender = [this](ui::Control&, ui::Prop p) { Render(p); };
}

void ControlBinder::WireCommonInput() {
  QWidget* widget = Widget();
  if (!widget) return;
  widget->setMouseTracking(true);
  widget->installEventFilter(new InputForwarder(control_, scale_, widget));
}

std::unique_ptr<ControlBinder> BindControl(ui::Control& control, QWidget* parent, QMenuBar* menuBar,
                                           const Scale& scale) {
  std::unique_ptr<ControlBinder> b;
  switch (control.GetKind()) {
    case ui::Kind::Label:
      b = std::make_unique<LabelBinder>(static_cast<ui::Label&>(control), scale, parent);
      break;
    case ui::Kind::TextBox:
      b = std::make_unique<TextBoxBinder>(static_cast<ui::TextBox&>(control), scale, parent);
      break;
    case ui::Kind::CheckBox:
      b = std::make_unique<CheckBoxBinder>(static_cast<ui::CheckBox&>(control), scale, parent);
      break;
    case ui::Kind::OptionButton:
      b = std::make_unique<OptionBinder>(static_cast<ui::OptionButton&>(control), scale, parent);
      break;
    case ui::Kind::ListBox:
      b = std::make_unique<ListBinder>(static_cast<ui::ListBox&>(control), scale, parent);
      break;
    case ui::Kind::ScrollBar:
      b = std::make_unique<ScrollBinder>(static_cast<ui::ScrollBar&>(control), scale, parent);
      break;
    case ui::Kind::Button:
      b = std::make_unique<ButtonBinder>(static_cast<ui::Button&>(control), scale, parent);
      break;
    case ui::Kind::Image:
      b = std::make_unique<ImageBinder>(static_cast<ui::Image&>(control), scale, parent);
      break;
    case ui::Kind::Frame:
      b = std::make_unique<FrameBinder>(static_cast<ui::Frame&>(control), scale, parent);
      break;
    case ui::Kind::PictureBox:
      b = std::make_unique<PictureBoxBinder>(static_cast<ui::PictureBox&>(control), scale, parent);
      break;
    case ui::Kind::MenuItem:
      b = std::make_unique<MenuBinder>(static_cast<ui::MenuItem&>(control), scale, menuBar);
      break;
  }
  b->WireCommonInput();
  b->RenderAll();
  return b;
}

}  // namespace pav::platform::qt

#include "widgets/responsive_dialog.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/dim/window_dim.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"
#include "widgets/settlement.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int dialogCornerRadius = 24;
constexpr int narrowestDialog = 280;
// Room kept free around a centred dialog, each side.
constexpr int sideInset = 40;
constexpr int endInset = 24;
// The padding a centred dialog puts on each side of its body.
constexpr int centredPadding = 24;

QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("responsiveDialogTitle"));
    label->setProperty("veltoRole", QStringLiteral("pageTitle"));
    label->setWordWrap(true);
    return label;
}

// X11 without a compositing manager shows a translucent window's clear pixels as black, and X11 does not
// always have one; there the dialog is opaque and its rounded mask alone cuts the corners away.
bool translucencyShown() {
    return QGuiApplication::platformName() != QLatin1String("xcb");
}

// A scroll area that asks for its content's whole size with room for the vertical bar beside it, so
// the content is never cut under the bar, and tells its dialog when the content grows or shrinks.
class FittingScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override {
        const QWidget* content = widget();
        if (content == nullptr)
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return content->sizeHint().expandedTo(content->minimumSizeHint()) + QSize(frame + barWidth(), frame);
    }
    // A content shorter than the scroll bar's least length leaves no blank under it.
    QSize minimumSizeHint() const override { return QScrollArea::minimumSizeHint().boundedTo(sizeHint()); }
    bool hasHeightForWidth() const override { return widget() != nullptr && widget()->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        const int frame = 2 * frameWidth();
        return widget()->heightForWidth(width - frame - barWidth()) + frame;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int barWidth() const { return verticalScrollBar()->sizeHint().width(); }
};

QScrollArea* scrollAreaOf(QWidget* content, QWidget* parent) {
    auto* scroll = new FittingScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body's controls take the focus; the scroll area would be a tab stop that shows nothing.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

ResponsiveDialog::ResponsiveDialog(QWidget* parent, QString title, QWidget* body,
                                   std::optional<QString> iconName, bool scrollable)
    : QDialog(parent)
    , title(std::move(title))
    , iconName(std::move(iconName))
    , body(body)
    , refusal(refusalNote(QStringLiteral("responsiveDialogRefusal"), this))
    , scrollable(scrollable) {
    // Both forms are drawn by the dialog itself: the rounded card or the page over the window.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, translucencyShown());
    setAttribute(Qt::WA_WindowPropagation);
    setWindowTitle(this->title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    body->setParent(this);
}

ResponsiveDialog::~ResponsiveDialog() {
    releaseBackdrop();
}

QPushButton* ResponsiveDialog::addAction(const QString& text, int answer, bool primary) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("responsiveDialogAction%1").arg(actions.size()));
    button->setProperty("veltoRole", primary ? QStringLiteral("filled") : QStringLiteral("text"));
    // Only the primary action answers Enter, whichever button has the focus.
    button->setAutoDefault(false);
    button->setDefault(primary);
    connect(button, &QPushButton::clicked, this, [this, answer] {
        chosen = answer;
        accept();
    });
    actions.push_back(button);
    if (frame != nullptr)
        build(page);
    return button;
}

void ResponsiveDialog::setActionsAlignment(Qt::Alignment alignment) {
    actionsAlignment = alignment;
    if (frame != nullptr)
        build(page);
}

QCoro::Task<std::optional<int>> ResponsiveDialog::ask() {
    Settlement settlement;
    std::optional<int> result;
    connect(this, &QDialog::finished, &settlement, [this, &settlement, &result](int code) {
        // An action whose closing was refused leaves its answer behind: closing after that answers none.
        if (code != QDialog::Accepted)
            chosen.reset();
        result = chosen;
        emit settlement.settled();
    });
    connect(this, &QObject::destroyed, &settlement, &Settlement::settled);
    open();
    co_await qCoro(&settlement, &Settlement::settled);
    co_return result;
}

void ResponsiveDialog::showRefusal(const QString& text) {
    // What one action raises reads together, a message a line; the next action's replace them.
    static constexpr char raisedThisTurn[] = "veltoRaisedThisTurn";
    const bool adding = refusal->property(raisedThisTurn).toBool() && refusal->isVisibleTo(this);
    if (!adding) {
        refusal->setProperty(raisedThisTurn, true);
        QTimer::singleShot(0, refusal, [note = refusal] { note->setProperty(raisedThisTurn, false); });
    }
    velto::showRefusal(*refusal, adding ? refusal->text() + u'\n' + text : text);
    refit();
}

void ResponsiveDialog::open() {
    // A window blocked under a modal dialog takes no press at all: a press there only took the focus
    // away from the dialog, and Escape with it.
    setResult(0);
    show();
}

void ResponsiveDialog::pressedOutside() {
    if (!hasQuestionOpen())
        reject();
}

bool ResponsiveDialog::hasQuestionOpen() const {
    const QList<QDialog*> asked = findChildren<QDialog*>();
    return std::ranges::any_of(asked, &QWidget::isVisible);
}

bool ResponsiveDialog::keyMeantForTheDialog(QObject* receiver, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    if (widget == nullptr || watchedWindow == nullptr || widget->window() != watchedWindow)
        return false;
    // An accepted override keeps the window's shortcuts from firing; the key itself is dropped below.
    event->accept();
    if (!hasQuestionOpen()) {
        activateWindow();
        raise();
    }
    return true;
}

void ResponsiveDialog::showEvent(QShowEvent* event) {
    chosen.reset();
    refusal->clear();
    refusal->hide();
    QWidget* const window = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    watchedWindow = window;
    // Watches the window's moves and sizes, and the keys meant for any of its widgets.
    qApp->installEventFilter(this);
    if (window != nullptr && backdrop == nullptr) {
        backdrop = WindowDim::over(*window);
        backdrop->setObjectName(QStringLiteral("responsiveDialogBackdrop"));
        connect(backdrop, &WindowDim::pressed, this, &ResponsiveDialog::pressedOutside);
    }
    QDialog::showEvent(event);
    arrange();
}

bool ResponsiveDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // The dialog's layout has taken in a change of its content's size.
    if (event->type() == QEvent::LayoutRequest && isVisible() && frame != nullptr)
        place();
    return handled;
}

void ResponsiveDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (page) {
        clearMask();
        return;
    }
    // Outside the rounded card nothing is drawn, even where the screen cannot show transparency.
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), dialogCornerRadius, dialogCornerRadius);
    setMask(QRegion(card.toFillPolygon().toPolygon()));
}

void ResponsiveDialog::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    releaseBackdrop();
    QDialog::hideEvent(event);
}

void ResponsiveDialog::releaseBackdrop() {
    if (backdrop != nullptr)
        backdrop->release();
    backdrop = nullptr;
}

bool ResponsiveDialog::eventFilter(QObject* watched, QEvent* event) {
    // The window under the dialog takes no press, and no key either: a key typed while it still had the
    // focus would press or type on the page behind the dialog.
    if (isVisible() && keyMeantForTheDialog(watched, event))
        return true;
    if (watched == watchedWindow && isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        arrange();
    return QDialog::eventFilter(watched, event);
}

void ResponsiveDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshCloseIcon();
    QDialog::changeEvent(event);
}

void ResponsiveDialog::paintEvent(QPaintEvent*) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    QPainter painter(this);
    if (page) {
        painter.fillRect(rect(), theme.colors.surface);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.line, 1));
    painter.setBrush(theme.card);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), dialogCornerRadius,
                            dialogCornerRadius);
}

QRect ResponsiveDialog::windowArea() const {
    if (parentWidget() != nullptr)
        return parentWidget()->window()->geometry();
    return (screen() != nullptr ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
}

void ResponsiveDialog::arrange() {
    const bool asPage = windowArea().width() < centredFrom;
    if (frame == nullptr || asPage != page)
        build(asPage);
    place();
}

void ResponsiveDialog::build(bool asPage) {
    const QPointer<QWidget> focused = QApplication::focusWidget();
    page = asPage;
    // The body and the actions move into the new form before the old one goes.
    QWidget* const built = asPage ? buildPage() : buildCentred();
    delete frame;
    frame = built;
    layout()->addWidget(frame);
    frame->show();
    refreshCloseIcon();
    if (focused != nullptr && isAncestorOf(focused))
        focused->setFocus();
    update();
}

QWidget* ResponsiveDialog::buildCentred() {
    auto* card = new QWidget(this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(centredPadding, centredPadding, centredPadding, centredPadding);
    column->setSpacing(16);
    if (iconName)
        column->addWidget(
            new IconGlyph(
                *iconName, 24, [](const VeltoTheme& theme) { return theme.colors.secondary; }, card),
            0, Qt::AlignHCenter);
    QLabel* const heading = titleLabel(title, card);
    if (iconName)
        heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    if (scrollable) {
        auto* holder = new QWidget;
        auto* holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 0, 0, 0);
        holderColumn->addWidget(body);
        column->addWidget(scrollAreaOf(holder, card), 1);
    } else {
        column->addWidget(body, 1);
    }
    column->addWidget(refusal);
    if (!actions.empty())
        column->addWidget(buildActionRow(card, 0));
    return card;
}

QWidget* ResponsiveDialog::buildPage() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(content);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 8, 0);
    headerRow->setSpacing(0);
    if (iconName) {
        headerRow->addWidget(new IconGlyph(
            *iconName, 24, [](const VeltoTheme& theme) { return theme.colors.onSurface; }, header));
        headerRow->addSpacing(12);
    }
    headerRow->addWidget(titleLabel(title, header), 1);
    if (closeButtonShown) {
        closeButton = new QToolButton(header);
        closeButton->setObjectName(QStringLiteral("responsiveDialogClose"));
        closeButton->setProperty("veltoRole", QStringLiteral("text"));
        closeButton->setToolTip(QStringLiteral("Cerrar"));
        closeButton->setAccessibleName(QStringLiteral("Cerrar"));
        closeButton->setIconSize(QSize(24, 24));
        connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
        headerRow->addWidget(closeButton);
    }
    column->addWidget(header);

    auto* bodyBox = new QWidget(content);
    auto* bodyColumn = new QVBoxLayout(bodyBox);
    bodyColumn->setContentsMargins(16, 16, 16, 16);
    bodyColumn->addWidget(body);
    bodyColumn->addWidget(refusal);
    column->addWidget(bodyBox);
    if (!actions.empty())
        column->addWidget(buildActionRow(content, 12));
    column->addStretch(1);
    return scrollAreaOf(content, this);
}

QWidget* ResponsiveDialog::buildActionRow(QWidget* parent, int margin) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("responsiveDialogActions"));
    auto* flow = new FlowLayout(8, actionsAlignment, row);
    flow->setContentsMargins(margin, margin, margin, margin);
    for (QPushButton* action : actions)
        flow->addWidget(action);
    return row;
}

void ResponsiveDialog::refit() {
    if (!isVisible())
        return;
    // The content's own layouts tell of their new size by posted requests: they are settled first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    place();
}

void ResponsiveDialog::place() {
    const QRect area = windowArea();
    if (page) {
        setGeometry(area);
        return;
    }
    const int widest = std::max(narrowestDialog, area.width() - 2 * sideInset);
    const int width =
        std::clamp(std::max(layout()->sizeHint().width(), titleWidth()), narrowestDialog, widest);
    const int natural =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->sizeHint().height();
    QRect shown(0, 0, width, std::min(natural, std::max(area.height() - 2 * endInset, 0)));
    shown.moveCenter(area.center());
    setGeometry(shown);
}

int ResponsiveDialog::titleWidth() const {
    const auto* heading =
        frame != nullptr ? frame->findChild<QLabel*>(QStringLiteral("responsiveDialogTitle")) : nullptr;
    if (heading == nullptr)
        return 0;
    heading->ensurePolished();
    const QMargins margins = frame->layout()->contentsMargins();
    return heading->fontMetrics().horizontalAdvance(title) + margins.left() + margins.right() + 2;
}

void ResponsiveDialog::refreshCloseIcon() {
    if (closeButton != nullptr)
        closeButton->setIcon(materialIcon(QStringLiteral("close"), VeltoTheme::of(this).colors.onSurface));
}

void reserveDialogWidth(QBoxLayout& body, int dialogWidth) {
    body.addSpacerItem(
        new QSpacerItem(dialogWidth - 2 * centredPadding, 0, QSizePolicy::Preferred, QSizePolicy::Fixed));
}

} // namespace velto

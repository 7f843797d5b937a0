/*
 * Turns clicks on four buttons, and the matching shortcuts, into moves of one data source, and is
 * enabled only while that source is open. Both ways end in move(), which takes a step code and
 * brings the source back from beyond either end. The bar passes no position on: whoever shows the
 * record listens to the source. It holds the source by reference, so the source must outlive it.
 */
#include "ui/navigation_bar_panel.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>

#include "ui/record_grid_panel.h"

namespace ui {

namespace {

// Keys no box or grid of the panels takes for itself (Ctrl+Home and Ctrl+End move the cursor
// of a text box).
const QKeySequence firstKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp);
const QKeySequence previousKeys(Qt::CTRL | Qt::Key_PageUp);
const QKeySequence nextKeys(Qt::CTRL | Qt::Key_PageDown);
const QKeySequence lastKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown);

}  // namespace

// The buttons are created from left to right because Qt's default Tab order follows the order of
// creation.
NavigationBar::NavigationBar(store::DataSource& source, const QString& caption,
                             host::Prompter& prompter, QWidget* parent)
    : QFrame(parent), source_(source), prompter_(prompter) {
    setObjectName(source.name());
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    QToolButton* first = button(QStringLiteral("first"), QStringLiteral("|\u25C0"),
                                QStringLiteral("Primeiro registro"), firstKeys);
    QToolButton* previous = button(QStringLiteral("previous"), QStringLiteral("\u25C0"),
                                   QStringLiteral("Registro anterior"), previousKeys);
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    caption_->setContentsMargins(4, 0, 4, 0);
    // Without this the label would not paint its background, and the white set below would not
    // show.
    caption_->setAutoFillBackground(true);
    QPalette p = caption_->palette();
    p.setColor(QPalette::Window, Qt::white);
    caption_->setPalette(p);
    QToolButton* next = button(QStringLiteral("next"), QStringLiteral("\u25B6"),
                               QStringLiteral("Próximo registro"), nextKeys);
    QToolButton* last = button(QStringLiteral("last"), QStringLiteral("\u25B6|"),
                               QStringLiteral("Último registro"), lastKeys);
    layout->addWidget(first);
    layout->addWidget(previous);
    layout->addWidget(caption_, 1);
    layout->addWidget(next);
    layout->addWidget(last);
    connect(first, &QToolButton::clicked, this, [this] { move(-2); });
    connect(previous, &QToolButton::clicked, this, [this] { move(-1); });
    connect(next, &QToolButton::clicked, this, [this] { move(1); });
    connect(last, &QToolButton::clicked, this, [this] { move(2); });
    listener_ = source_.addListener([this] { showState(); });
    // Sets the first state by hand, so that a bar made on a closed source starts disabled.
    showState();
}

// The listener captures `this` and must not outlast the bar.
NavigationBar::~NavigationBar() {
    source_.removeListener(listener_);
}

QString NavigationBar::caption() const {
    return caption_->text();
}

// `scope` owns the shortcuts, but the bar is the context of their connections: if the bar is
// destroyed first, the keys simply do nothing.
void NavigationBar::takeKeysIn(QWidget* scope) {
    const std::pair<QKeySequence, int> moves[] = {
        {firstKeys, -2}, {previousKeys, -1}, {nextKeys, 1}, {lastKeys, 2}};
    for (const auto& [keys, step] : moves) {
        auto* shortcut = new QShortcut(keys, scope);
        // Limits the keys to `scope`, so bars in separate scopes can use the same ones without
        // making them ambiguous.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Disabling the bar does not disable shortcuts owned by `scope`, hence the test. `step =
        // step` makes a plain copy, as a structured binding cannot be captured by name before
        // C++20.
        connect(shortcut, &QShortcut::activated, this, [this, step = step] {
            if (isEnabled()) move(step);
        });
    }
}

// `keys` only goes into the tip here; the keys work once takeKeysIn() has been called.
QToolButton* NavigationBar::button(const QString& objectName, const QString& text,
                                   const QString& tip, const QKeySequence& keys) {
    auto* b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(text);
    b->setToolTip(tip + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                  QStringLiteral(")"));
    b->setAutoRaise(false);
    // Reached with Tab and pressed with the space bar; a click leaves the focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    // Small square buttons, as on a bound source's bar: the caption keeps the room.
    b->setFixedWidth(fontMetrics().height() + 6);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return b;
}

void NavigationBar::move(int step) {
    runGuarded(prompter_, [&] {
        if (!source_.isOpen()) return;
        switch (step) {
            case -2:
                source_.moveFirst();
                break;
            case 2:
                source_.moveLast();
                break;
            // On the first record movePrevious() leads to bof and moveFirst() brings the source
            // back. If it already stands at bof, the first test skips the move and only the return
            // is made. The next step mirrors this at eof.
            case -1:
                if (!source_.bof()) source_.movePrevious();
                if (source_.bof()) source_.moveFirst();
                break;
            default:
                if (!source_.eof()) source_.moveNext();
                if (source_.eof()) source_.moveLast();
                break;
        }
    });
}

void NavigationBar::showState() {
    setEnabled(source_.isOpen());
}

}  // namespace ui

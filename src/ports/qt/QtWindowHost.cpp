#include "ports/qt/QtWindowHost.h"

#include "ports/qt/PictureView.h"
#include "ports/qt/QtGameWindow.h"
#include "ports/qt/TextConversion.h"
#include "ports/qt/WindowDecorations.h"
#include "ports/qt/X11WindowManager.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QRect>
#include <QScreen>

namespace velsker {

namespace {

// A full-screen window keeps its menu bar on the screen, above the client
// area. Of the screen's rows the caption and the menu bar take this many,
// as they did on a 640 x 480 display; the client area is what is left.
constexpr std::int32_t FullScreenBarRows = 38;

// Menu captions are plain text: an '&' is shown, not a mnemonic.
QString menuText(const std::string& caption)
{
    return fromWindows1252(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Whether two menu bars have the same items, submenus and commands.
bool sameShape(const std::vector<MenuEntry>& a, const std::vector<MenuEntry>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].enabled != b[i].enabled || a[i].keys != b[i].keys ||
            !sameShape(a[i].items, b[i].items)) {
            return false;
        }
    }
    return true;
}

} // namespace

QtWindowHost::QtWindowHost(std::int32_t scale, std::int32_t largestScale)
    : scale_(scale)
    , largestScale_(largestScale)
{
    // The window exists, hidden, from the start, so dialogs can have it as
    // their owner before the game shows it.
    window_ = new QtGameWindow([this](const WindowEvent& event) { queue(event); });
    // Switching to another application leaves full screen.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && created_) {
            queue(WindowEvent{WindowEventKind::Deactivate});
        }
    });
}

QtWindowHost::~QtWindowHost()
{
    delete window_;
}

bool QtWindowHost::create(std::string_view title, std::int32_t clientWidth, std::int32_t clientHeight)
{
    if (created_) {
        return true;
    }
    created_ = true;
    window_->setWindowTitle(fromWindows1252(title));
    view_ = new PictureView(clientWidth, clientHeight, [this](const WindowEvent& event) { queue(event); });
    view_->setScale(scale_);
    window_->setCentralWidget(view_);
    fitWindowToContents();
    window_->show();
    view_->setFocus(Qt::OtherFocusReason);
    window_->watchAltKey();
    return true;
}

void QtWindowHost::constrainToContents()
{
    // The window takes its contents' size, the fixed picture view and the
    // menu bar above it, as its smallest; no largest, so that window
    // managers keep the maximise box (which asks for full screen).
    window_->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window_->layout()->activate();
}

void QtWindowHost::fitWindowToContents()
{
    const QSize before = window_->size();
    constrainToContents();
    const QRect fitted(window_->geometry().topLeft(), window_->minimumSize());
    // A hidden window is placed by the window manager when it is shown.
    if (window_->isVisible() && grew(before, fitted.size())) {
        window_->placeGrown(fitted);
    } else {
        window_->resize(fitted.size());
    }
}

bool QtWindowHost::grew(QSize before, QSize now)
{
    return now.width() > before.width() || now.height() > before.height();
}

void QtWindowHost::setScale(std::int32_t scale)
{
    scale_ = scale;
    if (view_) {
        view_->setScale(scale);
        if (laidOutWindowed()) {
            fitWindowToContents();
        }
    }
}

void QtWindowHost::setMenuItemChecked(std::uint16_t id, bool checked)
{
    ticks_[id] = checked;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (commands_[i] == id) {
            showTick(actions_[i], id);
        }
    }
}

void QtWindowHost::showTick(QAction* action, std::uint16_t id)
{
    const auto tick = ticks_.find(id);
    if (tick != ticks_.end()) {
        action->setCheckable(true);
        action->setChecked(tick->second);
    }
}

void QtWindowHost::setMenuBar(const std::vector<MenuEntry>& bar)
{
    if (!created_) {
        return;
    }
    if (!sameShape(bar, shape_)) {
        buildMenuBar(bar);
    }
    std::size_t next = 0;
    for (const MenuEntry& entry : bar) {
        QAction* action = actions_[next++];
        action->setText(menuText(entry.caption));
        for (const MenuEntry& item : entry.items) {
            actions_[next++]->setText(menuText(item.caption));
        }
    }
    if (laidOutWindowed()) {
        fitWindowToContents();
    }
}

void QtWindowHost::buildMenuBar(const std::vector<MenuEntry>& bar)
{
    QMenuBar* menuBar = window_->menuBar();
    menuBar->clear();
    actions_.clear();
    commands_.clear();
    for (QAction* action : keyActions_) {
        delete action;
    }
    keyActions_.clear();
    auto deliver = [this](QAction* action, const MenuEntry& entry) {
        const std::uint16_t id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { queue(WindowEvent{WindowEventKind::Command, id}); });
        actions_.push_back(action);
        commands_.push_back(id);
        showTick(action, id);
        if (!entry.keys.empty()) {
            // On the window, not the item: the caption stays the table's
            // text alone.
            auto* key = new QAction(window_);
            key->setShortcut(QKeySequence(QString::fromStdString(entry.keys)));
            key->setShortcutContext(Qt::WindowShortcut);
            connect(key, &QAction::triggered, this, [this, id] { queue(WindowEvent{WindowEventKind::Command, id}); });
            window_->addAction(key);
            keyActions_.push_back(key);
        }
    };
    for (const MenuEntry& entry : bar) {
        if (entry.items.empty()) {
            QAction* action = menuBar->addAction(menuText(entry.caption));
            action->setEnabled(entry.enabled);
            deliver(action, entry);
            continue;
        }
        QMenu* menu = menuBar->addMenu(menuText(entry.caption));
        actions_.push_back(menu->menuAction());
        commands_.push_back(0);
        for (const MenuEntry& item : entry.items) {
            QAction* action = menu->addAction(menuText(item.caption));
            action->setEnabled(item.enabled);
            deliver(action, item);
        }
    }
    shape_ = bar;
}

std::int32_t QtWindowHost::createButton(std::string_view caption, ButtonPlacement placement, bool multiLine)
{
    return view_ ? view_->addButton(fromWindows1252(caption), placement, multiLine) : 0;
}

void QtWindowHost::setButtonCaption(std::int32_t button, std::string_view caption)
{
    if (view_) {
        view_->setButtonCaption(button, fromWindows1252(caption));
    }
}

void QtWindowHost::moveButton(std::int32_t button, ButtonPlacement placement)
{
    if (view_) {
        view_->moveButton(button, placement);
    }
}

void QtWindowHost::queue(const WindowEvent& event)
{
    events_.push_back(event);
}

bool QtWindowHost::nextEvent(WindowEvent& event)
{
    // Once per pump: the window system delivers everything that waits,
    // which lands in the queue.
    if (!pumped_) {
        pumped_ = true;
        QApplication::processEvents(QEventLoop::AllEvents);
    }
    if (events_.empty()) {
        pumped_ = false;
        return false;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

void QtWindowHost::present(const PresentedFrame& frame)
{
    // Restored after leaving full screen while minimised, and not back to
    // full screen.
    if (windowedPending_ && !window_->isMinimized()) {
        showWindowed();
    }
    if (view_) {
        view_->showFrame(frame);
    }
}

WindowSize QtWindowHost::clientSize()
{
    return view_ ? view_->clientSize() : WindowSize{};
}

bool QtWindowHost::enterFullScreen(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel)
{
    // Today's displays show any depth; only the 8-bit picture is asked for.
    if (!created_ || bitsPerPixel != 8) {
        return false;
    }
    window_->setManaging(true);
    // Not where a maximise box just put it; the size is the contents'.
    // After full screen was left while minimised, both still hold.
    if (!windowedPending_) {
        normalPlace_ = window_->windowedPlace();
        normalSize_ = window_->minimumSize();
    }
    window_->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    view_->setVirtualScreen(true, width, height - FullScreenBarRows);
    window_->setFullScreenShown(true);
    windowedPending_ = false;
    // Where no window manager makes a full-screen window cover the screen,
    // the window covers it itself, before it asks for full screen: on X11
    // the toolkit takes a window out of full screen at any move or resize,
    // so none may follow while a window manager keeps the window so.
    if (!windowManagerShowsFullScreen(window_)) {
        if (const QScreen* screen = window_->screen()) {
            window_->setGeometry(screen->geometry());
        }
    }
    window_->showFullScreen();
    window_->setManaging(false);
    fullScreen_ = true;
    return true;
}

void QtWindowHost::leaveFullScreen()
{
    if (!fullScreen_) {
        return;
    }
    fullScreen_ = false;
    // Qt's X11 window shows a minimised window again at any change of its
    // state, size or place (and minimises it once more after a state
    // change): a minimised window has the window manager alone take it out
    // of full screen, and is laid out windowed once it is restored.
    if (window_->isMinimized() && askToLeaveFullScreen(window_)) {
        windowedPending_ = true;
        return;
    }
    showWindowed();
}

void QtWindowHost::showWindowed()
{
    windowedPending_ = false;
    window_->setManaging(true);
    // A minimised window stays minimised; it comes back windowed.
    window_->setWindowState(window_->windowState() & ~Qt::WindowFullScreen);
    view_->setVirtualScreen(false, 0, 0);
    window_->setFullScreenShown(false);
    constrainToContents();
    // The client area's own place: the frame's size may not be known yet
    // as the window comes out of full screen.
    const QRect windowed(normalPlace_, window_->minimumSize());
    if (grew(normalSize_, windowed.size())) {
        window_->placeGrown(windowed);
    } else {
        window_->setGeometry(windowed);
    }
    window_->setManaging(false);
}

void QtWindowHost::close()
{
    window_->allowClose();
    window_->close();
}

} // namespace velsker

#include "platform/qt/QtWindowHost.h"

#include "platform/qt/GameMainWindow.h"
#include "platform/qt/PictureView.h"
#include "platform/qt/TextConversion.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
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
        if (a[i].id != b[i].id || a[i].enabled != b[i].enabled || !sameShape(a[i].items, b[i].items)) {
            return false;
        }
    }
    return true;
}

} // namespace

QtWindowHost::QtWindowHost(std::int32_t scale)
    : scale_(scale)
{
    // The window exists, hidden, from the start, so dialogs can have it as
    // their owner before the game shows it.
    window_ = new GameMainWindow([this](const WindowEvent& event) { queue(event); });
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
    fixWindowSize();
    window_->show();
    view_->setFocus(Qt::OtherFocusReason);
    return true;
}

void QtWindowHost::fixWindowSize()
{
    // The window follows its contents' size: the fixed picture view and
    // the menu bar above it.
    window_->layout()->setSizeConstraint(QLayout::SetFixedSize);
    window_->layout()->activate();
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
    if (!fullScreen_) {
        fixWindowSize();
    }
}

void QtWindowHost::buildMenuBar(const std::vector<MenuEntry>& bar)
{
    QMenuBar* menuBar = window_->menuBar();
    menuBar->clear();
    actions_.clear();
    auto deliver = [this](QAction* action, std::uint16_t id) {
        connect(action, &QAction::triggered, this, [this, id] { queue(WindowEvent{WindowEventKind::Command, id}); });
    };
    for (const MenuEntry& entry : bar) {
        if (entry.items.empty()) {
            QAction* action = menuBar->addAction(menuText(entry.caption));
            action->setEnabled(entry.enabled);
            deliver(action, entry.id);
            actions_.push_back(action);
            continue;
        }
        QMenu* menu = menuBar->addMenu(menuText(entry.caption));
        actions_.push_back(menu->menuAction());
        for (const MenuEntry& item : entry.items) {
            QAction* action = menu->addAction(menuText(item.caption));
            action->setEnabled(item.enabled);
            deliver(action, item.id);
            actions_.push_back(action);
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
    window_->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    view_->setVirtualScreen(true, width, height - FullScreenBarRows);
    normalPlace_ = window_->pos();
    window_->showFullScreen();
    // Without a window manager nobody else makes the window cover the
    // screen.
    if (const QScreen* screen = window_->screen()) {
        window_->setGeometry(screen->geometry());
    }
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
    window_->setManaging(true);
    // A minimised window stays minimised; it comes back windowed.
    window_->setWindowState(window_->windowState() & ~Qt::WindowFullScreen);
    view_->setVirtualScreen(false, 0, 0);
    fixWindowSize();
    window_->move(normalPlace_);
    window_->setManaging(false);
}

void QtWindowHost::close()
{
    window_->allowClose();
    window_->close();
}

} // namespace velsker

// The smallest Qt 6 Widgets program of the game's shape, the yardstick for
// the desktop front end's start-up time, memory and CPU use: a main window
// with the game's menu bar, a 420x300 picture redrawn 25 times a second from
// an 8-bit buffer through a 256-entry colour table, and the column of seven
// buttons beside it. It knows the same two reporting hooks as the game:
//
//   VELSKER_REPORT_FIRST_FRAME      at the end of the first paint of the
//                                   picture, print "first-frame-ns N" (wall
//                                   clock, nanoseconds since the epoch)
//   VELSKER_QUIT_AFTER_FIRST_FRAME  then quit at once
//
// bench/desktop_startup_and_cpu.sh runs it beside the game.

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

constexpr int PictureWidth = 420;
constexpr int PictureHeight = 300;
constexpr int ButtonX = 422;
constexpr int ButtonWidth = 130;
constexpr int ButtonTop = 2;
constexpr int ClientWidth = 552;
constexpr int ClientHeight = 300;
constexpr int FrameMilliseconds = 40;

bool environmentSet(const char* name)
{
    return std::getenv(name) != nullptr;
}

// The picture: the game draws into 8-bit pixels and the window shows them
// through the palette, so each frame is filled here the same way.
class Picture : public QWidget {
public:
    explicit Picture(QWidget* parent)
        : QWidget(parent)
        , image_(PictureWidth, PictureHeight, QImage::Format_RGB32)
        , pixels_(static_cast<std::size_t>(PictureWidth) * PictureHeight)
        , reportFirstFrame_(environmentSet("VELSKER_REPORT_FIRST_FRAME"))
        , quitAfterFirstFrame_(environmentSet("VELSKER_QUIT_AFTER_FIRST_FRAME"))
    {
        setFixedSize(PictureWidth, PictureHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            const auto level = static_cast<unsigned>(i);
            colours_[i] =
                qRgb(static_cast<int>(level), static_cast<int>((level * 3U) & 0xFFU), static_cast<int>(255U - level));
        }
        // The first paint shows a drawn frame, not an empty image.
        nextFrame();
        connect(&timer_, &QTimer::timeout, this, [this] {
            nextFrame();
            update();
        });
        timer_.start(FrameMilliseconds);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), image_, event->rect());
        painter.end();
        if (painted_) {
            return;
        }
        painted_ = true;
        if (reportFirstFrame_) {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
            std::printf("first-frame-ns %lld\n", static_cast<long long>(ns));
            std::fflush(stdout);
        }
        if (quitAfterFirstFrame_) {
            QCoreApplication::exit(0);
        }
    }

private:
    void nextFrame()
    {
        // A moving pattern stands in for the scene: every pixel changes.
        ++frame_;
        std::uint8_t* pixel = pixels_.data();
        for (int y = 0; y < PictureHeight; ++y) {
            for (int x = 0; x < PictureWidth; ++x) {
                *pixel++ = static_cast<std::uint8_t>((x + y * 2 + frame_) & 0xFF);
            }
        }
        const std::uint8_t* source = pixels_.data();
        for (int y = 0; y < PictureHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < PictureWidth; ++x) {
                line[x] = colours_[*source++];
            }
        }
    }

    QImage image_;
    std::vector<std::uint8_t> pixels_;
    std::array<QRgb, 256> colours_{};
    QTimer timer_;
    int frame_ = 0;
    bool painted_ = false;
    bool reportFirstFrame_;
    bool quitAfterFirstFrame_;
};

void addMenu(QMenuBar* bar, const char* title, std::initializer_list<const char*> items)
{
    QMenu* menu = bar->addMenu(QString::fromUtf8(title));
    for (const char* item : items) {
        menu->addAction(QString::fromUtf8(item));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velsker Vidurezar"));

    QMenuBar* bar = window.menuBar();
    addMenu(bar, "Game", {"New game (F1)", "Start game (space)", "Quit (Alt+F4)"});
    addMenu(bar, "Info", {"How to play", "Info about competition", "Rules of competition"});
    addMenu(bar, "Internet", {"Register score", "Send the game to a friend", "Web site", "Sponsor", "Show Highscore"});
    addMenu(bar, "Settings", {"Music On", "Music Off", "Sound Fx On", "Sound Fx Off"});
    QAction* blank = bar->addAction(QStringLiteral(" "));
    blank->setEnabled(false);
    addMenu(bar, "Language", {"English", "Deutsch"});

    auto* client = new QWidget(&window);
    client->setFixedSize(ClientWidth, ClientHeight);
    auto* picture = new Picture(client);
    picture->move(0, 0);

    constexpr std::array<int, 7> heights{38, 49, 48, 38, 38, 59, 28};
    constexpr std::array<const char*, 7> captions{
        "How to play", "Info about", "Rules of", "Register score", "Send the game", "Web site", "Sponsor"};
    int y = ButtonTop;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(captions[i]), client);
        button->setGeometry(ButtonX, y, ButtonWidth, heights[i]);
        y += heights[i];
    }

    window.setCentralWidget(client);
    window.show();
    return application.exec();
}

#pragma once
// The main window's client area: the game's picture and the column of push
// buttons beside it. The picture arrives as 8-bit indices with a 256-entry
// colour table; a table of 32-bit colours, rebuilt only when the colours
// change, turns it into a 32-bit image that is kept from frame to frame and
// painted at a whole-number scale with nearest-neighbour sampling.
//
// Windowed, the client area is the picture and the buttons at the window's
// scale. Full screen, it is a virtual client area of the size the host
// gives (640 x 442: a 640 x 480 screen under the menu bar), scaled by the
// largest whole factor that fits and centred with black around it, as a
// display switched to that mode would show it.

#include "platform/WindowHost.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace velsker {

class PictureView : public QWidget {
    Q_OBJECT

public:
    using EventSink = std::function<void(const WindowEvent&)>;

    PictureView(std::int32_t clientWidth, std::int32_t clientHeight, EventSink sink, QWidget* parent = nullptr);

    // The windowed scale; 1 shows one picture pixel as one pixel.
    void setScale(std::int32_t scale);
    std::int32_t scale() const { return scale_; }
    // Full screen shows the virtual screen of that size in the view's
    // whole area; windowed gives the view its fixed size again.
    void setVirtualScreen(bool on, std::int32_t width, std::int32_t height);
    bool virtualScreen() const { return virtualScreen_; }
    // The client area in picture pixels.
    WindowSize clientSize() const;
    // Picture pixels per picture pixel on the screen, and where the client
    // area's origin lies in the view.
    std::int32_t factor() const { return factor_; }
    QPoint origin() const { return origin_; }

    // Converts the picture and paints it before returning.
    void showFrame(const PresentedFrame& frame);
    // The picture as it was last shown, in 32-bit colours.
    const QImage& image() const { return image_; }

    std::int32_t addButton(const QString& caption, ButtonPlacement placement, bool multiLine);
    void setButtonCaption(std::int32_t button, const QString& caption);
    void moveButton(std::int32_t button, ButtonPlacement placement);
    // The toolkit's button behind a handle; null for an unknown one.
    QPushButton* buttonWidget(std::int32_t button) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Slot {
        QPushButton* button = nullptr;
        QLabel* label = nullptr;
        ButtonPlacement placement;
    };

    void relayout();
    void placeButton(const Slot& slot);
    QRect toView(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const;
    QRect pictureRect() const;
    void mouseButton(QMouseEvent* event, bool down);

    EventSink sink_;
    std::int32_t windowedWidth_;
    std::int32_t windowedHeight_;
    std::int32_t virtualWidth_ = 0;
    std::int32_t virtualHeight_ = 0;
    bool virtualScreen_ = false;
    std::int32_t scale_ = 1;
    std::int32_t factor_ = 1;
    QPoint origin_;
    QImage image_;
    std::array<QRgb, 256> colours_{};
    QPoint pictureOffset_;
    bool hasFrame_ = false;
    bool firstFrameReported_ = false;
    std::vector<Slot> buttons_;
};

} // namespace velsker

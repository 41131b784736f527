#include "ports/qt/PictureView.h"

#include "ports/qt/IndexedToRgb.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace velsker {

namespace {

// The buttons' text at scale 1, in pixels: as large as the original's
// dialog font, so the built-in captions fit their buttons.
constexpr int ButtonFontPixels = 11;
constexpr int ButtonTextMargin = 4;

std::uint32_t mouseButtons(Qt::MouseButtons buttons)
{
    // The window reports a button only when it is the one held alone.
    if (buttons == Qt::LeftButton) {
        return WindowEvent::LeftButton;
    }
    if (buttons == Qt::RightButton) {
        return WindowEvent::RightButton;
    }
    return 0;
}

} // namespace

PictureView::PictureView(std::int32_t clientWidth, std::int32_t clientHeight, EventSink sink, QWidget* parent)
    : QWidget(parent)
    , sink_(std::move(sink))
    , windowedWidth_(clientWidth)
    , windowedHeight_(clientHeight)
{
    // The whole area is painted every time: no background erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setScale(1);
}

void PictureView::setScale(std::int32_t scale)
{
    scale_ = std::max(1, scale);
    if (!virtualScreen_) {
        setFixedSize(windowedWidth_ * scale_, windowedHeight_ * scale_);
        relayout();
    }
}

void PictureView::setVirtualScreen(bool on, std::int32_t width, std::int32_t height)
{
    virtualScreen_ = on;
    virtualWidth_ = width;
    virtualHeight_ = height;
    if (on) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(windowedWidth_ * scale_, windowedHeight_ * scale_);
    }
    relayout();
    update();
}

WindowSize PictureView::clientSize() const
{
    if (virtualScreen_) {
        return {virtualWidth_, virtualHeight_};
    }
    return {windowedWidth_, windowedHeight_};
}

void PictureView::relayout()
{
    if (virtualScreen_ && virtualWidth_ > 0 && virtualHeight_ > 0) {
        factor_ = std::max(1, std::min(width() / virtualWidth_, height() / virtualHeight_));
        origin_ = QPoint((width() - virtualWidth_ * factor_) / 2, (height() - virtualHeight_ * factor_) / 2);
    } else {
        factor_ = scale_;
        origin_ = QPoint(0, 0);
    }
    QFont font = this->font();
    font.setPixelSize(ButtonFontPixels * factor_);
    for (const Slot& slot : buttons_) {
        slot.button->setFont(font);
        slot.label->setFont(font);
        placeButton(slot);
    }
}

QRect PictureView::toView(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const
{
    return QRect(origin_.x() + x * factor_, origin_.y() + y * factor_, width * factor_, height * factor_);
}

QRect PictureView::pictureRect() const
{
    return toView(pictureOffset_.x(), pictureOffset_.y(), image_.width(), image_.height());
}

void PictureView::placeButton(const Slot& slot)
{
    const ButtonPlacement& p = slot.placement;
    slot.button->setGeometry(toView(p.x, p.y, p.width, p.height));
    const int margin = ButtonTextMargin * factor_;
    slot.label->setGeometry(margin, 0, std::max(0, p.width * factor_ - 2 * margin), p.height * factor_);
}

void PictureView::showFrame(const PresentedFrame& frame)
{
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0) {
        return;
    }
    if (frame.coloursChanged && frame.colours) {
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            const WindowColour& c = (*frame.colours)[i];
            colours_[i] = qRgb(c.red, c.green, c.blue);
        }
    }
    // The image is made once and kept; a frame only refills it.
    if (image_.width() != frame.width || image_.height() != frame.height) {
        image_ = QImage(frame.width, frame.height, QImage::Format_RGB32);
    }
    const QRect before = pictureRect();
    pictureOffset_ = QPoint(frame.offsetX, frame.offsetY);
    indexedToRgb(frame, colours_, reinterpret_cast<QRgb*>(image_.bits()),
        static_cast<std::size_t>(image_.bytesPerLine()) / sizeof(QRgb));
    hasFrame_ = true;
    const QRect now = pictureRect();
    // The picture moved: what it covered before is black now.
    if (now == before) {
        repaint(now);
    } else {
        repaint();
    }
}

void PictureView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect target = pictureRect();
    if (hasFrame_) {
        painter.drawImage(target, image_);
    }
    // Around the picture the client area is black. A frame's own repaint
    // covers the picture alone and needs none of this.
    if (!hasFrame_ || !target.contains(event->rect())) {
        const QRegion around = hasFrame_ ? event->region().subtracted(QRegion(target)) : event->region();
        for (const QRect& part : around) {
            painter.fillRect(part, Qt::black);
        }
    }
    painter.end();
    if (hasFrame_ && !firstFrameReported_) {
        firstFrameReported_ = true;
        // For the start-up benchmark: when the first picture was on the
        // screen, on the wall clock the benchmark's launch time uses; and,
        // if asked, the program ends there as if the window were closed.
        if (qEnvironmentVariableIsSet("VELSKER_REPORT_FIRST_FRAME")) {
            const auto since = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first-frame-ns %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()));
            std::fflush(stdout);
        }
        if (qEnvironmentVariableIsSet("VELSKER_QUIT_AFTER_FIRST_FRAME")) {
            sink_(WindowEvent{WindowEventKind::Close});
        }
    }
}

void PictureView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

std::int32_t PictureView::addButton(const QString& caption, ButtonPlacement placement, bool multiLine)
{
    Slot slot;
    slot.button = new QPushButton(this);
    // The keyboard stays with the game: space must serve, not press a
    // button.
    slot.button->setFocusPolicy(Qt::NoFocus);
    slot.button->setAccessibleName(caption);
    // The caption is a label inside the button, left-aligned and wrapped
    // over several lines on the tall buttons.
    slot.label = new QLabel(caption, slot.button);
    slot.label->setAttribute(Qt::WA_TransparentForMouseEvents);
    slot.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    slot.label->setWordWrap(multiLine);
    slot.label->setTextFormat(Qt::PlainText);
    slot.placement = placement;
    const auto handle = static_cast<std::int32_t>(buttons_.size() + 1);
    connect(slot.button, &QPushButton::clicked, this, [this, handle] {
        setFocus(Qt::OtherFocusReason);
        sink_(WindowEvent{WindowEventKind::ButtonClick, 0, handle});
    });
    buttons_.push_back(slot);
    relayout();
    slot.button->show();
    return handle;
}

void PictureView::setButtonCaption(std::int32_t button, const QString& caption)
{
    if (button >= 1 && static_cast<std::size_t>(button) <= buttons_.size()) {
        const Slot& slot = buttons_[static_cast<std::size_t>(button) - 1];
        slot.label->setText(caption);
        slot.button->setAccessibleName(caption);
    }
}

void PictureView::moveButton(std::int32_t button, ButtonPlacement placement)
{
    if (button >= 1 && static_cast<std::size_t>(button) <= buttons_.size()) {
        Slot& slot = buttons_[static_cast<std::size_t>(button) - 1];
        slot.placement = placement;
        placeButton(slot);
    }
}

QPushButton* PictureView::buttonWidget(std::int32_t button) const
{
    if (button >= 1 && static_cast<std::size_t>(button) <= buttons_.size()) {
        return buttons_[static_cast<std::size_t>(button) - 1].button;
    }
    return nullptr;
}

void PictureView::mouseButton(QMouseEvent* event, bool down)
{
    std::uint16_t which = 0;
    if (event->button() == Qt::LeftButton) {
        which = WindowEvent::LeftButton;
    } else if (event->button() == Qt::RightButton) {
        which = WindowEvent::RightButton;
    }
    if (which != 0) {
        WindowEvent e{WindowEventKind::MouseButton, which};
        e.down = down;
        sink_(e);
    }
}

void PictureView::mousePressEvent(QMouseEvent* event)
{
    mouseButton(event, true);
}

void PictureView::mouseReleaseEvent(QMouseEvent* event)
{
    mouseButton(event, false);
}

void PictureView::mouseMoveEvent(QMouseEvent* event)
{
    // In client-area pixels, as the picture's own coordinates are.
    const QPoint at = event->position().toPoint() - origin_;
    WindowEvent e{WindowEventKind::MouseMove};
    e.x = at.x() / factor_;
    e.y = at.y() / factor_;
    e.buttons = mouseButtons(event->buttons());
    sink_(e);
}

} // namespace velsker

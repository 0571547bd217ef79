#include "MessageBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    const int left = std::max(0, (area.width() - outer.width()) / 2);
    const int top = std::max(0, (area.height() - outer.height()) / 2);
    window->move(area.x() + left, area.y() + top);
}

namespace {

// The client width a window needs for its title bar to show the whole
// caption beside the icon and buttons: the caption in the title-bar font
// (bold, as many window managers draw it), and the controls as the style
// lays them out in a title bar as high as the window manager's, where Qt
// knows the frame, else as high as the style's. A window manager draws
// each control about as wide as its bar is high, with gaps between and
// around the caption, which a style's layout for title bars inside a
// window may not leave: the controls get at least that room.
int CaptionWidth(const QWidget* window)
{
    QStyleOptionTitleBar bar;
    bar.initFrom(window);
    bar.text = window->windowTitle();
    bar.icon = window->windowIcon();
    // Window managers draw their buttons whatever a window asks for.
    bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    constexpr int controls = 4; // the icon, minimize, maximize and close
    const QWindow* handle = window->windowHandle();
    QMargins frame = handle != nullptr ? handle->frameMargins() : QMargins();
    // While a window is being resized Qt may report a frame out of step.
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        frame = QMargins();
    const int height = frame.top() > frame.left()
        ? frame.top() - frame.left()
        : window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, window);
    constexpr int probe = 1000;
    bar.rect = QRect(0, 0, probe, height);
    const QRect label = window->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, window);
    const int beside = std::max(probe - label.width(), (controls + 1) * height);
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(bar.text);
    return text + beside - frame.left() - frame.right();
}

// Qt places a message box over its parent when it is shown; ours belongs in
// the middle of the screen, once its final size is known.
class TMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // Qt sizes a message box to its contents as it is shown, and again
        // at each layout request: a button row as wide as the caption needs
        // makes each of those sizes wide enough.
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            const QMargins margins = layout()->contentsMargins();
            buttons->setMinimumWidth(CaptionWidth(this) - margins.left() - margins.right());
        }
        QMessageBox::showEvent(event);
        CentreOnScreen(this);
    }
};

} // namespace

void ShowMessage(const QString& text, const QString& caption, QMessageBox::Icon icon)
{
    TMessageBox box(icon, caption, text, QMessageBox::NoButton);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    // A button of our own text carries no theme icon, unlike the standard Ok.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // Without a parent (which would pass its fonts on) the window manager
    // still needs to know whose box this is, to hand the focus back after.
    if (QWidget* active = QApplication::activeWindow()) {
        box.winId();
        box.windowHandle()->setTransientParent(active->windowHandle());
    }
    box.exec();
}

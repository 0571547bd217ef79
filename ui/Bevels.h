#pragma once

// The about box's raised panel and the sunken frame over its picture,
// drawn as thin one-pixel edges in the palette's shadow and light colours.

#include <QFrame>
#include <QWidget>

// A panel with a lowered outer edge and a raised inner edge.
class TPanel : public QFrame {
public:
    explicit TPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A sunken box frame that lies over whatever was created before it.
class TBevel : public QWidget {
public:
    explicit TBevel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

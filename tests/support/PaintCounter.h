#pragma once

#include <QEvent>
#include <QObject>

// Counts the paint events a widget receives; install it with QObject::installEventFilter.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

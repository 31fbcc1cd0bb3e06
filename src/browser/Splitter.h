#pragma once
// A splitter that tells its owner when a drag of its handle moves (the resize request) and when
// the drag ends. QSplitter itself reports moves only, live or on release depending on its mode.
#include <QSplitter>
#include <functional>

namespace browser {

class TSplitter : public QSplitter {
public:
    TSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    std::function<void()> OnCanResize;  // during a drag, before the panes change
    std::function<void()> OnMoved;      // the drag has ended

protected:
    QSplitterHandle* createHandle() override;
};

}  // namespace browser

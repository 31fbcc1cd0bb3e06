#pragma once
#include <QColor>
#include <QWidget>

// A panel with a flat painted face and no bevel.
class TPanel : public QWidget {
public:
    TPanel(QWidget* parent, const QColor& face);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor face_;
};

// The caption strip at the top of a pane: the pane's name on the button face, cut at the
// strip's right edge (no ellipsis) when it is too long.
#pragma once

#include <QString>
#include <QWidget>

class CTitleCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CTitleCtrl(const QString& caption);

    bool Create(QWidget* parent, const QRect& rect, int id = 0);
    QString GetCaption() const { return m_caption; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

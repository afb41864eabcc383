// The caption strip at the top of a pane: the pane's name on the button face. A name too long
// for the strip loses its last words to an ellipsis ("Elements..."); it is cut inside a word
// only when not even the first word fits.
#pragma once

#include <QString>
#include <QWidget>

class CTitleCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CTitleCtrl(const QString& caption);

    bool Create(QWidget* parent, const QRect& rect, int id = 0);
    QString GetCaption() const { return m_caption; }
    // The caption as the strip's width lets it be drawn.
    QString GetShownCaption() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

#include "Components/Windows/ChildDialog.h"

#include <QKeyEvent>

CChildDialog::CChildDialog(QWidget* parent) : QWidget(parent) {}

bool CChildDialog::Create(unsigned templateId, QWidget* parent)
{
    hide();
    setParent(parent);
    m_templateId = templateId;
    return BuildPage();
}

void CChildDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Taken here, so that no dialog around the page accepts or closes on them.
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

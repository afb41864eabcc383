#include "Components/Controls/GroupBoxFrame.h"

#include <QGroupBox>

void PutTitleOnFrame(QGroupBox* box)
{
    if (box == nullptr)
        return;
    // The frame starts half a line down, so that the title, lifted into the margin above it,
    // interrupts the frame's top line.
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 3px;"
        " margin-top: 0.6em; padding-top: 0.6em; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 7px; padding: 0 3px; }"));
}

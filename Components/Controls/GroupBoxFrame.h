// Group boxes whose title sits on the frame's top line, where dialogs usually show it, rather
// than above the frame as the widget style draws it.
#pragma once

class QGroupBox;

void PutTitleOnFrame(QGroupBox* box);

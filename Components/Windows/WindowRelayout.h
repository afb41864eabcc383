// Two window helpers of the pages and panes: cutting a child out of a background region, and
// making a child lay its content out again.
#pragma once

class QRegion;
class QWidget;

// Combines the region with the child's rectangle in the parent's coordinates by exclusive
// or: a child that lies inside the region is cut out of it.
void ExcludeChildFromRegion(const QWidget* parent, const QWidget* child, QRegion& region);

// Moves the window to (0, 0) with size 1 x 1 and back to its rectangle, so that it receives
// resize events and arranges its content again. False for a null window or one without a
// parent.
bool ForceWindowRelayout(QWidget* window);

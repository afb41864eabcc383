// The pictures of the text editor, drawn once at start-up: the margin's bookmark icons and
// the pointer shown over the selection margin.
#pragma once

class QCursor;
class QPixmap;

// Icon `index` of the margin's image list, 16 x 16: 0 to 2 unused (empty), 3 to 11 numbered
// bookmarks 1 to 9, 12 numbered bookmark 0, 13 the plain bookmark.
const QPixmap& GetBookmarkIcon(int index);

// The pointer over the selection margin: an arrow pointing right, at the rows it selects.
const QCursor& GetMarginCursor();
